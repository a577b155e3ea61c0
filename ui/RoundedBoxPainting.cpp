/*
 * The fill and both outline strokes start at (1, 1) with the same corner size, so the back and
 * front pieces meet exactly.
 */
#include "ui/RoundedBoxPainting.h"

namespace vorel::RoundedBoxPainting
{
void fill (juce::Graphics& g, int width, int height, float cornerSize, juce::Colour fillColour)
{
    g.setColour (fillColour);
    // For example, a 40 by 20 box is filled 38 wide and 17 high from (1, 1), matching the upper
    // stroke.
    g.fillRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 3.0f, cornerSize);
}

void outline (juce::Graphics& g, int width, int height, float cornerSize,
              juce::Colour outlineColour, juce::Colour lowerOutlineColour)
{
    g.setColour (lowerOutlineColour);
    g.drawRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f, cornerSize, 1.0f);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (1.0f, 1.0f, (float) width - 2.0f, (float) height - 3.0f, cornerSize, 1.0f);
}
} // namespace vorel::RoundedBoxPainting
