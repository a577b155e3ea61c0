/*
 * Draws the shared two-tone outline as a component cached as an image, and repaints it on each
 * resize.
 */
#include "ui/RoundedBoxFront.h"

#include "ui/RoundedBoxPainting.h"

namespace vorel
{
RoundedBoxFront::RoundedBoxFront()
{
    // Clicks pass through to whatever lies beneath, so the frame never takes mouse input from it.
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

RoundedBoxFront::~RoundedBoxFront() = default;

void RoundedBoxFront::paint (juce::Graphics& g)
{
    RoundedBoxPainting::outline (g, getWidth(), getHeight(), (float) cornerSize, outlineColour, lowerOutlineColour);
}

void RoundedBoxFront::resized()
{
    repaint();
}
} // namespace vorel
