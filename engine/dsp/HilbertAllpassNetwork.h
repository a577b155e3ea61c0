#pragma once

#include <juce_dsp/juce_dsp.h>

// Two chains of all-pass sections per channel whose outputs stay a quarter
// cycle apart over most of the audio band: out1 lags out2 by 90 degrees, both
// at unit gain. Each section is first order in z^-2: (c - z^-2) / (1 - c z^-2).
//
// The four chains (A and B of each channel) run side by side in the lanes of
// one vector, [A left, A right, B left, B right]: each lane does exactly what a
// chain of its own would, so the outputs are the same as one chain at a time.
struct HilbertAllpassNetwork
{
    using Lanes = juce::dsp::SIMDRegister<float>;
    static_assert (Lanes::size() == 4);

    static constexpr int sectionsPerChain = 4;
    static constexpr int numChannels = 2;

    HilbertAllpassNetwork() noexcept { build(); }

    // Loads the coefficients and clears the states.
    void build() noexcept;
    void reset() noexcept;

    // One sample of each channel; out1 and out2 are indexed by channel.
    void process (float left, float right, float (&out1)[numChannels], float (&out2)[numChannels]) noexcept
    {
        // Chain A takes the input delayed by one sample, chain B the input itself.
        alignas (16) float lanes[4] = { delayed[0], delayed[1], left, right };
        delayed[0] = left;
        delayed[1] = right;

        auto v = Lanes::fromRawArray (lanes);

        for (auto& section : sections)
        {
            const auto y = section.c * v + section.s1;
            section.s1 = section.s2;
            section.s2 = section.c * y - v;
            v = y;
        }

        v.copyToRawArray (lanes);
        out1[0] = lanes[0];
        out1[1] = lanes[1];
        out2[0] = lanes[2];
        out2[1] = lanes[3];
    }

    struct Section
    {
        Lanes c, s1, s2;
    };

    Section sections[sectionsPerChain];
    float delayed[numChannels] {};
};
