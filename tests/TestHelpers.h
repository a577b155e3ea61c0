#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace testing_helpers
{
// The VST3 bundle this build produced.
juce::File builtVst3Bundle();

// Fills every channel with a sine of the given frequency and amplitude.
void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude = 0.5f);

// Fills every channel with a constant value.
void fillConstant (juce::AudioBuffer<float>& buffer, float value);
} // namespace testing_helpers
