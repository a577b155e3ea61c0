// The chain's sound, pinned: fixed inputs rendered through the benchmark's
// configurations, through every stage at 2X with Trip off, and through a run in
// which the Trip LFO, the sequencer, the transport and many controls move,
// compared with renders recorded earlier.
//
// With feedback running the chain is chaotic: a change in the last bit of one
// input sample can grow into an audible difference, so a fixed bound on the
// difference would admit only bit-exact changes. The bound is therefore
// measured on the chain itself. Each render is recorded normally and five
// times more with tiny changes acting from the first sample (the input offset
// by +-1e-7, the input scaled by 1 +- 1e-6, the noise generator's scale by
// 1 + 1e-6); E(w) is, per 10 ms window, the largest peak difference any of
// them made on either channel, at least -100 dBFS, widened by one window on
// each side. A new render keeps the sound when
//   R1: in every window its peak difference from the recording is at most
//       E(w) + 20 dB (so never less than -80 dBFS allowed), and
//   R2: in every window where the recording is above -60 dB RMS, each
//       channel's RMS level is within 1 dB of the recording's.
// The tests also plant faults through the chain's test seam and check that the
// rule refuses each, and that it passes a harmless change it was not
// calibrated on.
//
// The recordings live in tests/data/ChainReference.bin (gzip): every output
// sample as an integer in steps of 2^-21 (-126 dBFS), stored as the residual
// of a second-order prediction, and E(w) per window. To record them again
// (before a change to the chain that is meant to keep the sound, with the code
// as it was; or when the sound is meant to change), run
//   VEXA_RECORD_CHAIN_REFERENCE=1 build-tests/tests/vexa_tests --gtest_filter='ChainReference.*'
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "bench/ChainConfigurations.h"

using namespace chain_testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int renderLength = 24000; // half a second
constexpr int windowLength = 480; // 10 ms
constexpr int numWindows = (renderLength + windowLength - 1) / windowLength;
constexpr double quantum = 1.0 / (1 << 21);
constexpr float sensitivityFloor = 1.0e-5f; // -100 dBFS
constexpr float allowanceDb = 20.0f;
constexpr double levelGateDb = -60.0;
constexpr double levelToleranceDb = 1.0;
constexpr int formatVersion = 2;

const juce::File referenceFile { juce::String (VEXA_SOURCE_DIR) + "/tests/data/ChainReference.bin" };

// A chord on each channel (different chords, different phases), a noise burst
// across the middle and a fade to silence at the end, so the renders hold
// steady tones, transients and decaying tails.
juce::AudioBuffer<float> referenceInput (int nudgedSample)
{
    juce::AudioBuffer<float> buffer (2, renderLength);
    const double chords[2][3] = { { 220.0, 277.18, 329.63 }, { 196.0, 246.94, 392.0 } };
    juce::Random random (20240611);

    for (int i = 0; i < renderLength; ++i)
    {
        const auto t = i / rate;
        const auto envelope = juce::jmin (1.0, t / 0.01) * juce::jlimit (0.0, 1.0, (0.45 - t) / 0.08);
        const auto burst = t >= 0.18 && t < 0.26;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto x = 0.0;

            for (int k = 0; k < 3; ++k)
                x += 0.22 * std::sin (juce::MathConstants<double>::twoPi * chords[ch][k] * t + 0.7 * (ch + k));

            x *= envelope;

            if (burst)
                x += 0.5 * (random.nextDouble() - 0.5);

            buffer.setSample (ch, i, static_cast<float> (x));
        }
    }

    // A harmless change: one sample of the left channel one unit in the last place up.
    if (nudgedSample >= 0)
        buffer.setSample (0, nudgedSample, std::nextafter (buffer.getSample (0, nudgedSample), 1.0f));

    return buffer;
}

// Every random draw of the chain from a fixed seed.
void fixSeeds (VexaProcessor& p)
{
    p.pulseSequencer.random.setSeed (11);
    p.tripLfo.sampleAndHold.random.setSeed (12);
    p.driftLfo.sampleAndHold.random.setSeed (13);
    p.easterEggLfo.sampleAndHold.random.setSeed (14);
}

juce::AudioBuffer<float> renderConfiguration (const std::function<void (VexaProcessor&)>& configure, const ChainTestSeam& seam,
                                               int nudgedSample)
{
    VexaProcessor p;
    fixSeeds (p);
    p.testSeam = seam;
    configure (p);
    prepare (p, rate, blockSize);

    auto buffer = referenceInput (nudgedSample);
    processInBlocks (p, buffer, blockSize);
    return buffer;
}

// The moving run: uneven host blocks, a transport that plays and stops, the
// Trip LFO through several waves (a square pushing "Harmonic 2nd" through 0,
// sample-and-hold, synced and free), the sequencer synced and free, switches
// flipped, a preset fade and a round trip through bypass, and controls
// automated on every block. Without feedback from the start, the feedback
// comes in near the end.
juce::AudioBuffer<float> renderMoving (bool oversampled, bool feedbackFromStart, const ChainTestSeam& seam, int nudgedSample)
{
    using chain_configurations::setParameter;

    VexaProcessor p;
    fixSeeds (p);
    p.testSeam = seam;
    chain_configurations::everyStageOn (p);
    setParameter (p, "Oversampling", oversampled ? 0.5f : 0.0f);
    setParameter (p, "Trip Sync", 1.0f);
    setParameter (p, "Trip Speed", 0.7f);
    setParameter (p, "Sequencer Sync", 1.0f);
    setParameter (p, "Sequencer Rate", 0.75f);
    setParameter (p, "Sequencer Trigger", 1.0f);
    setParameter (p, "Sequencer Volume", 0.8f);
    setParameter (p, "Trip Wave", 0.0f);
    p.pulseSequencer.sequencerSteps[2] = 0;
    p.pulseSequencer.sequencerSteps[5] = 0;

    if (! feedbackFromStart)
        chain_configurations::noFeedback (p);

    TestPlayHead head;
    head.info.setBpm (132.0);
    head.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    head.info.setIsPlaying (true);
    p.setPlayHead (&head);
    prepare (p, rate, blockSize);

    struct Event
    {
        double time;
        std::function<void()> apply;
    };

    const auto set = [&p] (const char* name, float value) { return [&p, name, value] { setParameter (p, name, value); }; };
    const auto both = [] (std::function<void()> a, std::function<void()> b) { return [a, b] { a(); b(); }; };

    const std::vector<Event> events {
        { 0.05, set ("Trip Wave", 4.0f / 9.0f) },                          // square
        { 0.06, both (set ("Harmonic 2nd", 0.0f), set ("Trip Harmonic 2nd", 1.0f)) },
        { 0.09, set ("Harmonic 2nd Bypass", 0.0f) },
        { 0.12, set ("Harmonic 2nd Bypass", 1.0f) },
        { 0.13, both (set ("Trip Sync", 0.0f), set ("Trip Speed", 0.85f)) },
        { 0.14, set ("Trip Wave", 1.0f) },                                 // sample-and-hold
        { 0.15, both (set ("Phase Hit", 1.0f), set ("Amp Hit", 1.0f)) },
        { 0.16, both (set ("Phase Hit", 0.0f), set ("Drop Out", 1.0f)) },
        { 0.17, both (set ("Amp Hit", 0.0f), set ("Easter Egg", 1.0f)) },
        { 0.18, [&p] { p.diodeTemperatureDrift = false; p.parametersChanged = true; } },
        { 0.19, both (set ("Freq Shifter Direction", 1.0f), set ("Jitter Deg", 0.9f)) },
        { 0.20, [&p] { p.presetFadeRequest = VexaProcessor::startPresetFade; } },
        { 0.21, both (set ("Sequencer Sync", 0.0f), set ("Harmonic 3rd Phase", 1.0f)) },
        { 0.22, [&head] { head.info.setIsPlaying (false); } },
        { 0.23, both (set ("Line Selector", 1.0f), set ("Line Selector LP Q", 1.0f)) },
        { 0.24, both (set ("Trip Wave", 7.0f / 9.0f), set ("Noise Env", 0.0f)) },   // exp up
        { 0.25, both (set ("Sequencer Trigger", 0.0f), set ("Harmonic 3rd Bypass", 0.0f)) },
        { 0.27, [&head] { head.info.setIsPlaying (true); } },
        { 0.28, both (set ("Drop Out", 0.0f), set ("Output Limiter", 0.0f)) },
        { 0.29, both (set ("Mix", 0.7f), set ("Jitter", 0.0f)) },
        { 0.30, both (set ("Bypass", 0.0f), set ("Trip Wave", 2.0f / 9.0f)) },      // ramp up
        { 0.33, both (set ("Bypass", 1.0f), set ("Harmonic 3rd Bypass", 1.0f)) },
        { 0.35, both (set ("Trip Enable", 0.0f), set ("Freq Shifter", 0.0f)) },
        { 0.37, [&p] { p.diodeTemperatureDrift = true; p.parametersChanged = true; } },
        { 0.38, both (set ("Trip Enable", 1.0f), set ("Trip Wave", 5.0f / 9.0f)) },  // sine up
        { 0.40, both (set ("Easter Egg", 0.0f), set ("Input", 0.7f)) },
        { 0.42, both (set ("Trip Wave", 3.0f / 9.0f), set ("Feedback", feedbackFromStart ? 0.9f : 0.4f)) }, // ramp down
        { 0.44, set ("Trip Wave", 8.0f / 9.0f) },                                   // exp down
        { 0.46, set ("Trip Wave", 6.0f / 9.0f) },                                   // sine down
    };

    auto buffer = referenceInput (nudgedSample);
    const int blockSizes[] = { 512, 100, 37, 256, 1, 480, 300, 64 };
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    size_t nextEvent = 0;

    for (int start = 0, b = 0; start < renderLength; ++b)
    {
        const auto n = juce::jmin (blockSizes[b % 8], renderLength - start);
        const auto t = start / rate;

        while (nextEvent < events.size() && events[nextEvent].time <= t)
            events[nextEvent++].apply();

        // Automated on every block.
        setParameter (p, "Freq Shifter Hz", static_cast<float> (0.3 + 0.2 * std::sin (9.0 * t)));
        setParameter (p, "Feedback LP", static_cast<float> (0.5 + 0.4 * std::sin (13.0 * t)));
        setParameter (p, "Line Selector Width", static_cast<float> (0.5 + 0.5 * std::sin (7.0 * t)));
        setParameter (p, "Harmonic 3rd", static_cast<float> (0.5 + 0.3 * std::cos (11.0 * t)));

        head.info.setTimeInSeconds (t + 1.25);
        head.info.setPpqPosition ((t + 1.25) * 132.0 / 60.0);

        block.setSize (2, n, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, buffer, ch, start, n);

        p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, start, block, ch, 0, n);

        start += n;
    }

    p.setPlayHead (nullptr);
    return buffer;
}

using Renders = std::map<juce::String, juce::AudioBuffer<float>>;

// nudgedSample: see referenceInput; -1 for none.
Renders renderAll (const ChainTestSeam& seam = {}, int nudgedSample = -1)
{
    Renders renders;

    for (const auto& configuration : chain_configurations::processorConfigurations())
        renders[configuration.name] = renderConfiguration (configuration.configure, seam, nudgedSample);

    // Trip on works the jitter's and the shifter's steps out afresh on every
    // sample; only with it off does the chain run on the steps worked out when
    // the controls change, and only oversampled does their rate matter.
    renders["every_stage_2X_trip_off"] = renderConfiguration ([] (VexaProcessor& p)
    {
        chain_configurations::everyStageOn (p);
        chain_configurations::setParameter (p, "Oversampling", 0.5f);
        chain_configurations::setParameter (p, "Trip Enable", 0.0f);
    }, seam, nudgedSample);

    renders["moving"] = renderMoving (false, true, seam, nudgedSample);
    renders["moving_2X"] = renderMoving (true, true, seam, nudgedSample);
    renders["moving_no_feedback"] = renderMoving (false, false, seam, nudgedSample);
    renders["moving_2X_no_feedback"] = renderMoving (true, false, seam, nudgedSample);
    return renders;
}

ChainTestSeam engagedSeam (const std::function<void (ChainTestSeam&)>& change)
{
    ChainTestSeam seam;
    seam.engaged = true;
    change (seam);
    return seam;
}

// The tiny changes that measure the chain's own sensitivity.
std::vector<ChainTestSeam> calibrationSeams()
{
    return { engagedSeam ([] (ChainTestSeam& s) { s.inputOffset = 1.0e-7f; }),
             engagedSeam ([] (ChainTestSeam& s) { s.inputOffset = -1.0e-7f; }),
             engagedSeam ([] (ChainTestSeam& s) { s.inputScale = 1.0f + 1.0e-6f; }),
             engagedSeam ([] (ChainTestSeam& s) { s.inputScale = 1.0f - 1.0e-6f; }),
             engagedSeam ([] (ChainTestSeam& s) { s.noiseScaleFactor = 1.0f + 1.0e-6f; }) };
}


// Per 10 ms window, the peak difference between two renders over both channels.
std::vector<float> windowPeakDifferences (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    std::vector<float> peaks (numWindows, 0.0f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < renderLength; ++i)
        {
            auto& peak = peaks[static_cast<size_t> (i / windowLength)];
            peak = juce::jmax (peak, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        }

    return peaks;
}

// E(w) from a render and its calibration renders.
std::vector<float> sensitivity (const juce::AudioBuffer<float>& normal, const std::vector<juce::AudioBuffer<float>>& calibrations)
{
    std::vector<float> spread (numWindows, sensitivityFloor);

    for (const auto& calibration : calibrations)
    {
        const auto peaks = windowPeakDifferences (normal, calibration);

        for (size_t w = 0; w < spread.size(); ++w)
            spread[w] = juce::jmax (spread[w], peaks[w]);
    }

    auto widened = spread;

    for (size_t w = 0; w < spread.size(); ++w)
    {
        if (w > 0)
            widened[w] = juce::jmax (widened[w], spread[w - 1]);

        if (w + 1 < spread.size())
            widened[w] = juce::jmax (widened[w], spread[w + 1]);
    }

    return widened;
}

struct Recording
{
    juce::AudioBuffer<float> audio { 2, renderLength };
    std::vector<float> sensitivity;
};

using Recordings = std::map<juce::String, Recording>;

std::uint64_t zigZag (std::int64_t v) noexcept { return (static_cast<std::uint64_t> (v) << 1) ^ static_cast<std::uint64_t> (v >> 63); }
std::int64_t unZigZag (std::uint64_t u) noexcept { return static_cast<std::int64_t> (u >> 1) ^ -static_cast<std::int64_t> (u & 1); }

void writeVarint (juce::OutputStream& out, std::uint64_t u)
{
    while (u >= 0x80)
    {
        out.writeByte (static_cast<char> ((u & 0x7f) | 0x80));
        u >>= 7;
    }

    out.writeByte (static_cast<char> (u));
}

std::uint64_t readVarint (juce::InputStream& in)
{
    std::uint64_t u = 0;

    for (int shift = 0; shift < 64 && ! in.isExhausted(); shift += 7)
    {
        const auto byte = static_cast<std::uint8_t> (in.readByte());
        u |= static_cast<std::uint64_t> (byte & 0x7f) << shift;

        if ((byte & 0x80) == 0)
            break;
    }

    return u;
}

void writeReference (const Recordings& recordings)
{
    referenceFile.getParentDirectory().createDirectory();
    referenceFile.deleteFile();
    juce::FileOutputStream file (referenceFile);
    ASSERT_TRUE (file.openedOk());
    juce::GZIPCompressorOutputStream out (file, 9);

    out.writeInt (formatVersion);
    out.writeInt (static_cast<int> (recordings.size()));

    for (const auto& [name, recording] : recordings)
    {
        out.writeString (name);
        out.writeInt (renderLength);

        // The audio in steps of the quantum, each sample as the (zig-zag,
        // variable-length) residual of a straight line through the two before.
        for (int ch = 0; ch < 2; ++ch)
        {
            std::int64_t previous[2] {};

            for (int i = 0; i < renderLength; ++i)
            {
                const auto code = static_cast<std::int64_t> (std::llrint (recording.audio.getSample (ch, i) / quantum));
                writeVarint (out, zigZag (code - (2 * previous[0] - previous[1])));
                previous[1] = previous[0];
                previous[0] = code;
            }
        }

        out.writeInt (static_cast<int> (recording.sensitivity.size()));

        for (const auto e : recording.sensitivity)
            out.writeFloat (e);
    }
}

Recordings readReference()
{
    Recordings recordings;
    juce::FileInputStream file (referenceFile);

    if (! file.openedOk())
        return recordings;

    juce::GZIPDecompressorInputStream in (file);

    if (in.readInt() != formatVersion)
        return recordings;

    const auto count = in.readInt();

    for (int r = 0; r < count && ! in.isExhausted(); ++r)
    {
        const auto name = in.readString();

        if (in.readInt() != renderLength)
            return {};

        auto& recording = recordings[name];

        for (int ch = 0; ch < 2; ++ch)
        {
            std::int64_t previous[2] {};

            for (int i = 0; i < renderLength; ++i)
            {
                const auto code = unZigZag (readVarint (in)) + 2 * previous[0] - previous[1];
                recording.audio.setSample (ch, i, static_cast<float> (static_cast<double> (code) * quantum));
                previous[1] = previous[0];
                previous[0] = code;
            }
        }

        recording.sensitivity.resize (static_cast<size_t> (juce::jlimit (0, numWindows, in.readInt())));

        for (auto& e : recording.sensitivity)
            e = in.readFloat();
    }

    return recordings;
}

double toDb (double gain) { return juce::Decibels::gainToDecibels (gain, -200.0); }

// How a render fares against its recording. The margins are in dB: R1's is
// how far the worst window's peak difference stays below its bound, R2's how
// far the worst level difference stays below 1 dB; negative means refused.
struct Verdict
{
    double r1MarginDb = 1000.0;
    int r1Window = -1;
    double r2MarginDb = 1000.0;
    int r2Window = -1;
    double largestDifferenceDb = -200.0;

    bool passes() const noexcept { return r1MarginDb >= 0.0 && r2MarginDb >= 0.0; }
};

Verdict judge (const juce::AudioBuffer<float>& render, const Recording& recording)
{
    Verdict verdict;
    const auto peaks = windowPeakDifferences (render, recording.audio);

    for (int w = 0; w < numWindows; ++w)
    {
        const auto bound = toDb (recording.sensitivity[static_cast<size_t> (w)]) + allowanceDb;
        const auto difference = toDb (peaks[static_cast<size_t> (w)]);
        const auto margin = bound - difference;
        verdict.largestDifferenceDb = juce::jmax (verdict.largestDifferenceDb, difference);

        if (margin < verdict.r1MarginDb)
        {
            verdict.r1MarginDb = margin;
            verdict.r1Window = w;
        }

        const auto start = w * windowLength;
        const auto count = juce::jmin (windowLength, renderLength - start);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto level = toDb (rms (recording.audio, ch, start, count));

            if (level <= levelGateDb)
                continue;

            const auto levelMargin = levelToleranceDb - std::abs (toDb (rms (render, ch, start, count)) - level);

            if (levelMargin < verdict.r2MarginDb)
            {
                verdict.r2MarginDb = levelMargin;
                verdict.r2Window = w;
            }
        }
    }

    return verdict;
}

std::ostream& operator<< (std::ostream& out, const Verdict& v)
{
    return out << "peak difference " << v.largestDifferenceDb << " dBFS, R1 margin " << v.r1MarginDb << " dB (window " << v.r1Window << "), R2 margin "
               << v.r2MarginDb << " dB (window " << v.r2Window << ")";
}

// The recordings, read once for all the tests; empty when there are none.
const Recordings& recordings()
{
    static const Recordings stored = readReference();
    return stored;
}

// Judges every render of a set against its recording, printing each verdict.
std::map<juce::String, Verdict> judgeAll (const Renders& renders, const char* label)
{
    std::map<juce::String, Verdict> verdicts;

    for (const auto& [name, buffer] : renders)
    {
        const auto found = recordings().find (name);

        if (found == recordings().end() || found->second.sensitivity.size() != static_cast<size_t> (numWindows))
        {
            ADD_FAILURE() << "no usable recording of " << name << " in " << referenceFile.getFullPathName();
            continue;
        }

        verdicts[name] = judge (buffer, found->second);
        std::cout << "[ " << label << " ] " << name << ": " << verdicts[name] << "\n";
    }

    return verdicts;
}
} // namespace

TEST (ChainReference, EveryRenderKeepsTheRecordedSoundWithinTheChainsOwnSensitivity)
{
    const SharedStoreKeeper keeper;
    const auto renders = renderAll();

    if (std::getenv ("VEXA_RECORD_CHAIN_REFERENCE") != nullptr)
    {
        std::vector<Renders> calibrations;

        for (const auto& seam : calibrationSeams())
            calibrations.push_back (renderAll (seam));

        Recordings fresh;

        for (const auto& [name, buffer] : renders)
        {
            std::vector<juce::AudioBuffer<float>> nudged;

            for (const auto& calibration : calibrations)
                nudged.push_back (calibration.at (name));

            fresh[name].audio.makeCopyOf (buffer);
            fresh[name].sensitivity = sensitivity (buffer, nudged);

            const auto largest = *std::max_element (fresh[name].sensitivity.begin(), fresh[name].sensitivity.end());
            std::cout << "[ recorded ] " << name << ": largest E(w) " << toDb (largest) << " dBFS\n";
        }

        writeReference (fresh);
        GTEST_SKIP() << "recorded " << referenceFile.getFullPathName();
    }

    ASSERT_EQ (recordings().size(), renders.size()) << "no usable recording at " << referenceFile.getFullPathName();

    for (const auto& [name, verdict] : judgeAll (renders, "reference"))
    {
        EXPECT_TRUE (verdict.passes()) << name << ": " << verdict;
        // Each render really sounds: a silent chain would match a silent recording.
        EXPECT_GT (renders.at (name).getMagnitude (0, renderLength), 0.1f) << name;
    }
}

// A change the rule was not calibrated on, and as harmless as they come: one
// input sample near the start moved by one unit in its last place. With
// feedback it grows to within about 20 dB of the bound, no further.
TEST (ChainReference, TheRuleAcceptsAOneBitChangeOfOneInputSample)
{
    const SharedStoreKeeper keeper;

    if (recordings().empty())
        GTEST_SKIP() << "no recording";

    for (const auto& [name, verdict] : judgeAll (renderAll ({}, 100), "harmless"))
        EXPECT_TRUE (verdict.passes()) << name << ": " << verdict;
}

// Faults planted through the test seam, each of which the rule must refuse in
// at least one render (a fault inside the feedback path shows only where
// feedback runs).
TEST (ChainReference, TheRuleRefusesPlantedFaults)
{
    const SharedStoreKeeper keeper;

    if (recordings().empty())
        GTEST_SKIP() << "no recording";

    const std::pair<const char*, ChainTestSeam> faults[] = {
        { "output +0.1 dB", engagedSeam ([] (ChainTestSeam& s) { s.outputGain = juce::Decibels::decibelsToGain (0.1f); }) },
        { "feedback low-pass +1 %", engagedSeam ([] (ChainTestSeam& s) { s.feedbackCutoffFactor = 1.01; }) },
        { "one zeroed output sample", engagedSeam ([] (ChainTestSeam& s) { s.zeroedOutputSample = 6000; }) },
    };

    for (const auto& [label, seam] : faults)
    {
        auto refusals = 0;

        for (const auto& [name, verdict] : judgeAll (renderAll (seam), label))
            refusals += verdict.passes() ? 0 : 1;

        EXPECT_GT (refusals, 0) << label;
    }
}
