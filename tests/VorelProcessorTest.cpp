/*
 * Exercises the VorelProcessor base through TestProcessor, which adds only empty required
 * overrides. The BypassFade fixture prepares the crossfade for 20 ms at 48 kHz, then feeds
 * constant wet and dry blocks through crossfadeBlock. Fade state carries from one block to the
 * next, so each test's block sizes decide where the fade ends. The other tests check the base's
 * fixed program and MIDI answers, program naming from a preset path, and the accepted bus layouts.
 */
#include <gtest/gtest.h>

#include "TestHelpers.h"
#include "core/VorelProcessor.h"

namespace
{
// The smallest concrete processor on the framework base.
class TestProcessor : public VorelProcessor
{
public:
    // Naming juce::AudioProcessor here means it is a virtual base of VorelProcessor, so this
    // most-derived class must construct it. Stereo in and out match the two-channel buffers used
    // below.
    TestProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    // These are empty because the tests call applyBypassCrossfade and the base's answers directly,
    // and nothing here renders, saves or opens an editor.
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// Wet and dry differ, so every mix can be told apart: halfway through a fade the output is 1.0 *
// 0.5 + 0.25 * 0.5 = 0.625.
constexpr float wetLevel = 1.0f;
constexpr float dryLevel = 0.25f;

// Runs one crossfade block of constant wet and dry signals and returns channel 0.
std::vector<float> crossfadeBlock (TestProcessor& p, int numSamples)
{
    juce::AudioBuffer<float> processed (2, numSamples), dry (2, numSamples);
    testing_helpers::fillConstant (processed, wetLevel);
    testing_helpers::fillConstant (dry, dryLevel);

    p.applyBypassCrossfade (processed, dry, numSamples);

    // Both channels must end equal, which is why only channel 0 is returned and checked.
    EXPECT_EQ (processed.getSample (0, numSamples - 1), processed.getSample (1, numSamples - 1));
    return { processed.getReadPointer (0), processed.getReadPointer (0) + numSamples };
}

class BypassFade : public testing::Test
{
protected:
    // 20 ms at 48000 Hz gives the 960-sample fade that fadeLength and step assume.
    void SetUp() override { processor.crossfade.prepare (rate, 20.0); }

    static constexpr double rate = 48000.0;
    static constexpr int fadeLength = 960; // 20 ms
    // This is the per-sample gain change, 1/960 ≈ 0.00104. Sample i of a fade sits at i * step, so
    // sample 0 is the unmixed start and sample 959 reaches only 959/960.
    const float step = 1.0f / (0.02f * 48000.0f);
    TestProcessor processor;
};
} // namespace

TEST_F (BypassFade, ProcessingWithoutPendingFadeLeavesTheBlockUntouched)
{
    for (auto sample : crossfadeBlock (processor, 64))
        EXPECT_EQ (sample, wetLevel);

    EXPECT_FALSE (processor.fullyBypassed);
}

TEST_F (BypassFade, SwitchingOnFadesToDryThenOutputsDryAndSetsFullyBypassed)
{
    processor.setBypassed (true);

    const auto fade = crossfadeBlock (processor, fadeLength);
    for (int i = 0; i < fadeLength; ++i)
    {
        const auto k = static_cast<float> (i) * step;
        EXPECT_NEAR (fade[(size_t) i], wetLevel * (1.0f - k) + dryLevel * k, 1e-4f) << "sample " << i;
    }
    // After 960 samples the gain has reached only 959/960, so the fade has not finished.
    EXPECT_FALSE (processor.fullyBypassed);

    // The fade's last step lands on the first sample of the next block.
    crossfadeBlock (processor, 1);

    for (auto sample : crossfadeBlock (processor, 64))
        EXPECT_EQ (sample, dryLevel);

    EXPECT_TRUE (processor.fullyBypassed);
}

TEST_F (BypassFade, SwitchingOffFromFullBypassFadesTheProcessedSignalBackIn)
{
    processor.setBypassed (true);
    // fadeLength + 1 samples complete the fade within one block, and a further block runs before
    // fullyBypassed is asserted.
    crossfadeBlock (processor, fadeLength + 1);
    crossfadeBlock (processor, 16);
    ASSERT_TRUE (processor.fullyBypassed);

    processor.setBypassed (false);
    // Switching off clears fullyBypassed at once, before any block is processed.
    EXPECT_FALSE (processor.fullyBypassed);

    const auto fade = crossfadeBlock (processor, fadeLength);
    for (int i = 0; i < fadeLength; ++i)
    {
        const auto k = static_cast<float> (i) * step;
        EXPECT_NEAR (fade[(size_t) i], wetLevel * k + dryLevel * (1.0f - k), 1e-4f) << "sample " << i;
    }

    crossfadeBlock (processor, 1);
    for (auto sample : crossfadeBlock (processor, 64))
        EXPECT_EQ (sample, wetLevel);
}

TEST_F (BypassFade, ReversingMidFadeRestartsTheOppositePairFromItsStart)
{
    processor.setBypassed (true);
    // 480 samples end at k = 479/960 ≈ 0.499, about 0.6253, inside the 0.01 tolerance around
    // 0.625.
    const auto halfway = crossfadeBlock (processor, fadeLength / 2);
    EXPECT_NEAR (halfway.back(), wetLevel * 0.5f + dryLevel * 0.5f, 0.01f);

    processor.setBypassed (false);

    // wetFadeIn starts at 0 and dryFadeOut at 1: the output jumps to the dry copy.
    const auto back = crossfadeBlock (processor, 4);
    EXPECT_NEAR (back[0], dryLevel, 1e-6f);
    // The second sample has moved one step: 1.0 * 0.00104 + 0.25 * 0.99896 ≈ 0.2508.
    EXPECT_NEAR (back[1], wetLevel * step + dryLevel * (1.0f - step), 1e-6f);
}

TEST_F (BypassFade, SettingTheSameStateChangesNothing)
{
    processor.setBypassed (true);
    crossfadeBlock (processor, 100);
    // This is the wet fade-out's gain after 100 samples; a repeated setBypassed (true) must not
    // restart it.
    const auto gain = processor.crossfade.wetFadeOut.gain;

    processor.setBypassed (true);
    EXPECT_EQ (processor.crossfade.wetFadeOut.gain, gain);
}

TEST (VorelProcessorAnswers, OneUnnamedProgramAndNoMidi)
{
    TestProcessor p;
    EXPECT_EQ (p.getName(), "Vexa");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // With one program, any index is ignored and renaming has no effect, so the current program
    // stays 0 and the name stays empty.
    p.setCurrentProgram (3);
    p.changeProgramName (0, "Renamed");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
}

// The one program is shown by hosts under the current preset's name.
TEST (VorelProcessorAnswers, TheProgramCarriesThePresetsName)
{
    struct Case
    {
        const char* presetName;
        const char* programName;
    };

    // The name is the last path component, split on either kind of slash, with only its final
    // extension removed. A name starting with a dot stays whole, and a trailing separator leaves
    // nothing.
    const Case cases[] = {
        { "/home/me/Documents/Quillmoor/Presets/Vexa/Warm Tape.qmp", "Warm Tape" },
        { "C:\\Users\\Public\\Documents\\Bass\\Deep.qmp", "Deep" },
        { "/a/b.c/Name.v2.qmp", "Name.v2" },
        { "/a/NoExtension", "NoExtension" },
        { "/a/.hidden", ".hidden" },
        { "Init", "Init" },
        { "", "" },
        { "/a/b/", "" },
    };

    TestProcessor p;

    // One processor serves every case, so each setPresetName must fully replace the previous name,
    // including with an empty one.
    for (const auto& c : cases)
    {
        p.setPresetName (c.presetName);
        EXPECT_EQ (p.getProgramName (0), juce::String (c.programName)) << c.presetName;

        // Program changes leave it alone.
        p.setCurrentProgram (0);
        p.changeProgramName (0, "Renamed");
        EXPECT_EQ (p.getProgramName (0), juce::String (c.programName)) << c.presetName;
    }
}

TEST (VorelProcessorAnswers, BusRule)
{
    struct Case { int in; int out; bool supported; };
    // The table accepts mono or stereo in with an output at least as wide. It refuses a narrowing
    // 2-to-1 layout and a missing bus on either side.
    const Case cases[] = {
        { 1, 1, true }, { 1, 2, true }, { 2, 2, true },
        { 2, 1, false }, { 0, 2, false }, { 2, 0, false }, { 0, 0, false }, { 1, 0, false },
    };

    TestProcessor p;

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // A count of 0 adds no bus at all, so those cases test an absent bus rather than an empty
        // one.
        if (c.in > 0)
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.in));
        if (c.out > 0)
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.out));

        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported) << c.in << " in, " << c.out << " out";
    }
}
