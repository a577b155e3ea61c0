/*
 * Gives each sign a cached image, runs onClick on any mouse press, and draws its strokes one pixel
 * wide through the centre in colour.
 */
#include "editor/SwitchSign.h"

SwitchSign::SwitchSign()
{
    setBufferedToImage (true);
}

void SwitchSign::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void SwitchSign::resized()
{
    repaint();
}

void SwitchSign::drawHorizontalStroke (juce::Graphics& g) const
{
    // Integer halving first: a height of 9 puts the stroke at y 4, not 4.5.
    const auto y = (float) (getHeight() / 2);
    g.setColour (colour);
    g.drawLine (0.0f, y, (float) getWidth(), y, 1.0f);
}

void SwitchSign::drawVerticalStroke (juce::Graphics& g) const
{
    const auto x = (float) (getWidth() / 2);
    g.setColour (colour);
    g.drawLine (x, 0.0f, x, (float) getHeight(), 1.0f);
}
