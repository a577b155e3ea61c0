#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces the artwork is lettered in: the same Open Sans files the build
// embeds, read from the system's font package so the pictures never depend on
// whatever fonts a machine happens to have installed.
class ArtFonts
{
public:
    static juce::Typeface::Ptr regular();
    static juce::Typeface::Ptr bold();

    // False when the font files are missing; the tool reports it and stops.
    static bool available();

    // Lets the typefaces go before JUCE shuts down.
    static void release();

private:
    static juce::Typeface::Ptr& slot (int index);
    static juce::Typeface::Ptr load (const char* fileName);
};
