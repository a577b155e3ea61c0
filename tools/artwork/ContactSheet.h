#pragma once

#include <juce_graphics/juce_graphics.h>

// One picture that shows the whole artwork set: every PNG (filmstrips as a row
// of sample frames) and every SVG drawing, each captioned with its name.
class ContactSheet
{
public:
    // Reads the pictures and drawings from a resources folder; returns an
    // empty image and an error text when something cannot be read.
    static juce::Image build (const juce::File& resources, juce::String& error);
};
