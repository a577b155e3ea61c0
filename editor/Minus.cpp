/*
 * Paints the sign as one horizontal stroke through its middle.
 */
#include "editor/Minus.h"

void Minus::paint (juce::Graphics& g)
{
    drawHorizontalStroke (g);
}
