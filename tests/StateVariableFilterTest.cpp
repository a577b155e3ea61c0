/*
 * Checks a state-variable filter against closed-form expectations. Each mode's impulse response is
 * compared with a bilinear image of an analog prototype. Further tests cover extreme cutoffs,
 * clamping of requested cutoffs, ten-millisecond glides that only channel 0 advances, what prepare
 * keeps or drops when the rate changes, and damping that stays above zero at full resonance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "DspTestHelpers.h"
#include "engine/dsp/StateVariableFilter.h"

using namespace dsp_testing;

namespace
{
StateVariableFilter makeSettled (double sampleRate, int mode, float cutoff, float resonance)
{
    StateVariableFilter filter;
    filter.prepare (sampleRate);
    filter.mode = mode;
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);
    // Reset comes after the setters so the targets they set are the values taken at once, and the
    // impulse responses below see no glide.
    filter.reset(); // takes the targets at once
    return filter;
}

// The analog prototype the filter is a bilinear image of, at the pre-warped
// frequency: s = j tan (pi f / fs) / tan (pi fc / fs), damping r = 1 - resonance.
std::complex<double> expectedResponse (int mode, double frequency, double cutoff, double sampleRate,
                                       double r, double modeGain)
{
    // Pre-warping makes the cutoff land exactly on s = j. There the denominator is 2jr, so with
    // resonance 0.9 (r = 0.1) the low-pass gain is 1 / 0.2 = 5.
    const auto omega = std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate);
    const std::complex<double> s (0.0, omega);
    const auto denominator = s * s + 2.0 * r * s + 1.0;
    const auto lp = 1.0 / denominator;
    const auto bp = s / denominator;
    const auto hp = s * s / denominator;

    switch (mode)
    {
        case 0: return lp;
        case 1: return bp;
        case 2: return hp;
        // The scale 2r gives this band-pass a gain of exactly 1 at the cutoff, since 2r·j / (2jr)
        // = 1.
        case 3: return 2.0 * r * bp;
        case 4: return 1.0 + modeGain * 2.0 * r * bp;
        // At the cutoff this is 1 - 1 = 0, a zero in the response.
        case 5: return 1.0 - 2.0 * r * bp;
        // Equals (s² - 2rs + 1) / (s² + 2rs + 1), whose magnitude is 1 at every frequency.
        case 6: return 1.0 - 4.0 * r * bp;
        case 7: return lp - hp;
        // Mode 8, reached by the loop below, is expected to give silence.
        default: return 0.0;
    }
}
} // namespace

TEST (StateVariableFilter, EveryModeMatchesItsAnalyticResponse)
{
    struct Case
    {
        double sampleRate;
        float cutoff;
        float resonance;
    };

    const Case cases[] = {
        { 44100.0, 1000.0f, 0.01f },
        { 44100.0, 1000.0f, 0.9f },
        { 48000.0, 150.0f, 0.5f },
        { 96000.0, 9000.0f, 0.7375f },
        { 44100.0, 18000.0f, 0.3f },
    };

    for (const auto& c : cases)
    {
        // Runs one mode past the last named case, so the default branch is tested too.
        for (int mode = 0; mode <= 8; ++mode)
        {
            auto filter = makeSettled (c.sampleRate, mode, c.cutoff, c.resonance);
            // 32768 samples of impulse response on channel 0, long enough for the lowest damping
            // to decay before the response is evaluated.
            const auto h = impulseResponse (1 << 15, [&] (float x) { return filter.processSample (x, 0); });
            const auto r = 1.0 - (double) c.resonance;

            for (const auto ratio : { 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 10.0 })
            {
                const auto f = (double) c.cutoff * ratio;
                // Skips points near Nyquist, where tan grows without bound. For the 18 kHz case at
                // 44.1 kHz, ratio 1.1 (19.8 kHz) is kept, while ratio 2.0 (36 kHz) is skipped.
                if (f >= c.sampleRate * 0.49)
                    continue;

                const auto expected = expectedResponse (mode, f, (double) c.cutoff, c.sampleRate, r, (double) filter.modeGain);
                const auto actual = responseAt (h, f, c.sampleRate);
                // The tolerance is absolute below unity expected gain and relative above it, so
                // resonant peaks such as the gain of 5 get a proportionate bound.
                EXPECT_LT (std::abs (actual - expected), 2e-4 * std::max (1.0, std::abs (expected)))
                    << "mode " << mode << ", rate " << c.sampleRate << ", cutoff " << c.cutoff
                    << ", resonance " << c.resonance << ", at " << f << " Hz: got " << actual << ", expected " << expected;
            }
        }
    }
}

TEST (StateVariableFilter, ExtremeCutoffsPassTheBandAlmostUnchanged)
{
    // A high-pass at 1 Hz and a low-pass at the top cutoff both leave 1 kHz alone.
    auto highPass = makeSettled (44100.0, StateVariableFilter::highPass, 1.0f, 0.0f);
    // A request far above range must be clamped, and the next line checks the clamp at 22000.
    auto lowPass = makeSettled (44100.0, StateVariableFilter::lowPass, 1.0e6f, 0.0f);
    EXPECT_FLOAT_EQ (lowPass.cutoff, 22000.0f);

    for (auto* filter : { &highPass, &lowPass })
    {
        double maxError = 0.0, peak = 0.0;

        for (int n = 0; n < 44100; ++n)
        {
            const auto x = (float) std::sin (2.0 * pi * 1000.0 * n / 44100.0);
            const auto y = filter->processSample (x, 0);

            // Ignores the first 0.1 s (4410 samples), while the filter's start-up transient
            // settles.
            if (n > 4410)
            {
                maxError = std::max (maxError, std::abs ((double) y - (double) x));
                peak = std::max (peak, std::abs ((double) y));
            }
        }

        // Unity gain within 0.01 dB, and only a few milliradians of phase shift.
        EXPECT_NEAR (peak, 1.0, 1e-3) << "mode " << filter->mode;
        EXPECT_LT (maxError, 5e-3) << "mode " << filter->mode;
    }
}

TEST (StateVariableFilter, SetCutoffKeepsTargetsInRange)
{
    struct Case
    {
        double sampleRate;
        float request;
        float target;
    };

    // At 32 kHz the top target is 15999, one below half the rate; at 44.1 kHz it is 22000, below
    // that limit.
    const Case cases[] = {
        { 44100.0, 0.5f, 1.0f },
        { 44100.0, -20.0f, 1.0f },
        { 44100.0, 30000.0f, 22000.0f },
        { 32000.0, 30000.0f, 15999.0f },
        { 48000.0, 1234.5f, 1234.5f },
    };

    for (const auto& c : cases)
    {
        StateVariableFilter filter;
        filter.prepare (c.sampleRate);
        filter.setCutoff (c.request);
        EXPECT_FLOAT_EQ (filter.cutoffRamp.target, c.target) << c.request << " Hz at " << c.sampleRate;
    }
}

TEST (StateVariableFilter, CutoffGlideLandsAfterTenMillisecondsOfChannelZeroSamples)
{
    auto filter = makeSettled (48000.0, StateVariableFilter::lowPass, 500.0f, 0.2f);
    filter.setCutoff (2500.0f);

    // 480 samples at 48 kHz; channel 1 follows channel 0 and does not advance it.
    for (int n = 0; n < 479; ++n)
    {
        filter.processSample (0.0f, 0);
        filter.processSample (0.0f, 1);
    }

    EXPECT_TRUE (filter.cutoffRamp.isRunning());
    // After 479 of 480 steps: 500 + 2000·479/480 ≈ 2495.83 Hz.
    EXPECT_NEAR (filter.cutoff, 500.0f + 2000.0f * 479.0f / 480.0f, 0.01f);

    filter.processSample (0.0f, 0);
    EXPECT_FALSE (filter.cutoffRamp.isRunning());
    EXPECT_EQ (filter.cutoff, 2500.0f);
    // The coefficient g must follow the landed cutoff as tan(π·fc/fs).
    EXPECT_NEAR (filter.g, std::tan (pi * 2500.0 / 48000.0), 1e-6);
}

TEST (StateVariableFilter, PrepareAtTheSameRateKeepsGlidesAndStates)
{
    auto filter = makeSettled (48000.0, StateVariableFilter::lowPass, 500.0f, 0.2f);
    filter.processSample (1.0f, 0);
    filter.setCutoff (1000.0f);
    filter.processSample (0.0f, 0);

    const auto s1 = filter.s1[0];
    filter.prepare (48000.0);
    EXPECT_TRUE (filter.cutoffRamp.isRunning());
    EXPECT_EQ (filter.s1[0], s1);

    // A new rate ends the glide at its target and sizes later glides for that rate: 441 steps is
    // 10 ms at 44.1 kHz.
    filter.prepare (44100.0);
    EXPECT_FALSE (filter.cutoffRamp.isRunning());
    EXPECT_EQ (filter.cutoff, 1000.0f);
    EXPECT_EQ (filter.cutoffRamp.steps, 441);
}

// At full resonance the damping would be zero and an impulse would ring at the
// cutoff for ever; the filter must still die away.
TEST (StateVariableFilter, FullResonanceStillDecays)
{
    for (const auto mode : { StateVariableFilter::lowPass, StateVariableFilter::highPass })
    {
        for (const float cutoff : { 400.0f, 1792.0f, 9768.0f })
        {
            auto filter = makeSettled (44100.0, mode, cutoff, 1.0f);
            // Full resonance must still leave positive damping.
            EXPECT_GT (filter.r, 0.0f);

            float early = 0.0f, late = 0.0f;

            for (int n = 0; n < 2 * 44100; ++n)
            {
                const auto y = std::abs (filter.processSample (n == 0 ? 1.0f : 0.0f, 0));
                if (n < 4410)
                    early = std::max (early, y);
                else if (n >= 2 * 44100 - 4410)
                    late = std::max (late, y);
            }

            EXPECT_GT (early, 0.01f);
            // The last 0.1 s must be a millionth (−120 dB) of the first 0.1 s peak.
            EXPECT_LT (late, 1e-6f * early) << "mode " << mode << " at " << cutoff << " Hz";
        }
    }
}

TEST (StateVariableFilter, ResonanceGlideAlsoStopsShortOfUndamped)
{
    auto filter = makeSettled (44100.0, StateVariableFilter::highPass, 1000.0f, 0.0f);
    filter.setResonance (1.0f);

    for (int n = 0; n < 441; ++n)
    {
        filter.processSample (0.0f, 0);
        ASSERT_TRUE (std::isfinite (filter.q));
        ASSERT_GT (filter.r, 0.0f);
    }

    // After 441 samples (10 ms) the resonance glide must settle with damping at 1 − maxResonance,
    // never at zero.
    EXPECT_NEAR (filter.r, 1.0f - StateVariableFilter::maxResonance, 1e-6f);
}
