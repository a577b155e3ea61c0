/*
 * Exercises RampedValue, which moves linearly from current to target over `steps` samples, one
 * step per getNextValue, and applies that gain to stereo buffers through applyToStereo. steps is
 * the floor of sampleRate × seconds, taken as 0 when that is zero, negative or NaN and as INT_MAX
 * when it overflows. reset and setCurrentAndTargetValue settle the ramp at once, and non-finite
 * values are ignored. setTargetValue is also called from a second thread while the first steps the
 * ramp, and every sample must show a whole published value, in order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "core/RampedValue.h"

namespace
{
// reset comes before setCurrentAndTargetValue, so the ramp has its length and then stands still at
// value, with no ramp in progress.
RampedValue settledAt (float value, double rate = 44100.0, double seconds = 0.01)
{
    RampedValue ramp;
    ramp.reset (rate, seconds);
    ramp.setCurrentAndTargetValue (value);
    return ramp;
}
} // namespace

TEST (RampedValue, StartsIdleAtItsDefaults)
{
    RampedValue ramp;
    // A default ramp has 441 steps, 44100 Hz × 0.01 s, and stands at 0.01 without ramping.
    EXPECT_EQ (ramp.sampleRate, 44100.0);
    EXPECT_EQ (ramp.steps, 441);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 0.01f);
    EXPECT_EQ (ramp.current, 0.01f);
}

TEST (RampedValue, RampsLinearlyAndLandsExactlyOnTheTarget)
{
    auto ramp = settledAt (0.0f);
    ASSERT_EQ (ramp.steps, 441);

    ramp.setTargetValue (1.0f);

    float previous = 0.0f;
    // Samples 1 to 440 lie at k/441 and stay below 1. The 441st call must then give exactly 1.0,
    // not a float sum that only comes near it.
    for (int k = 1; k <= 440; ++k)
    {
        const auto v = ramp.getNextValue();
        ASSERT_NEAR (v, static_cast<float> (k) / 441.0f, 1.0e-5f) << "sample " << k;
        ASSERT_NEAR (v - previous, 1.0f / 441.0f, 1.0e-6f) << "sample " << k;
        ASSERT_LT (v, 1.0f);
        previous = v;
    }

    EXPECT_EQ (ramp.getNextValue(), 1.0f);
    EXPECT_FALSE (ramp.isSmoothing());

    for (int k = 0; k < 10; ++k)
        EXPECT_EQ (ramp.getNextValue(), 1.0f);
}

TEST (RampedValue, LengthFollowsRateAndTime)
{
    struct Case
    {
        double rate, seconds;
        int steps;
    };

    // For example, 96000 × 0.001 gives 96 steps. Zero, negative and NaN products give 0 steps, and
    // 1e300 × 1 clamps to INT_MAX.
    const Case cases[] = {
        { 44100.0, 0.01, 441 },
        { 48000.0, 0.01, 480 },
        { 96000.0, 0.001, 96 },
        { 88200.0, 0.01, 882 },
        { 44100.0, 0.05, 2205 },
        { 22050.0, 0.666, 14685 },  // floor of 14685.3
        { 0.0, 0.01, 0 },
        { -44100.0, 0.01, 0 },
        { 44100.0, std::numeric_limits<double>::quiet_NaN(), 0 },
        { 1.0e300, 1.0, std::numeric_limits<int>::max() },
    };

    for (const auto& c : cases)
    {
        auto ramp = settledAt (-2.0f, c.rate, c.seconds);
        EXPECT_EQ (ramp.steps, c.steps) << c.rate << " Hz, " << c.seconds << " s";
        EXPECT_EQ (ramp.sampleRate, c.rate) << c.rate;

        // Only the INT_MAX case exceeds this limit, and it is not stepped through.
        if (c.steps > 100000)
            continue;

        // The target is reached by exactly `steps` calls (at once when there are none).
        ramp.setTargetValue (3.0f);
        int calls = 0;
        while (ramp.getNextValue() != 3.0f)
            ASSERT_LT (++calls, c.steps + 1) << c.rate;

        // calls counts the samples that missed, so calls + 1 is the number of getNextValue calls
        // needed. With 441 steps, 440 samples miss and the 441st gives 3.0. With 0 steps the first
        // call already gives the target, hence max(1, steps).
        EXPECT_EQ (calls + 1, std::max (1, c.steps)) << c.rate;
    }
}

TEST (RampedValue, WithNoStepsATargetTakesEffectAtOnce)
{
    // A rate of 0 gives 0 steps.
    auto ramp = settledAt (0.25f, 0.0, 0.01);
    ramp.setTargetValue (0.75f);
    EXPECT_EQ (ramp.getNextValue(), 0.75f);
    EXPECT_EQ (ramp.current, 0.75f);
    EXPECT_FALSE (ramp.isSmoothing());
}

TEST (RampedValue, ResetDuringARampJumpsToTheTarget)
{
    auto ramp = settledAt (0.0f);
    ramp.setTargetValue (1.0f);
    for (int k = 0; k < 100; ++k)
        ramp.getNextValue();

    // The reset comes 100 of 441 steps into the ramp, and current must become the target 1.0, not
    // stay near 100/441.
    ramp.reset (48000.0, 0.01);
    EXPECT_EQ (ramp.current, 1.0f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getNextValue(), 1.0f);

    // A target published but not yet stepped is settled by reset as well.
    ramp.setTargetValue (-0.5f);
    ramp.reset (48000.0, 0.01);
    EXPECT_EQ (ramp.current, -0.5f);
    EXPECT_EQ (ramp.getNextValue(), -0.5f);
}

TEST (RampedValue, NewTargetMidRampStartsAFullRampFromTheValueReached)
{
    auto ramp = settledAt (0.0f, 1000.0, 0.01); // 10 steps
    ramp.setTargetValue (1.0f);
    for (int k = 0; k < 4; ++k)
        ramp.getNextValue();

    const auto reached = ramp.current;
    // After 4 of 10 steps from 0 toward 1, current is 4/10.
    ASSERT_NEAR (reached, 0.4f, 1.0e-6f);

    ramp.setTargetValue (0.0f);
    // The new ramp is again 10 steps long and starts from 0.4, so step k gives 0.4 − 0.04k. It
    // does not keep the old step size.
    for (int k = 1; k < 10; ++k)
        ASSERT_NEAR (ramp.getNextValue(), reached - reached * static_cast<float> (k) / 10.0f, 1.0e-6f) << k;

    EXPECT_EQ (ramp.getNextValue(), 0.0f);
}

TEST (RampedValue, RepeatingTheTargetDoesNotRestartTheRamp)
{
    auto ramp = settledAt (0.0f, 1000.0, 0.01);
    ramp.setTargetValue (1.0f);
    for (int k = 0; k < 5; ++k)
        ramp.getNextValue();

    // This target equals the one already ramping, so the 5 remaining steps go on: 4 run here and
    // the last one below.
    ramp.setTargetValue (1.0f);
    for (int k = 0; k < 4; ++k)
        ramp.getNextValue();

    EXPECT_EQ (ramp.getNextValue(), 1.0f); // the tenth step of the first ramp
}

TEST (RampedValue, RefusesTargetsThatAreNotFinite)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (const auto x : bad)
    {
        auto ramp = settledAt (0.0f, 1000.0, 0.01);
        ramp.setTargetValue (1.0f);
        ramp.getNextValue();
        ramp.setTargetValue (x);
        // Both setters receive the non-finite value. The ramp must keep its first ramp, of which
        // one step is done.
        ramp.setCurrentAndTargetValue (x);

        // The first step gave 0.1 before the bad values, so steps 2 to 9 must continue at k/10.
        for (int k = 2; k < 10; ++k)
            ASSERT_NEAR (ramp.getNextValue(), static_cast<float> (k) / 10.0f, 1.0e-6f) << x;

        EXPECT_EQ (ramp.getNextValue(), 1.0f) << x;
        EXPECT_EQ (ramp.target, 1.0f) << x;
    }
}

TEST (RampedValue, JumpOverridesAnOlderPendingTarget)
{
    auto ramp = settledAt (0.0f);
    ramp.setTargetValue (5.0f);
    ramp.setCurrentAndTargetValue (1.0f);
    EXPECT_EQ (ramp.getNextValue(), 1.0f);
    EXPECT_FALSE (ramp.isSmoothing());
}

TEST (RampedValue, StereoGainMultipliesBothChannelsByTheSameStep)
{
    auto ramp = settledAt (0.0f, 1000.0, 0.004); // 4 steps
    ramp.setTargetValue (1.0f);

    float left[6] = { 2, 2, 2, 2, 2, 2 };
    float right[6] = { -1, -1, -1, -1, -1, -1 };
    ramp.applyToStereo (left, right, 6);

    // The gains per sample are 1/4, 2/4, 3/4 and then the target. Both channels are multiplied by
    // the same gain at each index.
    const float gains[6] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], 2.0f * gains[i]) << i;
        EXPECT_FLOAT_EQ (right[i], -gains[i]) << i;
    }
}

TEST (RampedValue, CopyCarriesStateAndPendingTarget)
{
    auto ramp = settledAt (0.0f, 1000.0, 0.01);
    ramp.setTargetValue (1.0f);
    ramp.getNextValue();
    ramp.setTargetValue (2.0f);

    // The copy is made while target 2.0 is published but not yet stepped. Both ramps must take the
    // same next step, and the copy must carry that target.
    RampedValue copy (ramp);
    EXPECT_EQ (copy.getNextValue(), ramp.getNextValue());
    EXPECT_EQ (copy.target, 2.0f);
}

// One thread publishes targets while another steps the ramp. With no ramp length,
// every sample must show exactly one of the published values (never a mix of two
// writes), never an older one than a previous sample showed, and the last one
// published must arrive.
TEST (RampedValue, ConcurrentTargetsAreNeverTornReorderedOrLost)
{
    // Rate 0 gives 0 steps, so each sample is simply the latest target the stepping thread sees.
    auto ramp = settledAt (0.0f, 0.0, 0.01);
    constexpr int numTargets = 200000;
    std::atomic<bool> done { false };

    std::thread setter ([&]
    {
        for (int k = 1; k <= numTargets; ++k)
            ramp.setTargetValue (static_cast<float> (k));

        done = true;
    });

    float previous = 0.0f;
    long samples = 0;
    bool ok = true;

    // The loop runs until the setter is done, and at least once so there is always a sample to
    // check.
    while (! done.load() || samples == 0)
    {
        const auto v = ramp.getNextValue();
        ++samples;

        // Every published value is a whole number from 1 to numTargets, in rising order. A sample
        // that is fractional, too large or below the previous one fails the test.
        if (! (v >= previous && v <= static_cast<float> (numTargets) && v == std::floor (v)))
        {
            ADD_FAILURE() << "sample " << samples << " read " << v << " after " << previous;
            ok = false;
            break;
        }

        previous = v;
    }

    setter.join();
    ASSERT_TRUE (ok);
    // After join, the last target published must arrive at the next step.
    EXPECT_EQ (ramp.getNextValue(), static_cast<float> (numTargets));
}

// The same with ramping: every output stays between the smallest and largest
// value ever targeted, and after the setters stop the ramp settles exactly on the
// final target within one ramp length.
TEST (RampedValue, ConcurrentTargetsWhileRampingStayInsideTheTargetedSpan)
{
    auto ramp = settledAt (0.0f, 44100.0, 0.001); // 44 steps
    std::atomic<bool> done { false };

    std::thread setter ([&]
    {
        for (int k = 0; k < 200000; ++k)
            ramp.setTargetValue ((k % 2 == 0) ? 1.0f : 0.0f);

        // The final target 0.5 lies inside the 0..1 span of the values alternated before it.
        ramp.setTargetValue (0.5f);
        done = true;
    });

    bool ok = true;
    while (! done.load())
    {
        const auto v = ramp.getNextValue();
        if (! (v >= 0.0f && v <= 1.0f))
        {
            ADD_FAILURE() << "left the span: " << v;
            ok = false;
            break;
        }
    }

    setter.join();
    ASSERT_TRUE (ok);

    float last = 0.0f;
    // This makes steps + 1 calls, one more than a full ramp of 44 steps, before the result must
    // equal 0.5.
    for (int k = 0; k <= ramp.steps; ++k)
        last = ramp.getNextValue();

    EXPECT_EQ (last, 0.5f);
}
