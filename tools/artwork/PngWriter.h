#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes an image as PNG with a fixed encoder setup, so the same pixels always
// give the same bytes. Pictures with at most 256 colours are written as
// palette images (with their alpha in the palette), the rest as 8-bit RGBA.
class PngWriter
{
public:
    // With reduceColours, a picture of more than 256 colours is first reduced
    // to 256 (see ColourQuantiser); otherwise it is stored exactly.
    static juce::MemoryBlock encode (const juce::Image& image, bool reduceColours = false);
};
