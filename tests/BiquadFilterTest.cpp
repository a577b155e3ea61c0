/*
 * Tests BiquadFilter through its public fields: cutoffHz and qTarget are set before prepare, and
 * processSample takes a channel index 0 or 1 that selects entries of two-element state and
 * coefficient arrays. The low-pass output is checked against the pre-warped bilinear response, and
 * the cutoff against its clamp range. The glide is checked against a straight line in cutoff over
 * sample rate, and skipSilentSamples against really processing silence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "DspTestHelpers.h"
#include "engine/dsp/BiquadFilter.h"

using namespace dsp_testing;

namespace
{
BiquadFilter makeSettled (double sampleRate, double cutoff, double q)
{
    BiquadFilter filter;
    filter.cutoffHz = cutoff;
    filter.qTarget = q;
    // At 44100 Hz the 441-sample glide the tests below expect equals 0.01 × 44100.
    filter.prepare (sampleRate, 0.01);
    return filter;
}

// Bilinear image of 1 / (s^2 + s/Q + 1) with the cutoff pre-warped.
std::complex<double> expectedLowPass (double frequency, double cutoff, double q, double sampleRate)
{
    // At f equal to the cutoff, omega is 1 and the response is 1 / (j/Q) = −jQ, whose magnitude Q
    // the first test's last check uses.
    const auto omega = std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate);
    const std::complex<double> s (0.0, omega);
    return 1.0 / (s * s + s / q + 1.0);
}
} // namespace

TEST (BiquadFilter, LowPassMatchesItsAnalyticResponseOnBothChannels)
{
    struct Case
    {
        double sampleRate, cutoff, q;
    };

    const Case cases[] = {
        { 44100.0, 100.0, 0.707 },
        { 44100.0, 1000.0, 0.5 },
        { 48000.0, 5000.0, 4.0 },
        { 96000.0, 20000.0, 0.707 },
        { 88200.0, 300.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            auto filter = makeSettled (c.sampleRate, c.cutoff, c.q);
            // Each channel index gets a fresh filter, so both channels must reproduce the same
            // analytic response.
            const auto h = impulseResponse (1 << 16, [&] (float x) { return filter.processSample (x, channel); });

            for (const auto ratio : { 0.01, 0.3, 0.9, 1.0, 1.2, 3.0 })
            {
                const auto f = c.cutoff * ratio;
                // Frequencies at or above 0.49 of the rate are left out: at 96000 Hz, a 20000 Hz
                // cutoff keeps 24000 Hz but drops 60000 Hz.
                if (f >= c.sampleRate * 0.49)
                    continue;

                const auto expected = expectedLowPass (f, c.cutoff, c.q, c.sampleRate);
                // The input is a float impulse and the output is rounded to float.
                EXPECT_LT (std::abs (responseAt (h, f, c.sampleRate) - expected), 1e-5 * std::max (1.0, std::abs (expected)))
                    << c.cutoff << " Hz, Q " << c.q << ", at " << f << " Hz, channel " << channel;
            }

            // -3 dB at the cutoff for Q = 1/sqrt(2), Q itself at the cutoff in general.
            EXPECT_NEAR (std::abs (responseAt (h, c.cutoff, c.sampleRate)), c.q, 1e-5 * c.q);
        }
    }
}

TEST (BiquadFilter, CutoffRequestsAreKeptInRange)
{
    struct Case
    {
        double sampleRate, request, cutoff;
    };

    // The cases fit a floor of 1 Hz and a ceiling of 22000 Hz or 2 Hz below half the rate,
    // whichever is lower, e.g. 16000 − 2 = 15998 at 32000 Hz.
    const Case cases[] = {
        { 44100.0, 0.5, 1.0 },
        { 44100.0, -1.0, 1.0 },
        { 44100.0, 30000.0, 22000.0 },
        { 32000.0, 30000.0, 15998.0 },
        { 48000.0, 440.0, 440.0 },
    };

    for (const auto& c : cases)
    {
        BiquadFilter filter;
        filter.prepare (c.sampleRate, 0.01);
        filter.setCutoff (c.request);
        EXPECT_DOUBLE_EQ (filter.cutoffHz, c.cutoff);
        // The ramp's target is normalised, e.g. 440 / 48000 for the last case.
        EXPECT_DOUBLE_EQ (filter.frequencyRamp.target, c.cutoff / c.sampleRate);
    }
}

TEST (BiquadFilter, CutoffGlidesLinearlyAndLandsExactly)
{
    auto filter = makeSettled (44100.0, 20000.0, 0.707);
    filter.setCutoff (1000.0);

    const auto from = 20000.0 / 44100.0, to = 1000.0 / 44100.0;

    for (int n = 1; n <= 441; ++n)
    {
        filter.processSample (0.0f, 0);
        filter.processSample (0.0f, 1);

        // Both channels are processed for each n, and the frequency must have moved n/441 of the
        // way, e.g. 100/441 at n = 100.
        if (n == 100 || n == 300)
        {
            EXPECT_NEAR (filter.frequency, from + (to - from) * n / 441.0, 1e-12);
        }
    }

    EXPECT_FALSE (filter.frequencyRamp.isRunning());
    // Exact equality: the glide lands on to with no rounding residue.
    EXPECT_EQ (filter.frequency, to);

    const auto settled = makeSettled (44100.0, 1000.0, 0.707);
    // Channel 1, processed last, must end with the same coefficients that a filter prepared at
    // 1000 Hz starts with.
    EXPECT_DOUBLE_EQ (filter.b0[1], settled.b0[0]);
    EXPECT_DOUBLE_EQ (filter.a1[1], settled.a1[0]);
    EXPECT_DOUBLE_EQ (filter.a2[1], settled.a2[0]);
}

TEST (BiquadFilter, ResetClearsStatesButKeepsTheTuning)
{
    auto filter = makeSettled (48000.0, 2000.0, 0.707);
    const auto b0 = filter.b0[0];

    for (int n = 0; n < 10; ++n)
        filter.processSample (1.0f, n % 2);

    filter.reset();
    EXPECT_EQ (filter.s1[0], 0.0);
    EXPECT_EQ (filter.s2[1], 0.0);
    EXPECT_EQ (filter.b0[0], b0);
    EXPECT_EQ (filter.processSample (0.0f, 0), 0.0f);
}

// The chain skips the feedback filter while it hears only silence; the glide
// must still end where processing that silence would have left it, whether the
// skipped stretch ends mid-glide or after it.
TEST (BiquadFilter, SkippingSilenceMovesTheGlideExactlyAsProcessingItWould)
{
    // 1 and 100 end mid-glide, 441 exactly at its end, and 1000 past it.
    for (const int skipped : { 1, 100, 441, 1000 })
    {
        auto processed = makeSettled (44100.0, 20000.0, 0.707);
        auto skipping = processed;
        processed.setCutoff (1000.0);
        skipping.setCutoff (1000.0);

        for (int n = 0; n < skipped; ++n)
        {
            processed.processSample (0.0f, 0);
            processed.processSample (0.0f, 1);
        }

        skipping.skipSilentSamples (skipped);

        EXPECT_EQ (skipping.frequency, processed.frequency) << skipped;
        EXPECT_EQ (skipping.isGliding(), processed.isGliding()) << skipped;

        for (int n = 0; n < 600; ++n)
        {
            const auto x = std::sin (0.1f * static_cast<float> (n));

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (skipping.processSample (x, ch), processed.processSample (x, ch)) << skipped << ", sample " << n;
        }
    }
}
