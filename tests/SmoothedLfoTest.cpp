#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

#include "DspTestHelpers.h"
#include "engine/dsp/SmoothedLfo.h"

using namespace dsp_testing;

namespace
{
// Prepares, sets the rate and runs out the 2205-sample glide.
SmoothedLfo makeRunning (double sampleRate, double hz, int wave = LfoShape::sine)
{
    SmoothedLfo lfo;
    lfo.setWave (wave);
    lfo.prepare (sampleRate);
    lfo.setRate (hz);

    for (int n = 0; n < 2205; ++n)
        lfo.getNextSample();

    return lfo;
}
} // namespace

TEST (SmoothedLfo, SineComesOutThroughTheOnePoleLowPass)
{
    for (const double hz : { 42.0, 0.5, 300.0 })
    {
        const double sampleRate = 44100.0;
        auto lfo = makeRunning (sampleRate, hz);

        for (int n = 0; n < 4410; ++n) // let the low-pass settle
            lfo.getNextSample();

        // y[n] = (1 - a) sin (phase) + a y[n-1]: in steady state the sine times
        // H = (1 - a) / (1 - a e^-jw).
        const auto a = std::exp (-2.0 * pi * 100.0 / sampleRate);
        const auto w = 2.0 * pi * hz / sampleRate;
        const auto h = (1.0 - a) / (1.0 - a * std::polar (1.0, -w));

        if (hz == 42.0)
        {
            EXPECT_NEAR (std::abs (h), 0.92, 0.005);
            EXPECT_LT (std::arg (h), 0.0); // it lags
        }

        for (int n = 0; n < 2000; ++n)
        {
            const auto phase = lfo.phase;
            const auto y = lfo.getNextSample();
            ASSERT_NEAR (y, std::abs (h) * std::sin (phase + std::arg (h)), 2e-5) << hz << " Hz, sample " << n;
        }
    }
}

TEST (SmoothedLfo, RateGlidesOver2205SamplesAtAnyRate)
{
    for (const double sampleRate : { 44100.0, 96000.0 })
    {
        SmoothedLfo lfo;
        lfo.prepare (sampleRate);

        // The glide rests at 0.01 Hz after construction, so the first rate
        // glides up from there.
        lfo.setRate (10.0);

        for (int n = 1; n <= 2205; ++n)
        {
            lfo.getNextSample();

            if (n == 1 || n == 1000 || n == 2204)
            {
                EXPECT_NEAR (lfo.increment * sampleRate / (2.0 * pi), 0.01 + 9.99 * n / 2205.0, 1e-4)
                    << sampleRate << " Hz, sample " << n;
            }
        }

        EXPECT_DOUBLE_EQ (lfo.increment, 10.0 * 2.0 * pi / sampleRate);
        EXPECT_FALSE (lfo.rateRamp.isSmoothing());

        // The same rate again does not start another glide.
        lfo.setRate (10.0);
        lfo.getNextSample();
        EXPECT_FALSE (lfo.rateRamp.isSmoothing());
        EXPECT_DOUBLE_EQ (lfo.increment, 10.0 * 2.0 * pi / sampleRate);
    }
}

TEST (SmoothedLfo, SyncPhaseLocksToTheTimeLine)
{
    struct Case
    {
        double seconds, offset, cycles;
    };

    // At 2 Hz: phase = 2 pi * frac (2 * seconds) + offset, wrapped into the cycle.
    const Case cases[] = {
        { 0.1, 0.0, 0.2 },
        { 10.3, 0.0, 0.6 },
        { -0.3, 0.0, 0.4 },
        { -1000.05, 0.0, 0.9 },
        { 0.0, 3.0 * pi, 0.5 },
        { 0.125, -pi, 0.75 },
    };

    for (const auto& c : cases)
    {
        auto lfo = makeRunning (48000.0, 2.0);
        lfo.syncPhase (c.seconds, c.offset);
        EXPECT_NEAR (lfo.phase, 2.0 * pi * c.cycles, 1e-6) << c.seconds << " s, offset " << c.offset;
    }

    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

    for (const double seconds : { nan, inf, -inf, 1e300, -1e300 })
    {
        auto lfo = makeRunning (48000.0, 2.0);
        lfo.syncPhase (seconds, 0.0);
        EXPECT_GE (lfo.phase, 0.0) << seconds;
        EXPECT_LT (lfo.phase, 2.0 * pi) << seconds;
        EXPECT_TRUE (std::isfinite (lfo.getNextSample())) << seconds;
    }
}

// The phase used to be wrapped by subtracting whole cycles one at a time, which
// never ends for an infinite increment and takes for ever for a huge one.
TEST (SmoothedLfo, AnyIncrementKeepsThePhaseInsideOneCycle)
{
    struct Case
    {
        const char* name;
        void (*setUp) (SmoothedLfo&);
    };

    const Case cases[] = {
        { "huge rate", [] (SmoothedLfo& lfo) { lfo.setRate (3.0e38); } },
        { "rate above float range", [] (SmoothedLfo& lfo) { lfo.setRate (1.0e300); } },
        { "infinite rate", [] (SmoothedLfo& lfo) { lfo.setRate (std::numeric_limits<double>::infinity()); } },
        { "rate not a number", [] (SmoothedLfo& lfo) { lfo.setRate (std::numeric_limits<double>::quiet_NaN()); } },
        { "negative rate", [] (SmoothedLfo& lfo) { lfo.setRate (-7.0); } },
        { "zero sample rate", [] (SmoothedLfo& lfo) { lfo.prepare (0.0); } },
        { "infinite increment", [] (SmoothedLfo& lfo) { lfo.increment = std::numeric_limits<double>::infinity(); } },
        { "increment not a number", [] (SmoothedLfo& lfo) { lfo.increment = std::numeric_limits<double>::quiet_NaN(); } },
        { "sync to no time", [] (SmoothedLfo& lfo) { lfo.syncPhase (std::numeric_limits<double>::quiet_NaN(), 0.0); } },
    };

    for (const auto& c : cases)
    {
        for (int wave = 0; wave <= 9; ++wave)
        {
            auto lfo = makeRunning (44100.0, 5.0, wave);
            c.setUp (lfo);

            for (int n = 0; n < 3000; ++n)
            {
                const auto y = lfo.getNextSample();
                ASSERT_TRUE (std::isfinite (y)) << c.name << ", wave " << wave << ", sample " << n;
                ASSERT_LE (std::abs (y), 1.0f) << c.name << ", wave " << wave << ", sample " << n;
                ASSERT_GE (lfo.phase, 0.0) << c.name;
                ASSERT_LT (lfo.phase, 2.0 * pi) << c.name;
            }
        }
    }
}

TEST (SmoothedLfo, SampleAndHoldStepsTwiceACycleAndTheOpenLowPassKeepsTheSteps)
{
    const double sampleRate = 44100.0;
    auto lfo = makeRunning (sampleRate, 1.0, LfoShape::sampleAndHold);
    lfo.smoothOutput = false;
    lfo.prepare (sampleRate); // restarts the phase at 0 with the open low-pass

    auto held = lfo.sampleAndHold.heldValue;
    std::vector<int> changes;
    float worstLag = 0.0f;

    for (int n = 0; n < 2 * 44100; ++n)
    {
        const auto y = lfo.getNextSample();

        if (lfo.sampleAndHold.heldValue != held)
        {
            held = lfo.sampleAndHold.heldValue;
            changes.push_back (n);
        }
        else if (! changes.empty() && n - changes.back() >= 3)
        {
            worstLag = std::max (worstLag, std::abs (y - held));
        }
    }

    // New values at phase 0 (the first sample, as the sign was left negative by
    // the glide or not: both are fine) and at every half cycle.
    ASSERT_GE (changes.size(), 3u);
    const auto first = changes.front() == 0 ? 1u : 0u;

    for (size_t i = first; i < changes.size(); ++i)
        EXPECT_NEAR (changes[i], 22050 * (int) (i + 1 - first), 1) << i;

    // A 20 kHz one-pole settles a step to within 0.4 % in three samples.
    EXPECT_LT (worstLag, 0.01f);
}
