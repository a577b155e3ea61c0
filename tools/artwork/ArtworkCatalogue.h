#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Every picture the interface is built from: where it goes under resources/,
// its binding size and frame layout, what it shows, and how to draw a frame.
struct ArtworkEntry
{
    juce::String folder;        // "images" or "icons"
    juce::String name;          // file name without ".png"; also the binary-data name
    int width = 0;
    int frameHeight = 0;
    int frames = 1;             // filmstrips stack frames vertically, frame 0 on top
    juce::String description;

    // Paints one frame into the given area. value = index / (frames - 1).
    std::function<void (juce::Graphics&, juce::Rectangle<float>, int index, float value)> paint;

    int height() const { return frameHeight * frames; }
    juce::String relativePath() const { return folder + "/" + name + ".png"; }
};

class ArtworkCatalogue
{
public:
    static const std::vector<ArtworkEntry>& entries();

    // Draws every frame of an entry into one image of its full size.
    static juce::Image render (const ArtworkEntry& entry);
};
