/*
 * Drives LfoOscillator the way a preview drawing does: startDrawing sets rate, wave and sample
 * rate, then prepares and resets to a start phase. The tests then pull getNextSample and compare
 * the output and the public phase field with closed-form values. They cover the glide of the first
 * drawing, the exact single cycles of later drawings, output that gain does not scale, the folding
 * of start phases, the holding of sample-and-hold values, and finite results for extreme rates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DspTestHelpers.h"
#include "engine/dsp/LfoOscillator.h"

using namespace dsp_testing;

namespace
{
// What the editor's preview does before it draws one cycle.
void startDrawing (LfoOscillator& oscillator, int wave, double startPhase)
{
    // At 20 Hz and 44100 Hz one cycle is 44100 / 20 = 2205 samples, which is the count each
    // drawing below pulls.
    oscillator.setRate (20.0);
    oscillator.wave = wave;
    oscillator.sampleRate = 44100.0;
    oscillator.prepare (44100.0);
    oscillator.reset (startPhase);
}
} // namespace

TEST (LfoOscillator, FirstDrawingGlidesUpAndLaterOnesShowExactlyOneCycle)
{
    LfoOscillator oscillator;
    startDrawing (oscillator, LfoShape::sine, 0.0);

    for (int n = 0; n < 2205; ++n)
        oscillator.getNextSample();

    // From 0.01 Hz to 20 Hz in equal steps over the 2205 samples: about half a
    // cycle. Preparing takes the first step, so the samples advance by steps 2
    // to 2205 of (0.01 + 19.99 k / 2205) Hz and then one at the full 20 Hz.
    const auto allSteps = 2205.0 * 0.01 + 19.99 * 2206.0 / 2.0;
    // allSteps is 22.05 + 19.99 × 1103 = 22071.02; removing the first step (about 0.019) and
    // adding one 20 Hz step gives about 22091, which is about 0.5009 cycles or 3.147 rad.
    const auto expectedCycles = (allSteps - (0.01 + 19.99 / 2205.0) + 20.0) / 44100.0;
    EXPECT_NEAR (oscillator.phase, 2.0 * pi * expectedCycles, 1e-4);
    EXPECT_LT (expectedCycles, 1.0);

    // Later drawings have no glide: the first sample sits exactly at the start phase, and each
    // sample advances by 20 Hz, so sample n is sin(start + 2π·20·n/44100).
    for (const double startPhase : { 0.0, 1.0, 5.5 })
    {
        startDrawing (oscillator, LfoShape::sine, startPhase);

        for (int n = 0; n < 2205; ++n)
        {
            const auto y = oscillator.getNextSample();
            ASSERT_NEAR (y, std::sin (startPhase + 2.0 * pi * 20.0 * n / 44100.0), 1e-6) << n;
        }

        // One whole cycle: back where it started.
        EXPECT_NEAR (std::remainder (oscillator.phase - startPhase, 2.0 * pi), 0.0, 1e-9);
    }
}

TEST (LfoOscillator, GivesTheRawShapeWithoutGain)
{
    LfoOscillator oscillator;
    // Gain is set to 0.25, yet the first square sample is still 1.0, because getNextSample returns
    // the bare shape.
    oscillator.setGain (0.25f);
    startDrawing (oscillator, LfoShape::square, 0.0);
    EXPECT_EQ (oscillator.gain.getTargetValue(), 0.25f);
    EXPECT_FALSE (oscillator.gain.isSmoothing()); // reset settles it for the owner

    EXPECT_EQ (oscillator.getNextSample(), 1.0f);
}

TEST (LfoOscillator, StartPhaseIsKeptInsideTheCycle)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double start, expected;
    };

    // A start at or above 2π is reduced with fmod, so 7.0 becomes about 0.717. A negative, NaN or
    // infinite start becomes 0 rather than wrapping upward as LfoShape::wrap does.
    const Case cases[] = {
        { 1.0, 1.0 },
        { 2.0 * pi, 0.0 },
        { 7.0, 7.0 - 2.0 * pi },
        { 30.0, std::fmod (30.0, 2.0 * pi) },
        { -1.0, 0.0 },
        { nan, 0.0 },
        { inf, 0.0 },
        { -inf, 0.0 },
    };

    for (const auto& c : cases)
    {
        LfoOscillator oscillator;
        oscillator.reset (c.start);
        EXPECT_NEAR (oscillator.phase, c.expected, 1e-12) << c.start;

        // setPhase on the same oscillator must fold the start exactly as reset does.
        oscillator.setPhase (c.start);
        EXPECT_NEAR (oscillator.phase, c.expected, 1e-12) << c.start;
    }
}

TEST (LfoOscillator, SampleAndHoldNeverRepeatsItsLastValueOnADraw)
{
    LfoOscillator oscillator;
    startDrawing (oscillator, LfoShape::sampleAndHold, 0.0);

    float previous = oscillator.getNextSample();
    int draws = 0;

    for (int n = 0; n < 2205 * 50; ++n)
    {
        // A change of lastSign across one call marks a new draw; on any other sample the previous
        // value must repeat exactly.
        const auto sign = oscillator.sampleAndHold.lastSign;
        const auto y = oscillator.getNextSample();

        if (oscillator.sampleAndHold.lastSign != sign)
        {
            ++draws;
            EXPECT_NE (y, previous);
            EXPECT_GE (y, -1.0f);
            EXPECT_LT (y, 1.0f);
        }
        else
        {
            EXPECT_EQ (y, previous);
        }

        previous = y;
    }

    // Fifty cycles of 2205 samples, with two draws per cycle, give about 100 draws.
    EXPECT_NEAR (draws, 100, 1);
}

TEST (LfoOscillator, AnyRateEndsEachSample)
{
    // Huge, infinite, NaN and negative rates, over wave values 0 to 9, must still give a finite
    // sample and a phase in [0, 2π) at each of 2300 samples, which is more than the 2205 that the
    // first test's glide takes.
    for (const double hz : { 3.0e38, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -50.0 })
    {
        for (int wave = 0; wave <= 9; ++wave)
        {
            LfoOscillator oscillator;
            oscillator.setRate (hz);
            oscillator.wave = wave;
            oscillator.prepare (44100.0);

            for (int n = 0; n < 2300; ++n)
            {
                ASSERT_TRUE (std::isfinite (oscillator.getNextSample())) << hz;
                ASSERT_GE (oscillator.phase, 0.0);
                ASSERT_LT (oscillator.phase, 2.0 * pi);
            }
        }
    }
}
