/*
 * Checks that DisplayColours colours each of eight step numbers from the pattern length and the
 * sounding step, and colours pairs by whether their two arguments are equal.
 */
#include <gtest/gtest.h>

#include "editor/DisplayColours.h"

// One letter per step number: C the sounding step, d within the length, g beyond.
TEST (DisplayColours, StepNumbersShowLengthAndCurrentStep)
{
    struct Case { int length; int current; const char* expected; };
    const Case cases[] {
        { 4, 2, "ddCdgggg" },
        { 8, 0, "Cddddddd" },
        { 8, 7, "dddddddC" },
        { 1, 0, "Cggggggg" },
        { 3, 5, "dddggggg" }, // a step beyond the length lights nothing
        { 5, 4, "ddddCggg" },
    };

    for (const auto& c : cases)
    {
        std::string shown;
        // All eight step numbers are checked whatever the length, so short lengths also test the
        // colour beyond the length.
        for (int step = 0; step < 8; ++step)
        {
            const auto colour = DisplayColours::stepNumberColour (step, c.length, c.current);
            // Any unexpected colour becomes '?', so it shows in the compared string.
            shown += colour == juce::Colour (0xff9e2318) ? 'C'
                   : colour == juce::Colour (0xff141d2f) ? 'd'
                   : colour == juce::Colour (0xff808080) ? 'g'
                                                         : '?';
        }
        EXPECT_EQ (shown, c.expected) << "length " << c.length << ", step " << c.current;
    }
}

TEST (DisplayColours, PairsHighlightTheEntryOfTheState)
{
    EXPECT_EQ (DisplayColours::pairColour (0, 0), juce::Colour (0xff9e2318));
    EXPECT_EQ (DisplayColours::pairColour (1, 0), juce::Colour (0xff141d2f));
    EXPECT_EQ (DisplayColours::pairColour (1, 1), juce::Colour (0xff9e2318));
    // The light variant gives equal and unequal arguments their own two colours.
    EXPECT_EQ (DisplayColours::lightPairColour (1, 1), juce::Colour (0xffffb94b));
    EXPECT_EQ (DisplayColours::lightPairColour (0, 1), juce::Colour (0xffd2d2d2));
}
