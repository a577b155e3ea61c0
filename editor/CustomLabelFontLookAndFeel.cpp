#include "editor/CustomLabelFontLookAndFeel.h"

#include "VexaBinaryData.h"

CustomLabelFontLookAndFeel::CustomLabelFontLookAndFeel()
{
    setDefaultSansSerifTypeface (getDigitsTypeface());
}

CustomLabelFontLookAndFeel::~CustomLabelFontLookAndFeel() = default;

juce::Typeface::Ptr CustomLabelFontLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    return getDigitsTypeface();
}

juce::Typeface::Ptr CustomLabelFontLookAndFeel::getDigitsTypeface()
{
    static const juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        VexaBinary::DSEG7ClassicRegular_ttf, (size_t) VexaBinary::DSEG7ClassicRegular_ttfSize);
    return typeface;
}
