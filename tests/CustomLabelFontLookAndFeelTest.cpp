/*
 * Checks that CustomLabelFontLookAndFeel maps fonts of any size and style to one DSEG7 typeface
 * shared process-wide. It also checks that a label keeps its own height in that face, and that a
 * rendered digit visibly differs from vorel::VorelLookAndFeel.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/CustomLabelFontLookAndFeel.h"
#include "TestHelpers.h"

TEST (CustomLabelFontLookAndFeel, GivesEveryFontTheSevenSegmentFace)
{
    CustomLabelFontLookAndFeel lookAndFeel;

    const auto digits = CustomLabelFontLookAndFeel::getDigitsTypeface();
    ASSERT_NE (digits, nullptr);
    EXPECT_TRUE (digits->getName().startsWith ("DSEG7")) << digits->getName();

    // One face per process: every call and every look-and-feel share it.
    EXPECT_EQ (CustomLabelFontLookAndFeel::getDigitsTypeface(), digits);

    // Bold, plain and italic fonts at different sizes must all resolve to the same face.
    for (const auto& font : { juce::Font (18.0f, juce::Font::bold), juce::Font (12.0f), juce::Font (30.0f, juce::Font::italic) })
        EXPECT_EQ (lookAndFeel.getTypefaceForFont (font), digits);

    // A digit label is drawn in the face at its own height.
    juce::Label label ({}, "5");
    label.setFont (juce::Font (18.0f, juce::Font::bold));
    const auto labelFont = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (labelFont.getTypefacePtr(), digits);
    EXPECT_FLOAT_EQ (labelFont.getHeightInPoints(), label.getFont().getHeightInPoints());
}

TEST (CustomLabelFontLookAndFeel, DrawsDigitsUnlikeTheProductFace)
{
    CustomLabelFontLookAndFeel digits;
    vorel::VorelLookAndFeel product;

    const auto render = [] (juce::LookAndFeel& lookAndFeel)
    {
        juce::Label label ({}, "8");
        label.setLookAndFeel (&lookAndFeel);
        label.setFont (juce::Font (18.0f, juce::Font::bold));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setJustificationType (juce::Justification::centred);
        label.setSize (20, 28);
        // Captures the 20 by 28 label at scale 1, clipped to its bounds. The look-and-feel is then
        // detached before the label goes out of scope.
        auto image = label.createComponentSnapshot (label.getLocalBounds(), true, 1.0f);
        label.setLookAndFeel (nullptr);
        return image;
    };

    const auto inDigits = render (digits);
    EXPECT_FALSE (testing_helpers::samePixels (inDigits, render (product)));

    // The seven-segment 8 is drawn: some of its pixels are fully lit.
    int lit = 0;
    for (int y = 0; y < inDigits.getHeight(); ++y)
        for (int x = 0; x < inDigits.getWidth(); ++x)
            lit += inDigits.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (lit, 10);
}
