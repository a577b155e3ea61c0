/*
 * Paints the bracket once into a cached image: a stroked path along the bottom and up the right
 * edge, with a dot at its start.
 */
#include "editor/Link.h"

Link::Link()
{
    setBufferedToImage (true);
}

void Link::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const juce::Colour colour (0xff141d2f);

    juce::Path bracket;
    // Inset so the 1.25 stroke stays inside: in a 40 by 20 box the path runs (4,17), (38,17),
    // (38,2), and the dot is centred on (4,17).
    bracket.startNewSubPath (4.0f, height - 3.0f);
    bracket.lineTo (width - 2.0f, height - 3.0f);
    bracket.lineTo (width - 2.0f, 2.0f);

    g.setColour (colour);
    g.strokePath (bracket, juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillEllipse (2.0f, height - 5.0f, 4.0f, 4.0f);
}
