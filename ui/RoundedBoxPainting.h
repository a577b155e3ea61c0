#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorel
{
// The fill and the two-tone outline shared by the header's button frames and
// the boxes under and over the LFO display, so the pieces line up exactly
// when one is drawn over the other.
namespace RoundedBoxPainting
{
    // Fills (1, 1, w - 2, h - 3).
    void fill (juce::Graphics&, int width, int height, float cornerSize, juce::Colour fillColour);

    // Strokes (1, 1, w - 2, h - 2) in the lower colour, then (1, 1, w - 2, h - 3)
    // over it, so only the bottom edge of the lower outline shows.
    void outline (juce::Graphics&, int width, int height, float cornerSize,
                  juce::Colour outlineColour, juce::Colour lowerOutlineColour);
} // namespace RoundedBoxPainting
} // namespace vorel
