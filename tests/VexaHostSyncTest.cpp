#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"

using namespace chain_testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// Runs blocks of silence with the transport playing from a PPQ position at
// 120 BPM; returns the output.
juce::AudioBuffer<float> playSilence (VexaProcessor& p, TestPlayHead& head, int numBlocks, double startPpq, bool playing = true)
{
    juce::AudioBuffer<float> out (2, numBlocks * blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        const auto seconds = static_cast<double> (b * blockSize) / rate;
        head.info.setIsPlaying (playing);
        head.info.setPpqPosition (startPpq + seconds * 2.0);
        head.info.setTimeInSeconds (seconds);
        block.clear();
        p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }

    return out;
}

// Sample positions where a click starts: a loud sample after a stretch of quiet.
std::vector<int> clickOnsets (const juce::AudioBuffer<float>& buffer)
{
    std::vector<int> onsets;
    int quiet = 1 << 20;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto level = std::abs (buffer.getSample (0, i));

        if (level > 0.01f && quiet > 2000)
            onsets.push_back (i);

        quiet = level < 0.001f ? quiet + 1 : 0;
    }

    return onsets;
}

struct HostSync : testing::Test
{
    HostSync()
    {
        p.setPlayHead (&head);
        head.info.setBpm (120.0);
        head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        setOn (p.outputLimiter, false);
    }

    void clicksOnEveryStep (bool synced, float rateValue)
    {
        setOn (p.sequencerEnable, true);
        setOn (p.sequencerSync, synced);
        p.sequencerRate->setValue (rateValue);
        setPlain (p.sequencerVolume, 1.0f);

        for (auto& step : p.pulseSequencer.sequencerSteps)
            step = 1;
    }

    VexaProcessor p;
    TestPlayHead head;
};
} // namespace

TEST_F (HostSync, TheSyncedTripRateFollowsTempoAndSignature)
{
    struct Case
    {
        const char* what;
        bool hasPosition;
        double bpm;
        int numerator, denominator;
        double expectedHz;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { "120 BPM 4/4",        true,  120.0, 4, 4, 1.5 },   // 1/3 bar per cycle, 2 s bars
        { "90 BPM 3/4",         true,  90.0,  3, 4, 1.5 },   // 2 s bars again
        { "no position",        false, 60.0,  7, 8, 1.5 },   // defaults: 120 BPM, 4/4
        { "tempo 0",            true,  0.0,   4, 4, 1.5 },
        { "tempo NaN",          true,  nan,   4, 4, 1.5 },
        { "signature 0/0",      true,  60.0,  0, 0, 0.75 },  // 4/4 at 60 BPM: 4 s bars
    };

    for (const auto& c : cases)
    {
        VexaProcessor q;
        TestPlayHead h;
        h.hasPosition = c.hasPosition;
        h.info.setBpm (c.bpm);
        h.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { c.numerator, c.denominator });
        q.setPlayHead (&h);
        q.tripSpeed->setValue (0.5f);
        prepare (q, rate, blockSize);

        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        juce::MidiBuffer midi;
        q.processBlock (block, midi);
        EXPECT_NEAR (q.tripLfo.rate, c.expectedHz, 1.0e-9) << c.what;
    }
}

TEST_F (HostSync, TheSyncedSequencerClicksOnTheHostsBeatGrid)
{
    clicksOnEveryStep (true, 0.64f); // 1/8 bar: at 120 BPM a step every 0.25 s, 12000 samples
    prepare (p, rate, blockSize);

    const auto out = playSilence (p, head, 120, 0.0);
    const auto onsets = clickOnsets (out);

    ASSERT_GE (onsets.size(), 5u);

    for (size_t k = 0; k < onsets.size(); ++k)
        EXPECT_NEAR (onsets[k], static_cast<int> (k) * 12000, 1) << "click " << k;

    EXPECT_EQ (p.pulseSequencer.samplesPerStep, 12000.0);
}

TEST_F (HostSync, TheHostPositionSetsTheStepAndItsPhase)
{
    clicksOnEveryStep (true, 0.64f);
    prepare (p, rate, blockSize);

    // PPQ 2.25 with 1/8 bar steps: position 4.5 steps, so step 4, half way through.
    head.info.setIsPlaying (true);
    head.info.setPpqPosition (2.25);
    juce::AudioBuffer<float> block (2, 1);
    block.clear();
    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    EXPECT_EQ (p.pulseSequencer.currentStep.load(), 4);
    // Entering the step from the host's position puts the counter one step back
    // (so the clock cannot step again in this block); one sample has run since.
    EXPECT_NEAR (p.pulseSequencer.sampleCounter, 0.5 * 12000.0 - 12000.0 + 1.0, 1.0e-6);
    EXPECT_EQ (p.pulseSequencer.pulsePosition, 1);
}

TEST_F (HostSync, PreRollHoldsTheLastStepSoTheDownbeatClicksOnTheFirst)
{
    clicksOnEveryStep (true, 0.64f);
    prepare (p, rate, blockSize);

    auto preRoll = playSilence (p, head, 1, -1.0);
    EXPECT_EQ (p.pulseSequencer.currentStep.load(), 7);

    const auto out = playSilence (p, head, 2, 0.0);
    const auto onsets = clickOnsets (out);
    ASSERT_FALSE (onsets.empty());
    EXPECT_EQ (onsets.front(), 0);
    EXPECT_EQ (p.pulseSequencer.currentStep.load(), 0);
}

TEST_F (HostSync, SyncTriggeredClicksWaitForTheTransport)
{
    clicksOnEveryStep (false, 1.0f); // free at 50 Hz: 960 samples a step
    setOn (p.sequencerTrigger, true); // "SYNC"
    prepare (p, rate, blockSize);

    const auto stopped = playSilence (p, head, 20, 0.0, false);
    EXPECT_EQ (rms (stopped, 0, 0, stopped.getNumSamples()), 0.0);
    EXPECT_EQ (p.pulseSequencer.currentStep.load(), 0);

    const auto playing = playSilence (p, head, 20, 0.0, true);
    EXPECT_GT (rms (playing, 0, 0, playing.getNumSamples()), 1.0e-3);
}

TEST_F (HostSync, AFreeSequenceRestartsAtItsFirstStepWhenTheTransportStarts)
{
    clicksOnEveryStep (false, 1.0f); // "FREE": runs while the host is stopped too
    prepare (p, rate, blockSize);

    playSilence (p, head, 7, 0.0, false);
    EXPECT_NE (p.pulseSequencer.currentStep.load(), 0);

    const auto started = playSilence (p, head, 1, 0.0, true);
    EXPECT_EQ (p.pulseSequencer.currentStep.load(), 0);
    EXPECT_GT (std::abs (started.getSample (0, 0)), 0.01f); // the first step clicks at once
}

TEST_F (HostSync, NonsenseFromTheHostNeverHangsOrPoisonsTheOutput)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double bpm;
        int numerator, denominator;
        double ppq, seconds;
    };

    const Case cases[] = {
        { 0.0, 4, 4, 1.0, 1.0 },     { -120.0, 4, 4, 1.0, 1.0 },  { nan, 4, 4, 1.0, 1.0 },
        { inf, 4, 4, 1.0, 1.0 },     { 1.0e300, 4, 4, 1.0, 1.0 }, { 120.0, 0, 4, 1.0, 1.0 },
        { 120.0, 4, 0, 1.0, 1.0 },   { 120.0, 0, 0, nan, nan },   { 120.0, 4, 4, inf, -inf },
        { 120.0, 4, 4, 1.0e300, 1.0e300 }, { 120.0, 4, 4, -1.0e300, -1.0e300 },
        { 1.0e-300, 4, 4, 3.0, 5.0 },
    };

    for (const auto& c : cases)
    {
        VexaProcessor q;
        TestPlayHead h;
        h.info.setBpm (c.bpm);
        h.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { c.numerator, c.denominator });
        h.info.setPpqPosition (c.ppq);
        h.info.setTimeInSeconds (c.seconds);
        h.info.setIsPlaying (true);
        q.setPlayHead (&h);

        setOn (q.sequencerEnable, true);
        setOn (q.sequencerSync, true);
        setOn (q.tripEnable, true);
        setPlain (q.tripNoise, 100.0f);
        setPlain (q.tripFreqShifter, 50.0f);
        setOn (q.freqShifter, true);

        for (auto& step : q.pulseSequencer.sequencerSteps)
            step = 1;

        prepare (q, rate, blockSize);

        auto buffer = sine (2, 8 * blockSize, 440.0, rate, 0.5f);
        processInBlocks (q, buffer, blockSize);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::abs (buffer.getSample (0, i)) <= 2.0f)
                << "bpm " << c.bpm << " sig " << c.numerator << "/" << c.denominator << " ppq " << c.ppq << ", sample " << i;

        const auto step = q.pulseSequencer.currentStep.load();
        EXPECT_TRUE (step >= 0 && step < 8) << step;
        EXPECT_TRUE (std::isfinite (q.tripLfo.rate));
    }
}

// A free-running pattern of length N plays N steps and starts again, cycle
// after cycle, and its step clock keeps the fraction of a sample that a free
// rate leaves: step k starts at the first sample at or after k steps' time, so
// nothing drifts however many steps have passed.
TEST_F (HostSync, TheFreeSequencerPlaysItsLengthOnAClockThatDoesNotDrift)
{
    for (const int length : { 1, 3, 5, 8 })
    {
        SCOPED_TRACE (length);

        setOn (p.sequencerEnable, true);
        setOn (p.sequencerSync, false);
        setOn (p.sequencerTrigger, false);
        p.sequencerRate->setValue (0.79f); // about 13.5 Hz: some 3550 samples a step
        setPlain (p.sequencerVolume, 1.0f);
        setIndex (p.sequencerLength, length - 1);

        // The first and the last step sound, so both the cycle's length and its
        // last step show in the clicks.
        for (int step = 0; step < 8; ++step)
            p.pulseSequencer.sequencerSteps[step] = (step == 0 || step == length - 1) ? 1 : 0;

        prepare (p, rate, blockSize);

        // The transport stays stopped: the free sequence runs on its own clock.
        const auto out = playSilence (p, head, 160, 0.0, false);
        const auto onsets = clickOnsets (out);

        const auto samplesPerStep = p.pulseSequencer.samplesPerStep;
        const auto fraction = samplesPerStep - std::floor (samplesPerStep);
        ASSERT_TRUE (fraction > 0.1 && fraction < 0.9) << samplesPerStep << " would not show a drift";
        EXPECT_EQ (p.pulseSequencer.length, length);

        std::vector<int> expected;

        for (int k = 0; std::ceil (k * samplesPerStep) < out.getNumSamples(); ++k)
        {
            const auto step = k % length;

            if (step == 0 || step == length - 1)
                expected.push_back (static_cast<int> (std::ceil (k * samplesPerStep)));
        }

        ASSERT_GE (expected.size(), 4u);
        ASSERT_GE (static_cast<double> (out.getNumSamples()), 2.0 * length * samplesPerStep) << "two whole cycles";
        ASSERT_EQ (onsets.size(), expected.size());

        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR (onsets[i], expected[i], 1) << "click " << i;
    }
}
