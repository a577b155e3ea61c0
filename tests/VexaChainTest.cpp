#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ChainTestHelpers.h"

using namespace chain_testing;

namespace
{
// A processor with a steerable transport, prepared at 48 kHz in 512-sample blocks.
struct Chain : testing::Test
{
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    Chain()
    {
        p.setPlayHead (&playHead);
        playHead.info.setBpm (120.0);
        playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    }

    void prepareDefault() { prepare (p, rate, blockSize); }

    static constexpr double shifterInput = 1500.0;
    static constexpr float shifterHz = 375.0f;

    // A sine of shifterInput Hz and amplitude 0.25 through a processor of its
    // own with only the shifter on, shifterHz up or down, Trip off.
    static juce::AudioBuffer<float> shiftedSine (int oversampling, bool up, int numBlocks)
    {
        VexaProcessor q;
        setIndex (q.oversampling, oversampling);
        setOn (q.tripEnable, false);
        setOn (q.freqShifter, true);
        setOn (q.freqShifterDirection, up);
        setPlain (q.freqShifterHz, shifterHz);
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        auto buffer = sine (2, numBlocks * blockSize, shifterInput, rate, 0.25f);
        processInBlocks (q, buffer, blockSize);
        return buffer;
    }

    VexaProcessor p;
    TestPlayHead playHead;
};

// Levels of a constant input that the chain leaves constant (every stage off).
juce::AudioBuffer<float> levels (const std::vector<float>& values, int repeat)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (values.size()) * repeat);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, values[static_cast<size_t> (i / repeat)] * (ch == 0 ? 1.0f : -1.0f));

    return buffer;
}

// The frequency of the strongest partial in a stretch of a channel: the peak of
// its Hann-windowed spectrum, zero-padded to bins of 0.37 Hz at 48 kHz and
// placed between them by a parabola through the log magnitudes around it.
double strongestFrequency (const juce::AudioBuffer<float>& buffer, int channel, int start, int count, double rate)
{
    juce::dsp::FFT fft (17);
    const auto size = fft.getSize();
    jassert (count <= size);
    std::vector<float> data (2 * static_cast<size_t> (size), 0.0f);

    for (int i = 0; i < count; ++i)
        data[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / count))
                                        * buffer.getSample (channel, start + i);

    fft.performFrequencyOnlyForwardTransform (data.data());

    auto peak = 1;

    for (int k = 2; k < size / 2 - 1; ++k)
        if (data[static_cast<size_t> (k)] > data[static_cast<size_t> (peak)])
            peak = k;

    const auto logMagnitude = [&data] (int k) { return std::log (static_cast<double> (data[static_cast<size_t> (k)])); };
    const auto below = logMagnitude (peak - 1), at = logMagnitude (peak), above = logMagnitude (peak + 1);
    const auto offset = 0.5 * (below - above) / (below - 2.0 * at + above);
    return (peak + offset) * rate / size;
}
} // namespace

TEST_F (Chain, DefaultsShapeEverySampleWithTheLimiterOnly)
{
    prepareDefault();

    const std::vector<float> values { 0.0f, 0.1f, -0.3f, 0.5f, 0.9f, -1.0f, 1.7f, -3.0f };
    auto buffer = levels (values, blockSize);
    processInBlocks (p, buffer, blockSize);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = values[static_cast<size_t> (i / blockSize)];
        ASSERT_NEAR (buffer.getSample (0, i), std::tanh (1.125f * x), 1.0e-6f) << "sample " << i;
        ASSERT_NEAR (buffer.getSample (1, i), std::tanh (-1.125f * x), 1.0e-6f) << "sample " << i;
    }
}

TEST_F (Chain, WithoutTheLimiterTheOutputIsClampedToTwo)
{
    setOn (p.outputLimiter, false);
    prepareDefault();

    const std::vector<float> values { 0.25f, -1.5f, 1.99f, 2.5f, -7.0f };
    auto buffer = levels (values, blockSize);
    processInBlocks (p, buffer, blockSize);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto x = values[static_cast<size_t> (i / blockSize)];
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), juce::jlimit (-2.0f, 2.0f, x)) << "sample " << i;
    }
}

TEST_F (Chain, PreparationFallsBackOnNonsenseAndSettlesEveryRamp)
{
    setPlain (p.output, 0.25f);
    setPlain (p.mix, 1.0f);
    setOn (p.outputLimiter, false);
    prepare (p, 0.0, 0);

    EXPECT_EQ (p.currentSampleRate, 44100.0);
    EXPECT_EQ (p.currentBlockSize, 256);
    EXPECT_EQ (p.presetFade.getNextValue(), 1.0f);

    // The first block already uses the output gain the control holds.
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 256);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), 0.25f, 1.0e-6f) << "sample " << i;
}

// Hosts and validators prepare at rates far below audio rates, where some of the
// chain's fixed corners lie above Nyquist: no filter design may be asked for one
// (a JUCE assertion fails the test), and the output stays finite.
TEST_F (Chain, PreparationAtVeryLowRatesKeepsEveryCornerBelowNyquist)
{
    for (auto sampleRate : { 1234.5678, 400.0, 50.0, 8.0 })
    {
        for (int choice : { 0, 1 })
        {
            VexaProcessor q;
            setIndex (q.oversampling, choice);
            setOn (q.harmonic2ndBypass, true);
            setPlain (q.harmonic2nd, 1.0f);
            setOn (q.harmonic3rdBypass, true);
            setPlain (q.harmonic3rd, 1.0f);
            setPlain (q.noise, 1.0f);
            setPlain (q.feedback, 0.5f);
            setOn (q.outputLimiter, false);
            prepare (q, sampleRate, 64);

            auto buffer = sine (2, 256, sampleRate / 5.0, sampleRate, 0.5f);
            processInBlocks (q, buffer, 64);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)))
                    << sampleRate << " Hz, choice " << choice << ", sample " << i;
        }
    }
}

TEST_F (Chain, ControlsReachTheirCoefficients)
{
    setIndex (p.lineSelector, 3);              // C
    setPlain (p.lineSelectorWidth, 0.5f);
    p.sequencerRate->setValue (0.0f);           // free: 0.1 Hz
    p.tripSpeed->setValue (0.0f);               // free: 0.01 Hz
    setOn (p.tripSync, false);
    setIndex (p.sequencerLength, 7);            // "8"
    setIndex (p.oversampling, 2);               // "4x" runs the 2x oversampler
    setOn (p.bypass, false);                    // off means bypassed
    prepare (p, 44100.0, 256);

    EXPECT_EQ (p.oversamplingIndex.load(), 1);
    EXPECT_EQ (p.oversamplingFactor, 2);
    const auto fs = 88200.0;

    EXPECT_FLOAT_EQ (p.selectorHighPass.cutoff, 1331.0f);
    EXPECT_FLOAT_EQ (p.selectorLowPass.cutoff, 10942.5f);
    EXPECT_NEAR (p.pulseSequencer.samplesPerStep, 10.0 * fs, 0.1);
    EXPECT_EQ (p.pulseSequencer.length, 8);
    EXPECT_NEAR (p.tripLfo.rate, 0.01, 1.0e-9);
    EXPECT_TRUE (p.bypassed);
    EXPECT_DOUBLE_EQ (p.phaseIncrementBase.load(), juce::MathConstants<double>::twoPi / fs);
}

TEST_F (Chain, LatencyFollowsTheOversamplerAtEveryRate)
{
    for (auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int choice : { 0, 1, 2 })
        {
            VexaProcessor q;
            setIndex (q.oversampling, choice);
            prepare (q, sampleRate, 256);

            const auto expected = choice == 0 ? 0 : static_cast<int> (std::lrint (q.oversamplers[1]->getLatencyInSamples()));
            EXPECT_EQ (q.getLatencySamples(), expected) << sampleRate << " Hz, choice " << choice;

            if (choice > 0)
            {
                EXPECT_GT (expected, 0);
            }
        }
    }
}

TEST_F (Chain, MixZeroGivesTheDryInputDelayedByTheReportedLatencyWhateverTheOutput)
{
    for (int choice : { 0, 1 })
    {
        VexaProcessor q;
        setIndex (q.oversampling, choice);
        setPlain (q.mix, 0.0f);
        setPlain (q.output, 3.0f);
        setOn (q.jitter, true);
        prepare (q, rate, blockSize);
        const auto latency = q.getLatencySamples();

        auto input = sine (2, 8 * blockSize, 1234.5, rate, 0.7f);
        auto output = input;
        processInBlocks (q, output, blockSize);

        // From the first sample: silence for the latency, then the input.
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (0, i), i < latency ? 0.0f : input.getSample (0, i - latency))
                << "choice " << choice << ", sample " << i;
    }
}

TEST_F (Chain, TheWetSignalIsAlignedWithTheDelayedDryCopy)
{
    // With every stage off the wet path is the oversampler alone: at "Mix" 50 %
    // a tone adds up with its dry copy instead of cancelling against it.
    setIndex (p.oversampling, 1);
    setPlain (p.mix, 0.5f);
    setOn (p.outputLimiter, false);
    prepareDefault();

    const auto frequency = 3000.0;
    auto buffer = sine (2, 16 * blockSize, frequency, rate, 0.5f);
    processInBlocks (p, buffer, blockSize);

    const auto amplitude = toneAmplitude (buffer, 0, 4 * blockSize, 8 * blockSize, frequency, rate);
    EXPECT_NEAR (amplitude, 0.5, 0.01);
}

TEST_F (Chain, TheFrequencyShifterMovesAToneByTheSetFrequency)
{
    for (bool up : { true, false })
    {
        const auto buffer = shiftedSine (0, up, 24);
        const auto input = shifterInput;
        const auto shifted = up ? input + shifterHz : input - shifterHz;
        const auto mirror = up ? input - shifterHz : input + shifterHz;
        const auto start = 4 * blockSize, count = 16 * blockSize;

        for (int ch = 0; ch < 2; ++ch)
        {
            // The shifter's soft limit takes A^3/4 off the fundamental of a sine of amplitude A.
            EXPECT_NEAR (toneAmplitude (buffer, ch, start, count, shifted, rate), 0.25 - 0.25 * 0.25 * 0.25 / 4.0, 0.002) << "up " << up;
            EXPECT_LT (toneAmplitude (buffer, ch, start, count, input, rate), 0.0025) << "up " << up;
            EXPECT_LT (toneAmplitude (buffer, ch, start, count, mirror, rate), 0.0025) << "up " << up;
        }
    }
}

// With Trip off the shifter's step is the one worked out when the controls
// change, and it has to be per processing sample: oversampled, the stage runs
// at twice the host's rate, and a step per host sample would shift twice as far.
TEST_F (Chain, TheShiftInHertzIsTheSetFrequencyAtEveryOversampling)
{
    struct Case
    {
        int oversampling;
        bool up;
    };

    const Case cases[] = { { 0, true }, { 0, false }, { 1, true }, { 1, false }, { 2, true }, { 2, false } };

    for (const auto& c : cases)
    {
        const auto buffer = shiftedSine (c.oversampling, c.up, 40);
        const auto expected = c.up ? shifterInput + shifterHz : shifterInput - shifterHz;

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (strongestFrequency (buffer, ch, 4 * blockSize, 32 * blockSize, rate), expected, 0.01)
                << "oversampling choice " << c.oversampling << (c.up ? ", up" : ", down") << ", channel " << ch;
    }
}

TEST_F (Chain, TheLineSelectorKeepsOnlyItsBand)
{
    // Line D at full width: high-pass 3329 Hz, low-pass 6040 Hz, each with a
    // resonance of 0.5 (Q 1). The expected gains are the analogue responses
    // through the bilinear map that the filters implement.
    const auto response = [] (double f)
    {
        const auto warp = [] (double hz) { return std::tan (juce::MathConstants<double>::pi * hz / rate); };
        const std::complex<double> sHigh (0.0, warp (f) / warp (3329.0));
        const std::complex<double> sLow (0.0, warp (f) / warp (6040.0));
        const auto highPass = sHigh * sHigh / (sHigh * sHigh + sHigh + 1.0);
        const auto lowPass = 1.0 / (sLow * sLow + sLow + 1.0);
        return std::abs (highPass * lowPass);
    };

    for (auto frequency : { 200.0, 1000.0, 4500.0, 15000.0 })
    {
        VexaProcessor q;
        setIndex (q.lineSelector, 4);
        setPlain (q.lineSelectorWidth, 1.0f);
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        auto buffer = sine (2, 16 * blockSize, frequency, rate, 0.1f);
        processInBlocks (q, buffer, blockSize);

        const auto gain = toneAmplitude (buffer, 0, 8 * blockSize, 8 * blockSize, frequency, rate) / 0.1;
        EXPECT_NEAR (juce::Decibels::gainToDecibels (gain), juce::Decibels::gainToDecibels (response (frequency)), 0.25)
            << frequency << " Hz";
    }

    EXPECT_LT (response (200.0), 0.01);
    EXPECT_GT (response (4500.0), 1.0);
}

TEST_F (Chain, NoiseKeepsItsLevelWhenTwoTimesOversamplingHalvesItsBand)
{
    // Full noise is white with values in -1..1 (RMS 1/sqrt 3). At "2X" the
    // oversampler drops half its band, and the trim of 1.412538 gives the level
    // back; "4x" runs the same oversampler without the trim.
    const double expected[] = { 1.0 / std::sqrt (3.0), 1.0 / std::sqrt (3.0), 1.0 / std::sqrt (6.0) };

    for (int choice : { 0, 1, 2 })
    {
        VexaProcessor q;
        setIndex (q.oversampling, choice);
        setPlain (q.noise, 1.0f);
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        juce::AudioBuffer<float> buffer (2, 40 * blockSize);
        buffer.clear();
        processInBlocks (q, buffer, blockSize);

        EXPECT_NEAR (rms (buffer, 0, 4 * blockSize, 36 * blockSize), expected[choice], 0.02) << "choice " << choice;
        // The same noise on both channels.
        EXPECT_EQ (buffer.getSample (0, 10000), buffer.getSample (1, 10000));
    }
}

TEST_F (Chain, FeedbackLeavesATailAfterAnImpulse)
{
    const auto tailEnergy = [] (float feedback)
    {
        VexaProcessor q;
        setPlain (q.feedback, feedback);
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        juce::AudioBuffer<float> buffer (2, 8 * blockSize);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        processInBlocks (q, buffer, blockSize);
        return rms (buffer, 0, 10, 4 * blockSize);
    };

    EXPECT_EQ (tailEnergy (0.0f), 0.0);
    EXPECT_GT (tailEnergy (1.0f), 1.0e-3);
}

TEST_F (Chain, TripModulationMovesTheNoiseAndItsDisplay)
{
    setOn (p.tripEnable, true);
    setOn (p.tripSync, false);
    p.tripSpeed->setValue (1.0f);               // 50 Hz
    setPlain (p.tripNoise, 100.0f);
    setOn (p.outputLimiter, false);
    prepareDefault();

    juce::AudioBuffer<float> buffer (2, 20 * blockSize);
    buffer.clear();
    processInBlocks (p, buffer, blockSize);

    // "Noise" stays at 0: only Trip can make it sound.
    EXPECT_GT (rms (buffer, 0, 10 * blockSize, 10 * blockSize), 0.01);
    const auto shown = p.modulatedNoise.load();
    EXPECT_GE (shown, 0.0f);
    EXPECT_LE (shown, 1.0f);
    EXPECT_NE (shown, 0.5f);
}

TEST_F (Chain, MonoInputIsProcessedAsAStereoPair)
{
    // Reference: the same mono signal on both channels of a stereo processor.
    VexaProcessor reference;
    setOn (reference.freqShifter, true);
    setPlain (reference.freqShifterHz, 200.0f);
    prepare (reference, rate, blockSize);
    auto stereo = sine (2, 4 * blockSize, 440.0, rate, 0.5f);
    processInBlocks (reference, stereo, blockSize);

    for (int outs : { 1, 2 })
    {
        VexaProcessor q;
        auto layout = q.getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
        layout.getChannelSet (false, 0) = outs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        ASSERT_TRUE (q.setBusesLayout (layout));
        setOn (q.freqShifter, true);
        setPlain (q.freqShifterHz, 200.0f);
        prepare (q, rate, blockSize);

        auto buffer = sine (outs, 4 * blockSize, 440.0, rate, 0.5f);

        if (outs == 2)
            buffer.clear (1, 0, buffer.getNumSamples()); // what a host leaves in an output-only channel

        processInBlocks (q, buffer, blockSize);

        for (int ch = 0; ch < outs; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), stereo.getSample (ch, i)) << outs << " outputs, channel " << ch << ", sample " << i;
    }
}

namespace
{
// The two bypass switches: the plug-in's own "Bypass", and the host's, which
// has the processor's processBlockBypassed called instead of processBlock
// while it is on.
struct BypassSwitch
{
    const char* name;
    bool viaHost;
};

const BypassSwitch bypassSwitches[] = { { "own Bypass", false }, { "host's bypass", true } };

// Processes one block with the bypass of one of the two switches on or off.
struct BypassedProcessing
{
    VexaProcessor& p;
    BypassSwitch bypassSwitch;
    bool hostBypasses = false;

    void setBypassed (bool shouldBypass)
    {
        if (bypassSwitch.viaHost)
            hostBypasses = shouldBypass;
        else
            setOn (p.bypass, ! shouldBypass); // "Bypass" on means processing
    }

    void process (juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;

        if (hostBypasses)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);
    }
};
} // namespace

TEST_F (Chain, BypassCrossfadesFromProcessedToDryAndBack)
{
    for (const auto& bypassSwitch : bypassSwitches)
    {
        VexaProcessor q;
        setPlain (q.output, 0.5f);
        setOn (q.outputLimiter, false);
        prepare (q, 44100.0, 100);
        BypassedProcessing processing { q, bypassSwitch };

        const auto fadeLength = 882; // 20 ms at 44.1 kHz
        juce::AudioBuffer<float> buffer (2, 40 * 100);
        testing_helpers::fillConstant (buffer, 0.8f);
        const auto step = 1.0f / 882.0f;

        // Bypass on from sample 1000, off again from sample 2500 (block starts).
        juce::AudioBuffer<float> block (2, 100);

        for (int start = 0; start < buffer.getNumSamples(); start += 100)
        {
            if (start == 1000)
                processing.setBypassed (true);
            if (start == 2500)
                processing.setBypassed (false);

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, buffer, ch, start, 100);

            processing.process (block);

            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom (ch, start, block, ch, 0, 100);
        }

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            float expected = 0.4f; // processed: half gain

            if (i >= 1000 && i < 2500)
            {
                const auto k = static_cast<float> (i - 1000);
                expected = i < 1000 + fadeLength ? 0.4f * (1.0f - k * step) + 0.8f * (k * step) : 0.8f;
            }
            else if (i >= 2500)
            {
                const auto k = static_cast<float> (i - 2500);
                expected = i < 2500 + fadeLength ? 0.4f * (k * step) + 0.8f * (1.0f - k * step) : 0.4f;
            }

            ASSERT_NEAR (buffer.getSample (0, i), expected, 1.0e-4f) << bypassSwitch.name << ", sample " << i;
        }
    }
}

TEST_F (Chain, FullBypassWithOversamplingStaysInTimeWithTheReportedLatency)
{
    for (const auto& bypassSwitch : bypassSwitches)
    {
        VexaProcessor q;
        setIndex (q.oversampling, 1);
        setPlain (q.mix, 0.0f); // the wet signal plays no part: only the dry path's timing
        prepare (q, rate, blockSize);
        BypassedProcessing processing { q, bypassSwitch };
        const auto latency = q.getLatencySamples();
        ASSERT_GT (latency, 0);

        auto input = sine (2, 30 * blockSize, 700.0, rate, 0.6f);
        auto output = input;
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < 30; ++b)
        {
            if (b == 4)
                processing.setBypassed (true);
            if (b == 20)
                processing.setBypassed (false);

            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, output, ch, b * blockSize, blockSize);

            processing.process (block);

            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);

            if (b == 10)
            {
                EXPECT_TRUE (q.fullyBypassed) << bypassSwitch.name;
            }

            EXPECT_EQ (q.getLatencySamples(), latency) << bypassSwitch.name << ", block " << b;
        }

        // Through the fade in, the full bypass and the fade out, the output is the
        // input as late as the host was told: no jump, no timing error.
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (0, i), i < latency ? 0.0f : input.getSample (0, i - latency), 1.0e-5f)
                << bypassSwitch.name << ", sample " << i;
    }
}

// Nothing has played after a preparation or a reset, so an instance that starts
// bypassed has no processed sound to fade out of: whichever way it is bypassed,
// its output is the input as late as the reported latency from the first sample.
TEST_F (Chain, AnInstanceThatStartsBypassedGivesTheDelayedInputFromItsFirstSample)
{
    // Processing would be loud and plainly unlike the input.
    const auto setUp = [] (VexaProcessor& q, int oversampling)
    {
        setIndex (q.oversampling, oversampling);
        setPlain (q.output, 2.0f);
        setOn (q.harmonic2ndBypass, true);
        setPlain (q.harmonic2nd, 1.0f);
        setOn (q.jitter, true);
    };

    const auto restoreBypassed = [&setUp] (VexaProcessor& q)
    {
        VexaProcessor source;
        setUp (source, q.oversampling->getIndex());
        setOn (source.bypass, false);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        q.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    };

    struct Start
    {
        const char* name;
        std::function<void (VexaProcessor&)> beforePreparation;
        bool hostBypasses;
        bool resetAfterPlaying;
    };

    const Start starts[] = {
        { "Bypass off before preparation", [] (VexaProcessor& q) { setOn (q.bypass, false); }, false, false },
        { "a state restored bypassed", restoreBypassed, false, false },
        { "Mix at 0 %", [] (VexaProcessor& q) { setPlain (q.mix, 0.0f); }, false, false },
        { "the host's bypass from the first block", [] (VexaProcessor&) {}, true, false },
        { "Bypass off, reset after playing", [] (VexaProcessor&) {}, false, true },
        { "the host's bypass, reset after playing", [] (VexaProcessor&) {}, true, true },
    };

    for (const auto& start : starts)
    {
        for (int choice : { 0, 1 })
        {
            const auto label = juce::String (start.name) + (choice == 0 ? ", OFF" : ", 2X");
            VexaProcessor q;
            setUp (q, choice);
            start.beforePreparation (q);
            prepare (q, rate, blockSize);
            const auto latency = q.getLatencySamples();
            ASSERT_EQ (latency > 0, choice == 1) << label;

            BypassedProcessing processing { q, { start.name, start.hostBypasses } };

            if (start.resetAfterPlaying)
            {
                // Processed sound has played, and the host stops and resets.
                auto played = sine (2, 4 * blockSize, 440.0, rate, 0.9f);
                processInBlocks (q, played, blockSize);
                processing.setBypassed (true);
                q.reset();
            }
            else if (start.hostBypasses)
            {
                processing.setBypassed (true);
            }

            auto input = sine (2, 8 * blockSize, 6000.0, rate, 0.7f);
            auto output = input;
            juce::AudioBuffer<float> block (2, blockSize);

            for (int b = 0; b < 8; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    block.copyFrom (ch, 0, output, ch, b * blockSize, blockSize);

                processing.process (block);

                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency))
                        << label << ", channel " << ch << ", sample " << i;

            EXPECT_EQ (q.getLatencySamples(), latency) << label;
        }
    }
}

// A change after the first block still glides: nothing settles but a start.
TEST_F (Chain, ASettingChangedAfterTheFirstBlockStillGlides)
{
    setPlain (p.output, 1.0f);
    setOn (p.outputLimiter, false);
    prepareDefault();

    juce::AudioBuffer<float> buffer (2, blockSize);
    testing_helpers::fillConstant (buffer, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    ASSERT_EQ (buffer.getSample (0, blockSize - 1), 0.5f);

    // Half gain from here: 10 ms of glide, so the next block starts near the old gain.
    setPlain (p.output, 0.5f);
    testing_helpers::fillConstant (buffer, 0.5f);
    p.processBlock (buffer, midi);
    EXPECT_GT (buffer.getSample (0, 0), 0.49f);
    EXPECT_LT (buffer.getSample (0, blockSize - 1), 0.49f);
}

TEST_F (Chain, HostBlocksLargerThanPreparedAreProcessedInPieces)
{
    VexaProcessor whole, pieces;

    for (auto* q : { &whole, &pieces })
    {
        setOn (q->freqShifter, true);
        setOn (q->jitter, true);
        setIndex (q->oversampling, 1);
        prepare (*q, rate, 64);
    }

    auto a = sine (2, 1000, 880.0, rate, 0.5f);
    auto b = a;
    juce::MidiBuffer midi;
    whole.processBlock (a, midi);           // one block of 1000 samples, prepared for 64
    processInBlocks (pieces, b, 64);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}

TEST_F (Chain, ABlockBeforePreparationLeavesTheBufferAlone)
{
    auto buffer = sine (2, 300, 440.0, rate, 0.5f);
    const auto original = buffer;
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));
}

TEST_F (Chain, TheMomentarySwitchesAndInputGainScaleTheSignal)
{
    struct Case
    {
        const char* what;
        std::function<void (VexaProcessor&)> set;
        float firstGain; // one step into the glide
        float gain;
    };

    // "Phase Hit" glides over 48 samples (1 ms at 48 kHz), the rest over 480.
    const Case cases[] = {
        { "Phase Hit", [] (VexaProcessor& q) { setOn (q.phaseHit, true); }, 1.0f - 2.0f / 48.0f, -1.0f },
        { "Amp Hit",   [] (VexaProcessor& q) { setOn (q.ampHit, true); }, 1.0f + 1.5f / 480.0f, 2.5f },
        { "Drop Out",  [] (VexaProcessor& q) { setOn (q.dropOut, true); }, 1.0f - 1.5f / 480.0f, -0.5f },
        { "Amp Hit and Drop Out", [] (VexaProcessor& q) { setOn (q.ampHit, true); setOn (q.dropOut, true); },
          (1.0f + 1.5f / 480.0f) * (1.0f - 1.5f / 480.0f), -1.25f },
        { "Input x2",  [] (VexaProcessor& q) { setPlain (q.input, 2.0f); }, 1.0f + 1.0f / 480.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        VexaProcessor q;
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        // Switched after preparation, so each change glides in (10 ms; "Phase Hit" 1 ms).
        c.set (q);
        juce::AudioBuffer<float> buffer (2, 4 * blockSize);
        testing_helpers::fillConstant (buffer, 0.4f);
        processInBlocks (q, buffer, blockSize);

        EXPECT_NEAR (buffer.getSample (0, 0), 0.4f * c.firstGain, 1.0e-6f) << c.what;
        EXPECT_NEAR (buffer.getSample (0, buffer.getNumSamples() - 1), 0.4f * c.gain, 1.0e-5f) << c.what;
        EXPECT_EQ (buffer.getSample (1, buffer.getNumSamples() - 1), buffer.getSample (0, buffer.getNumSamples() - 1)) << c.what;
    }
}

TEST_F (Chain, EasterEggModulatesAt42Hz)
{
    setOn (p.easterEgg, true);
    setOn (p.outputLimiter, false);
    prepareDefault();

    juce::AudioBuffer<float> buffer (2, 100 * blockSize);
    testing_helpers::fillConstant (buffer, 0.5f);
    processInBlocks (p, buffer, blockSize);

    // x (1 - e): e is a 42 Hz sine through a 100 Hz one-pole low-pass.
    const auto a = std::exp (-juce::MathConstants<double>::twoPi * 100.0 / rate);
    const auto w = juce::MathConstants<double>::twoPi * 42.0 / rate;
    const auto lowPass = (1.0 - a) / std::abs (1.0 - a * std::polar (1.0, -w));
    const auto start = 20 * blockSize, count = 80 * blockSize;
    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 42.0, rate), 0.5 * lowPass, 0.005);
}

TEST_F (Chain, JitterIsAPhaseModulationOfTheSetDepthAndRate)
{
    // 36 degrees of depth at 93.75 Hz on a 1500 Hz tone: a carrier of J0(beta)
    // and first sidebands of J1(beta) at 1500 -+ 93.75 Hz, beta = 36 deg in radians.
    setOn (p.jitter, true);
    setPlain (p.jitterFreq, 93.75f);
    setOn (p.outputLimiter, false);
    prepareDefault();

    auto buffer = sine (2, 24 * blockSize, 1500.0, rate, 0.5f);
    processInBlocks (p, buffer, blockSize);

    const auto beta = 36.0 / 180.0 * juce::MathConstants<double>::pi;
    const auto rateHz = static_cast<double> (p.jitterFreq->get());
    const auto start = 4 * blockSize, count = 16 * blockSize;

    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 1500.0, rate), 0.5 * std::cyl_bessel_j (0.0, beta), 0.005);
    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 1500.0 + rateHz, rate), 0.5 * std::cyl_bessel_j (1.0, beta), 0.005);
    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 1500.0 - rateHz, rate), 0.5 * std::cyl_bessel_j (1.0, beta), 0.005);
}

TEST_F (Chain, ShifterLeakageMixesTheUnshiftedInputBackIn)
{
    setOn (p.freqShifter, true);
    setPlain (p.freqShifterHz, 375.0f);
    setPlain (p.freqShifterLeakage, 0.5f);
    setOn (p.outputLimiter, false);
    prepareDefault();

    auto buffer = sine (2, 24 * blockSize, 1500.0, rate, 0.1f);
    processInBlocks (p, buffer, blockSize);

    // k = 0.9 x leakage^2 of the input, beside the shifted tone (small signals:
    // the soft limit is nearly linear).
    const auto start = 4 * blockSize, count = 16 * blockSize;
    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 1500.0, rate), 0.1 * 0.9 * 0.25, 0.002);
    EXPECT_NEAR (toneAmplitude (buffer, 0, start, count, 1125.0, rate), 0.1, 0.003);
}

TEST_F (Chain, TheHarmonicPathsAddEvenAndOddHarmonics)
{
    const auto harmonics = [] (bool second, bool third)
    {
        VexaProcessor q;
        setOn (q.harmonic2ndBypass, second);
        setPlain (q.harmonic2nd, second ? 1.0f : 0.0f);
        setOn (q.harmonic3rdBypass, third);
        setPlain (q.harmonic3rd, third ? 1.0f : 0.0f);
        setOn (q.outputLimiter, false);
        prepare (q, rate, blockSize);

        auto buffer = sine (2, 40 * blockSize, 187.5, rate, 0.5f);
        processInBlocks (q, buffer, blockSize);
        const auto start = 8 * blockSize, count = 32 * blockSize;
        return std::make_pair (toneAmplitude (buffer, 0, start, count, 375.0, rate),
                               toneAmplitude (buffer, 0, start, count, 562.5, rate));
    };

    const auto none = harmonics (false, false);
    EXPECT_LT (none.first, 1.0e-6);
    EXPECT_LT (none.second, 1.0e-6);

    // The diode bends the two half-waves differently: even harmonics.
    EXPECT_GT (harmonics (true, false).first, 0.01);

    // The third-harmonic shaper is an odd function: odd harmonics only.
    const auto odd = harmonics (false, true);
    EXPECT_GT (odd.second, 0.01);
    EXPECT_LT (odd.first, 1.0e-4);
}

TEST_F (Chain, SilentHarmonicPathsKeepRunningSoTheyComeBackWithoutATick)
{
    // A path whose weight is 0 still runs its filters and diode on every sample:
    // once its weight is back, the output is exactly that of a chain whose path
    // was audible all along (the harmonic sum does not feed the paths' input
    // while "Feedback" is 0).
    struct Scenario
    {
        const char* name;
        std::function<void (VexaProcessor&)> silence, restore;
    };

    const Scenario scenarios[] = {
        { "2nd switched off, then on again",
          [] (VexaProcessor& q) { setOn (q.harmonic2ndBypass, false); },
          [] (VexaProcessor& q) { setOn (q.harmonic2ndBypass, true); } },
        { "3rd switched off, then on again",
          [] (VexaProcessor& q) { setOn (q.harmonic3rdBypass, false); },
          [] (VexaProcessor& q) { setOn (q.harmonic3rdBypass, true); } },
        { "a square Trip pushing the 2nd level through 0, then Trip off",
          [] (VexaProcessor& q)
          {
              setPlain (q.harmonic2nd, 0.0f);
              setPlain (q.tripHarmonic2nd, 1.0f);
              setIndex (q.tripWave, 4);
              setOn (q.tripSync, false);
              q.tripSpeed->setValue (0.8f);
              setOn (q.tripEnable, true);
          },
          [] (VexaProcessor& q)
          {
              setOn (q.tripEnable, false);
              setPlain (q.harmonic2nd, 0.6f);
          } },
    };

    const auto audible = [] (VexaProcessor& q)
    {
        setOn (q.harmonic2ndBypass, true);
        setPlain (q.harmonic2nd, 0.6f);
        setOn (q.harmonic3rdBypass, true);
        setPlain (q.harmonic3rd, 0.6f);
        setOn (q.outputLimiter, false);
    };

    const SharedStoreKeeper keeper;
    const auto numBlocks = 48, restoreBlock = 40;
    const auto input = sine (2, numBlocks * blockSize, 220.0, rate, 0.5f);

    for (const auto& scenario : scenarios)
    {
        VexaProcessor steady, moved;
        audible (steady);
        audible (moved);
        scenario.silence (moved);
        prepare (steady, rate, blockSize);
        prepare (moved, rate, blockSize);

        juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
        juce::MidiBuffer midi;
        auto largest = 0.0f;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (block == restoreBlock)
                scenario.restore (moved);

            for (int ch = 0; ch < 2; ++ch)
            {
                a.copyFrom (ch, 0, input, ch, block * blockSize, blockSize);
                b.copyFrom (ch, 0, input, ch, block * blockSize, blockSize);
            }

            steady.processBlock (a, midi);
            moved.processBlock (b, midi);

            // One block for the 10 ms glide of the restored weight.
            if (block > restoreBlock)
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }

        EXPECT_LT (largest, 1.0e-6f) << scenario.name;
    }
}

TEST_F (Chain, NoiseEnvelopeFollowsTheInput)
{
    const auto noiseLevel = [] (float inputLevel)
    {
        VexaProcessor q;
        setPlain (q.noise, 1.0f);
        setOn (q.noiseEnv, true);
        setOn (q.outputLimiter, false);
        setPlain (q.mix, 1.0f);
        prepare (q, rate, blockSize);

        juce::AudioBuffer<float> buffer (2, 40 * blockSize);
        testing_helpers::fillConstant (buffer, inputLevel);
        processInBlocks (q, buffer, blockSize);

        // What is left once the constant input is taken away is the noise.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, buffer.getSample (0, i) - buffer.getSample (0, buffer.getNumSamples() - 1 - (i % 2)));

        return rms (buffer, 0, 20 * blockSize, 20 * blockSize);
    };

    EXPECT_EQ (noiseLevel (0.0f), 0.0);
    EXPECT_GT (noiseLevel (0.1f), 0.1);
}

TEST_F (Chain, TripMakesTheFeedbackRampRunTwiceAsFast)
{
    setOn (p.tripEnable, true);
    prepareDefault();

    setPlain (p.feedback, 0.5f);
    juce::AudioBuffer<float> buffer (2, 240); // half of the 480-sample ramp at 48 kHz
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    EXPECT_FALSE (p.feedback->ramp.isSmoothing());
    EXPECT_FLOAT_EQ (p.feedback->ramp.current, 0.5f);
}

TEST_F (Chain, APresetFadeScalesBothChannelsAlike)
{
    setOn (p.outputLimiter, false);
    prepareDefault();

    p.presetFade.setCurrentAndTargetValue (0.0f);
    p.presetFade.setTargetValue (1.0f);
    const auto steps = static_cast<int> (std::floor (rate * 0.666));

    juce::AudioBuffer<float> buffer (2, 64 * blockSize);
    testing_helpers::fillConstant (buffer, 0.5f);
    processInBlocks (p, buffer, blockSize);

    for (int i : { 0, 1000, 16000, steps - 2 })
    {
        const auto expected = 0.5f * static_cast<float> (i + 1) / static_cast<float> (steps);
        // The ramp adds its step each sample, so float rounding builds up a little.
        EXPECT_NEAR (buffer.getSample (0, i), expected, 5.0e-4f) << "sample " << i;
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "sample " << i;
    }

    EXPECT_EQ (buffer.getSample (0, steps + 10), 0.5f);
}
