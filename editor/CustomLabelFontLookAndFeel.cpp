/*
 * Hands out the embedded digits face for every font request, whatever font is asked for. The
 * constructor also makes it the default sans-serif face.
 */
#include "editor/CustomLabelFontLookAndFeel.h"

#include "ui/EmbeddedTypefaces.h"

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
    return EmbeddedTypefaces::digits();
}
