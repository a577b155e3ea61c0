#pragma once

#include "ui/VorelLookAndFeel.h"

// The look-and-feel of the readout digits: every font it hands out is the
// embedded seven-segment face, at the height the label asks for.
class CustomLabelFontLookAndFeel : public vorel::VorelLookAndFeel
{
public:
    CustomLabelFontLookAndFeel();
    ~CustomLabelFontLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // The seven-segment face, built once per process on first use and kept
    // until the module unloads; every window shares it.
    static juce::Typeface::Ptr getDigitsTypeface();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLabelFontLookAndFeel)
};
