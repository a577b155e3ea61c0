#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ChainTestHelpers.h"
#include "bench/ChainConfigurations.h"

using namespace chain_testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

void randomiseParameters (VexaProcessor& p, juce::Random& random)
{
    for (auto* parameter : p.getParameters())
        if (parameter != p.oversampling && parameter != p.bypass)
            parameter->setValue (random.nextFloat());

    for (auto& step : p.pulseSequencer.sequencerSteps)
        step = random.nextBool() ? 1 : 0;
}

void randomisePosition (TestPlayHead& head, juce::Random& random)
{
    const double nonsense[] = { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 1.0e300 };
    const auto pick = [&] (double sane) { return random.nextInt (6) == 0 ? nonsense[random.nextInt (5)] : sane; };

    head.hasPosition = random.nextInt (8) != 0;
    head.info.setBpm (pick (60.0 + 120.0 * random.nextDouble()));
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { random.nextInt (8), random.nextInt (17) });
    head.info.setPpqPosition (pick (-2.0 + 100.0 * random.nextDouble()));
    head.info.setTimeInSeconds (pick (50.0 * random.nextDouble()));
    head.info.setIsPlaying (random.nextBool());
}

void expectSaneOutput (const juce::AudioBuffer<float>& buffer, int numSamples, const char* what)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = buffer.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (x)) << what << ": channel " << ch << ", sample " << i;
            ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << what << ": channel " << ch << ", sample " << i;
            // Two at most from the chain, times the largest output gain of 4,
            // plus what the crossfade and the oversampler's filters add.
            ASSERT_LE (std::abs (x), 20.0f) << what << ": channel " << ch << ", sample " << i;
        }
    }
}

// Samples a host or a file can hand in that no signal holds: finite ones far
// beyond any level (a float file can hold them), non-finite ones, and one
// below the normal range.
struct BadSample
{
    const char* name;
    float value;
};

const BadSample badSamples[] = {
    { "+3e38", 3.0e38f },
    { "-3e38", -3.0e38f },
    { "+FLT_MAX", std::numeric_limits<float>::max() },
    { "-FLT_MAX", -std::numeric_limits<float>::max() },
    { "NaN", std::numeric_limits<float>::quiet_NaN() },
    { "+inf", std::numeric_limits<float>::infinity() },
    { "-inf", -std::numeric_limits<float>::infinity() },
    { "denormal", 1.0e-40f },
};

// Every stage working, each switch on and each control that drives the
// signal harder at its top: the input gain, feedback, the line's resonances.
void everyStageAtItsHottest (VexaProcessor& p)
{
    chain_configurations::everyStageOn (p);

    for (auto* momentary : { p.phaseHit, p.ampHit, p.dropOut, p.easterEgg })
        setOn (momentary, true);

    for (auto* hottest : { p.input, p.output, p.feedback, p.lineSelectorHpQ, p.lineSelectorLpQ, p.sequencerVolume })
        hottest->setValue (1.0f);
}

constexpr int badSignalBlocks = 24;
// The bad value, its mirror image and the value again, in both channels of a
// -12 dBFS sine, in the third block.
constexpr int firstBadFrame = 2 * blockSize + 300;
constexpr int lastBadFrame = firstBadFrame + 2;

juce::AudioBuffer<float> renderBadSignal (bool everyStage, int oversampling, const BadSample* bad)
{
    VexaProcessor p;
    p.pulseSequencer.random.setSeed (11);
    p.tripLfo.sampleAndHold.random.setSeed (12);
    p.driftLfo.sampleAndHold.random.setSeed (13);
    p.easterEggLfo.sampleAndHold.random.setSeed (14);

    if (everyStage)
        everyStageAtItsHottest (p);

    setIndex (p.oversampling, oversampling);
    prepare (p, rate, blockSize);

    auto buffer = sine (2, badSignalBlocks * blockSize, 441.0, rate, 0.25f);

    if (bad != nullptr)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            buffer.setSample (ch, firstBadFrame, bad->value);
            buffer.setSample (ch, firstBadFrame + 1, -bad->value);
            buffer.setSample (ch, lastBadFrame, bad->value);
        }
    }

    processInBlocks (p, buffer, blockSize);
    return buffer;
}
} // namespace

TEST (VexaRealtime, BlocksAllocateNothingAcrossChangesSwitchesAndBypass)
{
    VexaProcessor p;
    TestPlayHead head;
    p.setPlayHead (&head);
    prepare (p, rate, blockSize);

    juce::Random random (7);
    auto buffer = sine (2, blockSize, 440.0, rate, 0.5f);
    auto longBuffer = sine (2, 3 * blockSize + 100, 440.0, rate, 0.5f); // processed in pieces
    juce::MidiBuffer midi;

    for (int b = 0; b < 240; ++b)
    {
        // The host's and the editor's side: not the audio thread, not counted.
        if (b % 10 == 0)
            randomiseParameters (p, random);
        if (b % 20 == 5)
            setIndex (p.oversampling, (b / 20) % 3);
        if (b % 30 == 15)
            setOn (p.bypass, (b / 30) % 2 == 1);
        randomisePosition (head, random);

        const auto usedBefore = p.oversamplingIndex.load();

        // The host's own bypass, on for a stretch of blocks now and then.
        const auto hostBypasses = b % 40 >= 32;

        testing_helpers::ScopedAllocationCounter counter;
        auto& block = b % 7 == 3 ? longBuffer : buffer;

        if (hostBypasses)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        ASSERT_EQ (counter.getAllocations(), 0) << "block " << b << ", oversampler " << usedBefore << " -> " << p.oversamplingIndex.load();
        ASSERT_EQ (counter.getDeallocations(), 0) << "block " << b;
    }
}

TEST (VexaRealtime, MonoBlocksAllocateNothing)
{
    VexaProcessor p;
    auto layout = p.getBusesLayout();
    layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (p.setBusesLayout (layout));
    setOn (p.freqShifter, true);
    setIndex (p.oversampling, 1);
    prepare (p, rate, blockSize);

    auto buffer = sine (2, 2 * blockSize + 7, 440.0, rate, 0.5f);
    buffer.clear (1, 0, buffer.getNumSamples());
    juce::MidiBuffer midi;

    for (int b = 0; b < 20; ++b)
    {
        testing_helpers::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        ASSERT_EQ (counter.getAllocations() + counter.getDeallocations(), 0) << "block " << b;
    }
}

TEST (VexaRealtime, AnOversamplingSwitchReportsTheNewLatencyAndClearsTheChain)
{
    VexaProcessor p;
    setOn (p.outputLimiter, false);
    setPlain (p.output, 0.5f);
    prepare (p, rate, blockSize);
    ASSERT_EQ (p.getLatencySamples(), 0);

    juce::MidiBuffer midi;
    auto buffer = sine (2, blockSize, 440.0, rate, 0.5f);
    p.processBlock (buffer, midi);

    setPlain (p.output, 2.0f);
    setIndex (p.oversampling, 1);

    // The host's buffer is made before counting: only the block may not allocate.
    juce::AudioBuffer<float> constant (2, blockSize);
    testing_helpers::fillConstant (constant, 0.25f);

    {
        testing_helpers::ScopedAllocationCounter counter;
        p.processBlock (constant, midi);
        EXPECT_EQ (counter.getAllocations(), 0);

        // Ramps settled by the re-preparation: the new output gain holds from the
        // first sample on, once the freshly cleared oversampler has filled.
        EXPECT_NEAR (constant.getSample (0, blockSize - 1), 0.5f, 1.0e-3f);
    }

    EXPECT_EQ (p.oversamplingIndex.load(), 1);
    EXPECT_EQ (p.getLatencySamples(), static_cast<int> (std::lrint (p.oversamplers[1]->getLatencyInSamples())));
    EXPECT_GT (p.getLatencySamples(), 0);
}

TEST (VexaRealtime, RandomSettingsAndBlockSizesGiveFiniteBoundedOutput)
{
    const SharedStoreKeeper keeper;
    juce::Random random (2024);

    for (int round = 0; round < 24; ++round)
    {
        VexaProcessor p;
        TestPlayHead head;
        p.setPlayHead (&head);
        randomiseParameters (p, random);
        setIndex (p.oversampling, random.nextInt (3));
        prepare (p, random.nextBool() ? 44100.0 : 96000.0, blockSize);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 4096);

        for (int b = 0; b < 12; ++b)
        {
            const auto n = 1 + random.nextInt (4096);
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);

            if (random.nextInt (4) == 0)
                randomiseParameters (p, random);
            if (random.nextInt (6) == 0)
                setIndex (p.oversampling, random.nextInt (3));
            if (random.nextInt (6) == 0)
                setOn (p.bypass, random.nextBool());
            randomisePosition (head, random);

            p.processBlock (buffer, midi);
            expectSaneOutput (buffer, n, "random settings");

            if (HasFatalFailure())
                return;
        }
    }
}

TEST (VexaRealtime, NonFiniteInputNeitherEscapesNorPoisonsLaterBlocks)
{
    VexaProcessor p;
    setPlain (p.feedback, 1.0f);
    setOn (p.freqShifter, true);
    setIndex (p.lineSelector, 2);
    setPlain (p.mix, 0.5f);
    prepare (p, rate, blockSize);

    juce::MidiBuffer midi;
    auto poisoned = sine (2, blockSize, 440.0, rate, 0.5f);
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    poisoned.setSample (1, 20, std::numeric_limits<float>::infinity());
    poisoned.setSample (0, 30, -std::numeric_limits<float>::infinity());
    p.processBlock (poisoned, midi);
    expectSaneOutput (poisoned, blockSize, "poisoned block");

    for (int b = 0; b < 10; ++b)
    {
        auto clean = sine (2, blockSize, 440.0, rate, 0.5f);
        p.processBlock (clean, midi);
        expectSaneOutput (clean, blockSize, "later block");
        EXPECT_GT (rms (clean, 0, 0, blockSize), 0.05) << "block " << b;
    }
}

// Whatever a host hands in, no state of the chain turns non-finite: from the
// bad samples on, every stage on or off, the output stays finite and within
// what the chain can give, and once the echoes of that transient have died
// away it is as loud as without them.
TEST (VexaRealtime, NoSampleAHostHandsInLeavesAnyStateNonFinite)
{
    const SharedStoreKeeper keeper;

    for (const auto everyStage : { false, true })
    {
        for (const auto oversampling : { 0, 1 })
        {
            const auto clean = renderBadSignal (everyStage, oversampling, nullptr);
            const auto lateStart = (badSignalBlocks - 4) * blockSize;

            for (const auto& bad : badSamples)
            {
                const auto output = renderBadSignal (everyStage, oversampling, &bad);
                const auto what = juce::String (bad.name) + (everyStage ? ", every stage" : ", defaults")
                                  + (oversampling == 0 ? ", OFF" : ", 2X");

                juce::AudioBuffer<float> afterBad (2, output.getNumSamples() - firstBadFrame);

                for (int ch = 0; ch < 2; ++ch)
                    afterBad.copyFrom (ch, 0, output, ch, firstBadFrame, afterBad.getNumSamples());

                expectSaneOutput (afterBad, afterBad.getNumSamples(), what.toRawUTF8());

                if (testing::Test::HasFatalFailure())
                    return;

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto expected = rms (clean, ch, lateStart, 4 * blockSize);
                    EXPECT_NEAR (rms (output, ch, lateStart, 4 * blockSize), expected, 0.03 * expected) << what << ", channel " << ch;
                }
            }
        }
    }
}

// With every stage off, the chain is back to what it gives without the bad
// samples within a block of them, with or without the oversampler.
TEST (VexaRealtime, ASineComesBackWithinABlockOfBadSamples)
{
    const SharedStoreKeeper keeper;

    for (const auto oversampling : { 0, 1 })
    {
        const auto clean = renderBadSignal (false, oversampling, nullptr);

        for (const auto& bad : badSamples)
        {
            const auto output = renderBadSignal (false, oversampling, &bad);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = lastBadFrame + 1 + blockSize; i < output.getNumSamples(); ++i)
                    ASSERT_NEAR (output.getSample (ch, i), clean.getSample (ch, i), 1.0e-5f)
                        << bad.name << ", oversampling " << oversampling << ", channel " << ch << ", sample " << i;
        }
    }
}
