// The chain's sound, pinned: fixed inputs rendered through the benchmark's
// configurations and through a run in which the Trip LFO, the sequencer, the
// transport and many controls move, compared with renders recorded earlier.
// Work on the chain's speed must leave every render within -80 dBFS.
//
// The recorded renders live in tests/data/ChainReference.bin: every third
// output sample of each channel as a 16-bit integer with a per-channel scale,
// gzip-compressed. To record them again (only when the sound is meant to
// change), run this test with VEXA_RECORD_CHAIN_REFERENCE=1 in the environment.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "bench/ChainConfigurations.h"

using namespace chain_testing;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int renderLength = 24000; // half a second
constexpr int decimation = 3;
constexpr float tolerance = 1.0e-4f; // -80 dBFS

const juce::File referenceFile { juce::String (VEXA_SOURCE_DIR) + "/tests/data/ChainReference.bin" };

// A chord on each channel (different chords, different phases), a noise burst
// across the middle and a fade to silence at the end, so the renders hold
// steady tones, transients and decaying tails.
juce::AudioBuffer<float> referenceInput()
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

juce::AudioBuffer<float> renderConfiguration (const std::function<void (VexaProcessor&)>& configure)
{
    VexaProcessor p;
    fixSeeds (p);
    configure (p);
    prepare (p, rate, blockSize);

    auto buffer = referenceInput();
    processInBlocks (p, buffer, blockSize);
    return buffer;
}

// The moving run: uneven host blocks, a transport that plays and stops, the
// Trip LFO through several waves (a square pushing "Harmonic 2nd" through 0,
// sample-and-hold, synced and free), the sequencer synced and free, switches
// flipped, a preset fade and a round trip through bypass, and controls
// automated on every block. Without feedback from the start, the feedback
// comes in near the end.
juce::AudioBuffer<float> renderMoving (bool oversampled, bool feedbackFromStart)
{
    using chain_configurations::setParameter;

    VexaProcessor p;
    fixSeeds (p);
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

    auto buffer = referenceInput();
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

std::map<juce::String, juce::AudioBuffer<float>> renderAll()
{
    std::map<juce::String, juce::AudioBuffer<float>> renders;

    for (const auto& configuration : chain_configurations::processorConfigurations())
        renders[configuration.name] = renderConfiguration (configuration.configure);

    renders["moving"] = renderMoving (false, true);
    renders["moving_2X"] = renderMoving (true, true);
    renders["moving_no_feedback"] = renderMoving (false, false);
    renders["moving_2X_no_feedback"] = renderMoving (true, false);
    return renders;
}

// One stored render: every third sample per channel, as value = code x scale.
struct StoredRender
{
    float scale[2] {};
    std::vector<std::int16_t> codes[2];
};

void writeReference (const std::map<juce::String, juce::AudioBuffer<float>>& renders)
{
    referenceFile.getParentDirectory().createDirectory();
    referenceFile.deleteFile();
    juce::FileOutputStream file (referenceFile);
    ASSERT_TRUE (file.openedOk());
    juce::GZIPCompressorOutputStream out (file, 9);

    out.writeInt (static_cast<int> (renders.size()));

    for (const auto& [name, buffer] : renders)
    {
        out.writeString (name);
        const auto numStored = (buffer.getNumSamples() + decimation - 1) / decimation;
        out.writeInt (numStored);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto peak = juce::jmax (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 1.0e-6f);
            const auto scale = peak / 32767.0f;
            out.writeFloat (scale);

            for (int k = 0; k < numStored; ++k)
                out.writeShort (static_cast<short> (std::lrint (buffer.getSample (ch, k * decimation) / scale)));
        }
    }
}

std::map<juce::String, StoredRender> readReference()
{
    std::map<juce::String, StoredRender> stored;
    juce::FileInputStream file (referenceFile);

    if (! file.openedOk())
        return stored;

    juce::GZIPDecompressorInputStream in (file);
    const auto count = in.readInt();

    for (int r = 0; r < count && ! in.isExhausted(); ++r)
    {
        const auto name = in.readString();
        const auto numStored = in.readInt();
        auto& render = stored[name];

        for (int ch = 0; ch < 2; ++ch)
        {
            render.scale[ch] = in.readFloat();
            render.codes[ch].resize (static_cast<size_t> (juce::jmax (0, numStored)));

            for (auto& code : render.codes[ch])
                code = in.readShort();
        }
    }

    return stored;
}
} // namespace

TEST (ChainReference, EveryRenderMatchesTheRecordedSoundWithinMinus80Dbfs)
{
    const SharedStoreKeeper keeper;
    const auto renders = renderAll();

    if (std::getenv ("VEXA_RECORD_CHAIN_REFERENCE") != nullptr)
    {
        writeReference (renders);
        GTEST_SKIP() << "recorded " << referenceFile.getFullPathName();
    }

    const auto stored = readReference();
    ASSERT_EQ (stored.size(), renders.size()) << "no usable recording at " << referenceFile.getFullPathName();

    for (const auto& [name, buffer] : renders)
    {
        const auto found = stored.find (name);
        ASSERT_NE (found, stored.end()) << name;
        const auto& render = found->second;
        auto largest = 0.0f, peak = 0.0f;
        auto worstIndex = 0, firstAudible = -1;

        for (int ch = 0; ch < 2; ++ch)
        {
            ASSERT_EQ (render.codes[ch].size(), static_cast<size_t> ((renderLength + decimation - 1) / decimation)) << name;

            for (size_t k = 0; k < render.codes[ch].size(); ++k)
            {
                const auto index = static_cast<int> (k) * decimation;
                const auto difference = std::abs (buffer.getSample (ch, index) - render.codes[ch][k] * render.scale[ch]);
                peak = juce::jmax (peak, std::abs (buffer.getSample (ch, index)));

                if (difference >= tolerance && (firstAudible < 0 || index < firstAudible))
                    firstAudible = index;

                if (difference > largest)
                {
                    largest = difference;
                    worstIndex = index;
                }
            }
        }

        std::cout << "[ reference ] " << name << ": peak difference "
                  << juce::Decibels::gainToDecibels (largest, -200.0f) << " dBFS (sample " << worstIndex << ")";

        if (firstAudible >= 0)
            std::cout << ", first beyond -80 dBFS at sample " << firstAudible;

        std::cout << "\n";
        EXPECT_LT (largest, tolerance) << name << ", at sample " << worstIndex;
        // Each render really sounds: a silent chain would match a silent recording.
        EXPECT_GT (peak, 0.1f) << name;
    }
}
