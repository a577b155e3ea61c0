#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

// Settings through which the reference renders of the tests nudge the chain:
// tiny changes that measure how far the chain's own sensitivity spreads a
// harmless difference, and planted faults the comparison must catch. At their
// defaults they change nothing; while not engaged the chain reads only the
// flag, once per block, so hosts pay nothing for them.
struct ChainTestSeam
{
    bool engaged = false;

    // On the host's input, from its first sample on.
    float inputOffset = 0.0f;
    float inputScale = 1.0f;

    // On the noise generator's scale, taken at preparation.
    float noiseScaleFactor = 1.0f;

    // On the feedback low-pass's cutoff, taken whenever the controls are read.
    double feedbackCutoffFactor = 1.0;

    // On the processed output: a gain, and one left-channel sample (counted from
    // the first block after preparation) set to 0; -1 zeroes none.
    float outputGain = 1.0f;
    std::int64_t zeroedOutputSample = -1;
    std::int64_t samplesSincePreparation = 0;

    void applyToInput (juce::AudioBuffer<float>& buffer, int numSamples) const noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = buffer.getWritePointer (ch);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = samples[i] * inputScale + inputOffset;
        }
    }

    void applyToOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        for (int ch = 0; ch < 2; ++ch)
            buffer.applyGain (ch, 0, numSamples, outputGain);

        const auto index = zeroedOutputSample - samplesSincePreparation;

        if (index >= 0 && index < numSamples)
            buffer.setSample (0, static_cast<int> (index), 0.0f);

        samplesSincePreparation += numSamples;
    }
};
