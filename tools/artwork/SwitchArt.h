#pragma once

#include <juce_graphics/juce_graphics.h>

// Two-state pictures: bat switches, slide toggles, hit buttons and sync buttons.
// Every on picture carries light (amber or red) so the state reads at a glance.
class SwitchArt
{
public:
    static void paintBatSwitch (juce::Graphics& g, juce::Rectangle<float> frame, bool on);
    static void paintSlideToggle (juce::Graphics& g, juce::Rectangle<float> frame, bool on);
    static void paintHitButton (juce::Graphics& g, juce::Rectangle<float> frame, bool on);
    static void paintSyncButton (juce::Graphics& g, juce::Rectangle<float> frame, bool on);
};
