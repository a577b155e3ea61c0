/*
 * Draws the shared rounded fill as a component that lets clicks through and is cached as an image;
 * each resize repaints it, since the shape follows the bounds.
 */
#include "ui/RoundedBoxBack.h"

#include "ui/RoundedBoxPainting.h"

namespace vorel
{
RoundedBoxBack::RoundedBoxBack()
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

RoundedBoxBack::~RoundedBoxBack() = default;

void RoundedBoxBack::paint (juce::Graphics& g)
{
    RoundedBoxPainting::fill (g, getWidth(), getHeight(), (float) cornerSize, fillColour);
}

void RoundedBoxBack::resized()
{
    repaint();
}
} // namespace vorel
