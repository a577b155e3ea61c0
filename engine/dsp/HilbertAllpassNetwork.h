#pragma once

// Two chains of all-pass sections per channel whose outputs stay a quarter
// cycle apart over most of the audio band: out1 lags out2 by 90 degrees, both
// at unit gain. Each section is first order in z^-2: (c - z^-2) / (1 - c z^-2).
struct HilbertAllpassNetwork
{
    static constexpr int sectionsPerChain = 4;
    static constexpr int numChannels = 2;

    struct Section
    {
        float c = 0.0f;
        float s1 = 0.0f;
        float s2 = 0.0f;

        float process (float v) noexcept
        {
            const auto y = c * v + s1;
            s1 = s2;
            s2 = c * y - v;
            return y;
        }
    };

    HilbertAllpassNetwork() noexcept { build(); }

    // Loads the coefficients and clears the states.
    void build() noexcept;
    void reset() noexcept;

    void process (int channel, float input, float& out1, float& out2) noexcept
    {
        auto& chain = sections[channel];
        auto a = delayed[channel];
        auto b = input;
        delayed[channel] = input;

        for (int i = 0; i < sectionsPerChain; ++i)
        {
            a = chain[i].process (a);
            b = chain[sectionsPerChain + i].process (b);
        }

        out1 = a;
        out2 = b;
    }

    // Per channel: chain A (applied to the input delayed by one sample) then chain B.
    Section sections[numChannels][2 * sectionsPerChain];
    float delayed[numChannels] {};
};
