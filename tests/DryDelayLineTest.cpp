#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/dsp/DryDelayLine.h"

namespace
{
// Runs n samples whose values count up from `first` (left) and down (right)
// and returns, per sample, the delay the output shows.
std::vector<int> observedDelays (DryDelayLine& line, int numSamples, float first)
{
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        left[(size_t) i] = first + (float) i;
        right[(size_t) i] = -(first + (float) i);
    }

    line.process (left.data(), right.data(), numSamples);

    std::vector<int> delays;

    for (int i = 0; i < numSamples; ++i)
    {
        EXPECT_EQ (right[(size_t) i], -left[(size_t) i]) << i;
        delays.push_back ((int) (first + (float) i - left[(size_t) i]));
    }

    return delays;
}
} // namespace

TEST (DryDelayLine, WithoutLatencySamplesPassUnchanged)
{
    DryDelayLine line;

    for (const auto delay : observedDelays (line, 1000, 1.0f))
        ASSERT_EQ (delay, 0);
}

TEST (DryDelayLine, LatencyGlidesInWholeSamplesOver441Samples)
{
    DryDelayLine line;
    line.setLatency (3);

    const auto delays = observedDelays (line, 600, 1000.0f);

    // The glide from 0.01 to 3 crosses 1 and 2 about a third and two thirds of
    // the way; truncation gives whole-sample delays in between.
    std::set<int> seen;

    for (size_t n = 0; n < delays.size(); ++n)
    {
        seen.insert (delays[n]);
        const auto glide = n < 440 ? 0.01 + (double) (n + 1) * 2.99 / 441.0 : 3.0;

        if (std::abs (glide - std::round (glide)) > 1e-4)
        {
            EXPECT_EQ (delays[n], (int) glide) << "sample " << n;
        }

        if (n > 0)
        {
            EXPECT_GE (delays[n], delays[n - 1]) << "sample " << n;
        }
    }

    EXPECT_EQ (seen, (std::set<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (delays[439], 2);
    EXPECT_EQ (delays[440], 3);

    // Back to no latency glides down the same way: the first step already drops
    // below 3 and truncates to 2.
    line.setLatency (0);
    const auto back = observedDelays (line, 600, 1600.0f);
    EXPECT_EQ (back.front(), 2);
    EXPECT_EQ (back[145], 2);
    EXPECT_EQ (back[147], 1);
    EXPECT_EQ (back.back(), 0);
}

TEST (DryDelayLine, AbsurdLatenciesStayInsideTheBuffer)
{
    for (const int latency : { -5, 200000, 2147483647 })
    {
        DryDelayLine line;
        line.setLatency (latency);
        const auto delays = observedDelays (line, 1000, 1.0f);

        for (const auto delay : delays)
        {
            ASSERT_GE (delay, 0) << latency;
            ASSERT_LE (delay, DryDelayLine::mask) << latency;
        }
    }
}

// The write position must stay inside the buffer however long the line runs
// (a position counted down for ever leaves it after one trip round the buffer
// and overflows after 2^31 samples), and the delay must hold across each wrap.
TEST (DryDelayLine, WritePositionStaysInsideTheBufferAcrossWraps)
{
    DryDelayLine line;
    line.setLatency (5);

    std::vector<float> left (1000), right (1000);
    float next = 1.0f;

    for (int block = 0; block < 4 * DryDelayLine::length / 1000; ++block)
    {
        for (size_t i = 0; i < left.size(); ++i, next += 1.0f)
        {
            left[i] = next;
            right[i] = -next;
        }

        line.process (left.data(), right.data(), (int) left.size());
        ASSERT_GE (line.writeIndex, 0);
        ASSERT_LE (line.writeIndex, DryDelayLine::mask);

        if (block > 0)
        {
            // Counting samples exactly up to 2^24 in float; this stays below.
            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_EQ (left[i], next - (float) (left.size() - i) - 5.0f) << "block " << block << ", sample " << i;
                ASSERT_EQ (right[i], -left[i]);
            }
        }
    }
}

// A settled line starts exactly that late, over silence, whatever it held and
// wherever its write position stands (also just below the wrap of the buffer).
TEST (DryDelayLine, SettlingStartsAtTheLatencyOverSilence)
{
    for (const auto played : { 0, 700, DryDelayLine::length - 2 })
    {
        for (const auto latency : { 0, 1, 7, 441 })
        {
            DryDelayLine line;
            line.setLatency (latency == 0 ? 5 : latency - 1);

            std::vector<float> old ((size_t) juce::jmax (1, played), 0.75f), oldRight = old;
            line.process (old.data(), oldRight.data(), played);

            line.settle (latency);
            std::vector<float> left (1000), right (1000);

            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = 1.0f + (float) i;

            line.process (left.data(), right.data(), (int) left.size());

            for (int i = 0; i < (int) left.size(); ++i)
            {
                const auto expected = i < latency ? 0.0f : 1.0f + (float) (i - latency);
                ASSERT_EQ (left[(size_t) i], expected) << played << " played, latency " << latency << ", sample " << i;
                ASSERT_EQ (right[(size_t) i], expected) << played << " played, latency " << latency << ", sample " << i;
            }
        }
    }
}
