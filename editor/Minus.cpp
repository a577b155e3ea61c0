#include "editor/Minus.h"

Minus::Minus()
{
    setBufferedToImage (true);
}

void Minus::paint (juce::Graphics& g)
{
    const auto h = getHeight();

    g.setColour (colour);
    g.drawLine (0.0f, (float) (h / 2), (float) getWidth(), (float) (h / 2), 1.0f);
}

void Minus::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void Minus::resized()
{
    repaint();
}
