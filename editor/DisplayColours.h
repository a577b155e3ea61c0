#pragma once

#include <juce_graphics/juce_graphics.h>

// The state colours of the canvas words, signs, letters and step numbers.
namespace DisplayColours
{
inline const juce::Colour active { 0xff9e2318 };       // the chosen word or sign, the sounding step
inline const juce::Colour inactive { 0xff141d2f };     // the other word or sign, a step within the length
inline const juce::Colour beyondLength { 0xff808080 }; // a step the sequence does not reach
inline const juce::Colour lightActive { 0xffffb94b };  // the chosen selector letter, the chosen Trip word
inline const juce::Colour lightInactive { 0xffd2d2d2 };

// The colour of step number `step` (0 to 7) for a sequence of `length` steps
// (1 to 8) while `currentStep` sounds.
juce::Colour stepNumberColour (int step, int length, int currentStep);

// The colour of entry `entry` of a word pair (0 the off word, 1 the on word)
// or of a Minus (0) / Plus (1) sign for a switch in state `state`.
juce::Colour pairColour (int entry, int state);

// The same on the dark Trip panel.
juce::Colour lightPairColour (int entry, int state);
} // namespace DisplayColours
