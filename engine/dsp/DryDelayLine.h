#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/RampedValue.h"

// Delays the dry copy by the latency the processor reports, so that the dry and
// the oversampled wet signal stay in time. A change of latency glides over 441
// host samples in whole-sample steps (no interpolation).
struct DryDelayLine
{
    static constexpr int length = 131072;
    static constexpr int mask = length - 1;

    // Allocates and clears the buffer; nothing else ever clears it.
    DryDelayLine();

    void setLatency (int samples) noexcept { latencyRamp.setTargetValue (static_cast<float> (samples)); }

    // Jumps to a latency with no glide and silences what the line would give
    // before its first new sample comes out: the dry copy then starts exactly
    // that late, as if the line had always run at it over silence.
    void settle (int samples) noexcept;

    // Writes each sample pair and replaces it by the pair written `delay` samples
    // earlier, the delay being the latency glide's value in whole samples.
    void process (float* left, float* right, int numSamples) noexcept;

    juce::AudioBuffer<float> buffer;
    int writeIndex = mask;
    RampedValue latencyRamp;
};
