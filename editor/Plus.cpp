#include "editor/Plus.h"

Plus::Plus()
{
    setBufferedToImage (true);
}

void Plus::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (colour);
    g.drawLine (0.0f, (float) (h / 2), (float) w, (float) (h / 2), 1.0f);
    g.drawLine ((float) (w / 2), 0.0f, (float) (w / 2), (float) h, 1.0f);
}

void Plus::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void Plus::resized()
{
    repaint();
}
