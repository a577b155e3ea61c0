#pragma once

#include <juce_graphics/juce_graphics.h>

// Small geometry and shading helpers shared by the artwork painters.
namespace art
{
// Knob pointers sweep 270 degrees, from 135 degrees left of the top to 135
// degrees right of it; the same arc in every strip.
constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;

float angleForValue (float value);

// A point at the given clockwise angle from the top of a circle.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle);

// An arc band between two clockwise angles, as a closed path.
juce::Path arcBand (juce::Point<float> centre, float radius, float thickness, float fromAngle, float toAngle);

void fillWithShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour shadow, int blur, juce::Point<int> offset);

// A soft glow: concentric fills of falling alpha.
void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, float strength);

// A groove cut into a light plate: a dark line with a light line under it.
void engrave (juce::Graphics& g, const juce::Path& outline, float scale);

juce::Font boldFont (float height);
juce::Font regularFont (float height);
}
