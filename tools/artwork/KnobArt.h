#pragma once

#include <juce_graphics/juce_graphics.h>

// Rotary controls and the meters: every frame of a strip is the same drawing
// with only the value-dependent parts (pointer, lit arc, glow) moved.
class KnobArt
{
public:
    struct Style
    {
        float bodyRadius = 40.0f;   // the knob itself
        float trackRadius = 54.0f;  // centre line of the lit value ring
        float trackWidth = 7.0f;
        bool bipolar = false;       // ring lights outward from the top
        bool onDarkPanel = false;   // sits on a dark panel instead of the plate
        int scaleTicks = 0;         // engraved marks outside the ring, 0 for none
    };

    static void paintKnob (juce::Graphics& g, juce::Point<float> centre, const Style& style, float value);

    // The line selector: a pointer knob whose frames point at the five letters.
    static void paintSelector (juce::Graphics& g, juce::Rectangle<float> frame, int choice);

    // The horizontal fader used for the sequencer length and volume.
    static void paintWide (juce::Graphics& g, juce::Rectangle<float> frame, float value);

    // The round output meter: a ring that fills with the level.
    static void paintMeter (juce::Graphics& g, juce::Rectangle<float> frame, float level, bool bypassed);

    // The limiter light, from dark to fully lit.
    static void paintLed (juce::Graphics& g, juce::Rectangle<float> frame, float brightness);

    // Pointer angle of each selector frame, aimed at the centre of its letter.
    static float selectorAngle (int choice);
};
