#include "editor/Dot.h"

Dot::Dot()
{
    // The point sits over the invisible frequency knob: presses go to the knob.
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void Dot::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd2d2d2));
    g.fillEllipse (3.0f, 3.0f, (float) getWidth() - 6.0f, (float) getHeight() - 6.0f);
}

void Dot::resized()
{
    // The readout moves the point between digits; a buffered dot must redraw.
    repaint();
}
