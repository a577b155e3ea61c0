#pragma once

#include <cmath>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestHelpers.h"
#include "engine/VexaProcessor.h"

namespace chain_testing
{
// A host transport the test steers block by block.
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        return info;
    }

    bool hasPosition = true;
    PositionInfo info;
};

// Holds the process's shared image store for a test's lifetime, so that the
// processors a test builds one after another share it instead of each
// decoding the pictures anew.
struct SharedStoreKeeper
{
    std::shared_ptr<SharedData> store = VexaProcessor::acquireSharedData();
};

inline void prepare (VexaProcessor& p, double rate, int blockSize)
{
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}

// Sets a float parameter to a plain value through the host interface.
inline void setPlain (vorel::VorelParameterFloat* parameter, float plain)
{
    parameter->setValue (parameter->getNormalisableRange().convertTo0to1 (plain));
}

inline void setOn (juce::AudioProcessorParameter* parameter, bool on)
{
    parameter->setValue (on ? 1.0f : 0.0f);
}

// Sets a choice parameter to an item index.
inline void setIndex (juce::RangedAudioParameter* parameter, int index)
{
    parameter->setValue (parameter->convertTo0to1 (static_cast<float> (index)));
}

// Processes a whole signal in place, in host blocks of the given size.
inline void processInBlocks (VexaProcessor& p, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (signal.getNumChannels(), blockSize);

    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, signal.getNumSamples() - start);
        block.setSize (signal.getNumChannels(), n, false, false, true);

        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            block.copyFrom (ch, 0, signal, ch, start, n);

        p.processBlock (block, midi);

        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            signal.copyFrom (ch, start, block, ch, 0, n);
    }
}

inline juce::AudioBuffer<float> sine (int channels, int numSamples, double frequency, double rate, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate)));

    return buffer;
}

// Amplitude of one frequency in a stretch of a channel (Hann-windowed single-bin
// transform, scaled so that a sine of amplitude A reads A).
inline double toneAmplitude (const juce::AudioBuffer<float>& buffer, int channel, int start, int count,
                             double frequency, double rate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    const auto* data = buffer.getReadPointer (channel);

    for (int i = 0; i < count; ++i)
    {
        const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / count);
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (start + i) / rate;
        re += w * data[start + i] * std::cos (phase);
        im += w * data[start + i] * std::sin (phase);
        windowSum += w;
    }

    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    double sum = 0.0;
    const auto* data = buffer.getReadPointer (channel);

    for (int i = start; i < start + count; ++i)
        sum += static_cast<double> (data[i]) * data[i];

    return std::sqrt (sum / count);
}
} // namespace chain_testing
