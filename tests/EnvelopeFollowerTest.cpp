#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/dsp/EnvelopeFollower.h"

namespace
{
void feedConstant (EnvelopeFollower& follower, float left, float right, int numSamples)
{
    std::vector<float> l ((size_t) numSamples, left), r ((size_t) numSamples, right);
    const float* channels[] = { l.data(), r.data() };
    follower.processBlock (numSamples, channels);
}
} // namespace

TEST (EnvelopeFollower, AttackAndReleaseCoverNinetyNinePercentInTheirTime)
{
    struct Case
    {
        int sampleRate;
        double attackMs, releaseMs;
        int attackSamples, releaseSamples;
    };

    const Case cases[] = {
        { 48000, 5.0, 100.0, 240, 4800 },
        { 44100, 50.0, 1000.0, 2205, 44100 },
        { 96000, 66.0, 1550.0, 6336, 148800 },
    };

    for (const auto& c : cases)
    {
        EnvelopeFollower follower;
        follower.setup (c.sampleRate, c.attackMs, c.releaseMs, 1.0);

        float e = 0.0f;
        for (int n = 0; n < c.attackSamples; ++n)
            e = follower.processSample (n % 2 == 0 ? 2.0f : -2.0f); // the follower rectifies

        EXPECT_NEAR (e, 2.0f * 0.99f, 1e-5f) << c.sampleRate;

        // From the peak, silence falls to 1 % in the release time.
        for (int n = 0; n < 10 * c.attackSamples; ++n)
            follower.processSample (2.0f);

        for (int n = 0; n < c.releaseSamples; ++n)
            e = follower.processSample (0.0f);

        EXPECT_NEAR (e, 2.0f * 0.01f, 1e-5f) << c.sampleRate;
    }
}

TEST (EnvelopeFollower, ZeroOrNegativeTimesCountAsAHundredthOfAMillisecond)
{
    for (const double ms : { 0.0, -3.0 })
    {
        EnvelopeFollower follower;
        follower.setup (100000, ms, ms, 1.0);

        // 0.01 ms is one sample at 100 kHz: one step covers 99 %.
        EXPECT_NEAR (follower.attackCoefficient, 0.01, 1e-12);
        EXPECT_NEAR (follower.releaseCoefficient, 0.01, 1e-12);
        EXPECT_NEAR (follower.processSample (1.0f), 0.99f, 1e-6f);
    }
}

TEST (EnvelopeFollower, BlockTakesEveryOtherSampleCountingFromTheEnd)
{
    // Counting n down from the length, the sample at length - n is used when n
    // is even: nothing of a single sample, the first of two, the second of three.
    for (int count = 1; count <= 6; ++count)
    {
        for (int position = 0; position < count; ++position)
        {
            EnvelopeFollower follower;
            follower.setup (48000, 1.0, 1000.0, 1.0);

            std::vector<float> left ((size_t) count, 0.0f), right ((size_t) count, 0.0f);
            left[(size_t) position] = 1.0f;
            right[(size_t) position] = -1.0f;
            const float* channels[] = { left.data(), right.data() };
            follower.processBlock (count, channels);

            const bool used = (count - position) % 2 == 0;
            EXPECT_EQ (follower.getEnvelope (0) > 0.0, used) << "count " << count << ", position " << position;
            EXPECT_EQ (follower.getEnvelope (1) > 0.0, used) << "count " << count << ", position " << position;
        }
    }
}

TEST (EnvelopeFollower, MeterShowsTheMeanOfBothChannelsUpToOne)
{
    struct Case
    {
        float left, right, meter;
    };

    const Case cases[] = {
        { 0.5f, 0.5f, 0.5f },
        { -0.2f, 0.6f, 0.4f },
        { 0.0f, 0.8f, 0.4f },
        { 2.0f, -3.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        EnvelopeFollower follower;
        follower.setup (48000, 66.0, 1550.0, 1.0);
        feedConstant (follower, c.left, c.right, 48000 * 2);
        EXPECT_NEAR (follower.getMeterValue(), c.meter, 1e-4f) << c.left << ", " << c.right;
    }
}

TEST (EnvelopeFollower, SetupKeepsTheEnvelopesAndGlidesTheGain)
{
    EnvelopeFollower follower;
    follower.setup (48000, 1.0, 1000.0, 1.0);
    feedConstant (follower, 0.8f, 0.8f, 48000);
    const auto before = follower.getMeterValue();
    EXPECT_NEAR (before, 0.8f, 1e-4f);

    // A new set-up leaves the envelopes alone; the gain reaches half over 1 ms of
    // meter readings (48 at 48 kHz).
    follower.setup (48000, 5.0, 100.0, 0.5);
    EXPECT_EQ (follower.getEnvelope (0), follower.getEnvelope (1));
    EXPECT_NEAR (follower.getEnvelope (0), 0.8, 1e-4);

    float reading = 0.0f;
    for (int i = 0; i < 47; ++i)
        reading = follower.getMeterValue();

    EXPECT_GT (reading, 0.4f + 1e-4f);
    EXPECT_NEAR (follower.getMeterValue(), before * 0.5f, 1e-6f);
}

// The audio thread sets the follower up again (a change of oversampling) while
// the editor reads the meter: the reader alone steps the gain's glide, so every
// reading stays a finite level from 0 to 1 and follows the new set-up.
TEST (EnvelopeFollower, MeterReadsWhileTheAudioThreadSetsItUp)
{
    EnvelopeFollower follower;
    follower.setup (48000, 66.0, 1550.0, 1.0);
    feedConstant (follower, 0.5f, 0.5f, 48000);

    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        for (int i = 0; ! done.load(); ++i)
        {
            follower.setup (i % 2 == 0 ? 96000 : 48000, 66.0, 1550.0, 1.0);
            feedConstant (follower, 0.5f, 0.5f, 64);
        }
    });

    int outside = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto reading = follower.getMeterValue();

        if (! std::isfinite (reading) || reading < 0.0f || reading > 1.0f)
            ++outside;
    }

    done = true;
    audio.join();
    EXPECT_EQ (outside, 0);

    // A set-up at a new rate takes effect at the next reading.
    follower.setup (44100, 66.0, 1550.0, 0.5);
    EXPECT_NEAR (follower.getMeterValue(), 0.25f, 0.02f);
}
