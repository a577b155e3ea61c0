#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// One linear gain ramp of the bypass crossfade.
//
// A rising ramp is deliberately not capped: once its gain passes 1 the samples
// pass untouched while the gain keeps growing, so "finished" is simply gain >= 1.
// A finished falling ramp keeps multiplying by its limit, silencing what it is
// applied to.
struct FadeRamp
{
    enum Direction : int
    {
        rising = 0,
        falling = 1
    };

    float step = 0.01f;
    float gain = 1.0f;
    float limit = 0.0f;
    int direction = rising;

    bool isRunning() const noexcept
    {
        return direction == rising ? gain < 1.0f : gain > limit;
    }

    void restart() noexcept { gain = direction == falling ? 1.0f : limit; }
    void finish() noexcept { gain = direction == rising ? 1.0f : limit; }

    void process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
    {
        const auto numChannels = buffer.getNumChannels();
        auto* const* channels = buffer.getArrayOfWritePointers();

        for (int i = 0; i < numSamples; ++i)
        {
            if (direction == rising)
            {
                if (gain < 1.0f)
                    for (int ch = 0; ch < numChannels; ++ch)
                        channels[ch][i] *= gain;

                gain += step;
            }
            else
            {
                if (gain < limit)
                    gain = limit;

                for (int ch = 0; ch < numChannels; ++ch)
                    channels[ch][i] *= gain;

                gain -= step;
            }
        }

        buffer.setNotClear();
    }
};
