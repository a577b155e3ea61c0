#pragma once

#include <juce_graphics/juce_graphics.h>

// The faceplate and the two fixed pictures that sit on it. The faceplate is
// drawn in canvas units (1171 x 487) at twice the pixel density, so every
// panel and groove lands where the editor places its controls and captions.
class PanelArt
{
public:
    static constexpr int canvasWidth = 1171;
    static constexpr int canvasHeight = 487;

    static void paintBackground (juce::Graphics& g, juce::Rectangle<float> frame);
    static void paintFrequencyPanel (juce::Graphics& g, juce::Rectangle<float> frame);
    static void paintSticker (juce::Graphics& g, juce::Rectangle<float> frame);
};
