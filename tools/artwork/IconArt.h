#pragma once

#include <juce_graphics/juce_graphics.h>

// The header's button glyphs (grey on transparent, one darker and one lighter
// rendering per button) and the padlock badges of locked controls.
class IconArt
{
public:
    enum class Glyph { previous, next, save, remove, randomise, bell, menu, power };

    static void paintGlyph (juce::Graphics& g, juce::Rectangle<float> frame, Glyph glyph, bool on);

    // The 13 x 13 badge of locked controls; the light variant sits on the dark LFO box.
    static void paintPadlock (juce::Graphics& g, juce::Rectangle<float> frame, bool light);
};
