/*
 * Renders the Dot, Link, Plus and Minus glyphs into images and checks single pixels or whole ink
 * grids, then feeds Plus and Minus synthetic presses to check their onClick. Three shared helpers
 * do the work: snapshot renders a component at its own size, pressWith builds a press on it with
 * chosen buttons, and inkOf turns an image into a grid of '#' for any coverage and '.' for none.
 * Each test makes its own components, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/Dot.h"
#include "editor/Link.h"
#include "editor/Minus.h"
#include "editor/Plus.h"

namespace
{
juce::Image snapshot (juce::Component& component)
{
    // Scale 1 with clipping to the bounds makes image pixel (x, y) the component's point (x, y),
    // which every pixel check below relies on.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

juce::MouseEvent pressWith (juce::Component& component, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // A single press at (2, 2) with the given buttons, with the component as both target and
    // originator, one click and no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, { 2.0f, 2.0f }, now, 1, false };
}

// Which pixels of an image carry ink, as rows of '#' and '.'.
std::string inkOf (const juce::Image& image)
{
    std::string rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            rows += image.getPixelAt (x, y).getAlpha() > 0 ? '#' : '.';
        rows += '\n';
    }
    return rows;
}
} // namespace

TEST (Dot, FillsALightDiscInsetByThree)
{
    Dot dot;
    dot.setSize (16, 16);

    const auto image = snapshot (dot);
    EXPECT_EQ (image.getPixelAt (8, 8), juce::Colour (0xffd2d2d2));
    // On 16 px an inset of 3 leaves a 10 px disc of radius 5 about (8, 8), so row 3 lies just
    // inside its top edge and row 2 just outside.
    EXPECT_GT (image.getPixelAt (8, 3).getAlpha(), 0x80);  // the disc reaches 3 px from each edge...
    EXPECT_EQ (image.getPixelAt (8, 2).getAlpha(), 0);     // ...and no further
    EXPECT_EQ (image.getPixelAt (2, 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (13, 8).getAlpha(), 0);
    // The corner pixel (3, 3) has its centre about 6.4 px from (8, 8), past the radius of 5, so a
    // square would fill it and a disc does not.
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0);     // round, not square
}

TEST (Link, DrawsTheBracketFromADotAlongTheBottomAndUpTheRight)
{
    Link link;
    link.setSize (26, 42);

    const auto image = snapshot (link);
    const auto isInk = [&] (int x, int y)
    {
        // Antialiased edges keep the hue: compare the colour, not the coverage.
        const auto pixel = image.getPixelAt (x, y);
        return pixel.getAlpha() > 0x80 && std::abs (pixel.getRed() - 0x14) <= 2
            && std::abs (pixel.getGreen() - 0x1d) <= 2 && std::abs (pixel.getBlue() - 0x2f) <= 2;
    };

    // On 26 by 42 these points sample the middle of the bottom line, the middle of the right side
    // and the dot at the bottom left.
    EXPECT_TRUE (isInk (13, 39));  // bottom line
    EXPECT_TRUE (isInk (24, 20));  // right side
    EXPECT_TRUE (isInk (3, 38));   // the dot
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);                          // open inside
    EXPECT_EQ (image.getPixelAt (2, 5).getAlpha(), 0);                            // no left side
    // Row 41 is the last row, so the bottom line must stop short of the edge.
    EXPECT_EQ (image.getPixelAt (13, 41).getAlpha(), 0);                          // nothing under the line
}

TEST (PlusAndMinus, DrawTheirLinesInTheirColourOnly)
{
    Plus plus;
    Minus minus;
    plus.setSize (8, 8);
    minus.setSize (7, 8);

    // Transparent until the displays colour them.
    EXPECT_EQ (inkOf (snapshot (plus)).find ('#'), std::string::npos);
    EXPECT_EQ (inkOf (snapshot (minus)).find ('#'), std::string::npos);

    plus.colour = juce::Colour (0xff9e2318);
    minus.colour = juce::Colour (0xff9e2318);

    // The 1-px lines sit on the integer halves, so each covers two rows/columns.
    EXPECT_EQ (inkOf (snapshot (plus)),
               "...##...\n"
               "...##...\n"
               "...##...\n"
               "########\n"
               "########\n"
               "...##...\n"
               "...##...\n"
               "...##...\n");
    EXPECT_EQ (inkOf (snapshot (minus)),
               ".......\n"
               ".......\n"
               ".......\n"
               "#######\n"
               "#######\n"
               ".......\n"
               ".......\n"
               ".......\n");
}

TEST (PlusAndMinus, AnyButtonRunsTheAction)
{
    Plus plus;
    Minus minus;

    // Without an action a press does nothing.
    plus.mouseDown (pressWith (plus, juce::ModifierKeys::leftButtonModifier));
    // These presses must be harmless while onClick is empty; the counters below only start after
    // them.
    minus.mouseDown (pressWith (minus, juce::ModifierKeys::leftButtonModifier));

    int plusPresses = 0, minusPresses = 0;
    plus.onClick = [&] { ++plusPresses; };
    minus.onClick = [&] { ++minusPresses; };

    for (auto button : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier,
                         juce::ModifierKeys::middleButtonModifier })
    {
        plus.mouseDown (pressWith (plus, button));
        minus.mouseDown (pressWith (minus, button));
    }

    // The loop presses each glyph once per button, so each counter reaches three.
    EXPECT_EQ (plusPresses, 3);
    EXPECT_EQ (minusPresses, 3);
}
