#pragma once

#include <juce_graphics/juce_graphics.h>

// A mock-up of the whole editor built from the committed pictures: every
// control at its place on the canvas, with the captions in their fonts and
// colours, so the composition can be judged without running a host.
class EditorPreview
{
public:
    // Drawn at twice the canvas size, like the pictures themselves.
    static juce::Image build (const juce::File& resources, juce::String& error);
};
