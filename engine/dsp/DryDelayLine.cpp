#include "engine/dsp/DryDelayLine.h"

DryDelayLine::DryDelayLine()
    : buffer (2, length)
{
    buffer.clear();

    // Counted in host samples at a fixed 441-sample glide, never re-prepared.
    latencyRamp.reset (44100.0, 0.01);
}

void DryDelayLine::settle (int samples) noexcept
{
    const auto delay = juce::jlimit (0, mask, samples);
    latencyRamp.setCurrentAndTargetValue (static_cast<float> (delay));

    // The next sample is written one place below writeIndex and read `delay`
    // places above where it is written, so the `delay` places from writeIndex
    // up are read before anything new lands there.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* samplesOfChannel = buffer.getWritePointer (ch);

        for (int i = 0; i < delay; ++i)
            samplesOfChannel[(writeIndex + i) & mask] = 0.0f;
    }
}

void DryDelayLine::process (float* left, float* right, int numSamples) noexcept
{
    auto* bufferLeft = buffer.getWritePointer (0);
    auto* bufferRight = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        // Kept inside the buffer rather than counted down for ever, which would
        // overflow after 2^31 samples, a few hours of playback.
        writeIndex = (writeIndex - 1) & mask;
        bufferLeft[writeIndex] = left[i];
        bufferRight[writeIndex] = right[i];

        const auto delay = latencyRamp.getNextValue();
        const auto delaySamples = delay > 0.0f ? static_cast<int> (juce::jmin (delay, static_cast<float> (mask))) : 0;
        const auto readIndex = (writeIndex + delaySamples) & mask;

        left[i] = bufferLeft[readIndex];
        right[i] = bufferRight[readIndex];
    }
}
