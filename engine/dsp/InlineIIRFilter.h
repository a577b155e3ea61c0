#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// juce::IIRFilter with its per-sample step where the caller's loop can inline
// it: the same arithmetic as processSingleSampleRaw (and so the same output),
// without a call out of the loop for every sample.
struct InlineIIRFilter : juce::IIRFilter
{
    float processSampleInline (float in) noexcept
    {
        const auto* c = coefficients.coefficients;
        auto out = c[0] * in + v1;

        JUCE_SNAP_TO_ZERO (out);

        v1 = c[1] * in - c[3] * out + v2;
        v2 = c[2] * in - c[4] * out;
        return out;
    }
};
