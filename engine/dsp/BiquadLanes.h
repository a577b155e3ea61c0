#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// Four second-order filters side by side, one in each lane of a vector, each
// with coefficients of its own. Every lane does the arithmetic of
// juce::IIRFilter's per-sample step, in the same order, output snapped to 0
// within 1e-8 included, so a lane gives exactly what that filter would.
struct BiquadLanes
{
    using Lanes = juce::dsp::SIMDRegister<float>;
    static constexpr int numLanes = 4;
    static_assert (Lanes::size() == numLanes);

    void setCoefficients (int lane, const juce::IIRCoefficients& coefficients) noexcept
    {
        const auto* c = coefficients.coefficients;
        b0.set ((size_t) lane, c[0]);
        b1.set ((size_t) lane, c[1]);
        b2.set ((size_t) lane, c[2]);
        a1.set ((size_t) lane, c[3]);
        a2.set ((size_t) lane, c[4]);
    }

    // Lanes for two stereo pairs: the first value in lanes 0 and 1, the second in 2 and 3.
    static Lanes pairs (float first, float second) noexcept
    {
        alignas (16) const float values[numLanes] = { first, first, second, second };
        return Lanes::fromRawArray (values);
    }

    void reset() noexcept { v1 = v2 = Lanes::expand (0.0f); }

    Lanes process (Lanes in) noexcept
    {
        auto out = b0 * in + v1;
        out = out & (Lanes::lessThan (out, Lanes::expand (-1.0e-8f)) | Lanes::greaterThan (out, Lanes::expand (1.0e-8f)));

        v1 = b1 * in - a1 * out + v2;
        v2 = b2 * in - a2 * out;
        return out;
    }

    Lanes b0 = Lanes::expand (1.0f), b1 = Lanes::expand (0.0f), b2 = Lanes::expand (0.0f);
    Lanes a1 = Lanes::expand (0.0f), a2 = Lanes::expand (0.0f);
    Lanes v1 = Lanes::expand (0.0f), v2 = Lanes::expand (0.0f);
};
