/*
 * Paints the sign as horizontal and vertical strokes crossing midway.
 */
#include "editor/Plus.h"

void Plus::paint (juce::Graphics& g)
{
    drawHorizontalStroke (g);
    drawVerticalStroke (g);
}
