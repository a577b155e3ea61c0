/*
 * Checks the plugin's parameter set as a host sees it against a table kept in host order: names,
 * IDs, parameter classes, defaults, step counts, plain ranges and text conversions. Each test gets
 * a fresh VexaProcessor and reads its registered parameter array through the fixture. Values are
 * mostly set and read through the generic juce::AudioProcessorParameter interface, which is the
 * path a host takes; the typed members are used to check plain ranges and the change flags.
 * Because sync switches change how rate knobs convert text, tests that flip them depend on each
 * test starting from its own processor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ParameterTexts.h"
#include "engine/VexaProcessor.h"

using vorel::VorelParameterBool;
using vorel::VorelParameterChoice;
using vorel::VorelParameterFloat;

namespace
{
// The class a parameter must have; both float kinds are checked as VorelParameterFloat, so the
// split only labels which floats convert text on their own terms.
enum class Kind
{
    floatUnit,
    floatOwn,
    toggle,
    choice
};

// One row per parameter: normalisedDefault is the 0..1 value, defaultText the UTF-8 text a fresh
// parameter reports, numSteps what getNumSteps must return.
struct Expected
{
    const char* name;
    Kind kind;
    double normalisedDefault;
    const char* defaultText;
    int numSteps;
};

// The largest int, the step count JUCE reports by default for a parameter with no discrete steps.
constexpr int continuous = 2147483647;
// Built from UTF-8 bytes so it compares equal to the texts the degree knobs produce.
const juce::String degrees (juce::CharPointer_UTF8 ("\xc2\xb0"));

// The host's view of the set, in host order.
const Expected parameterSet[] = {
    { "Jitter Deg", Kind::floatOwn, 0.5, "36.0\xc2\xb0", continuous },
    { "Jitter Freq", Kind::floatUnit, 0.5, "94Hz", continuous },
    { "Jitter", Kind::toggle, 0.0, "off", 2 },
    { "Freq Shifter Hz", Kind::floatUnit, 0.0, "1.00Hz", continuous },
    { "Freq Shifter Direction", Kind::toggle, 0.0, "DOWN", 2 },
    { "Freq Shifter", Kind::toggle, 0.0, "off", 2 },
    { "Freq Shifter Leakage", Kind::floatUnit, 0.0, "0%", continuous },
    { "Harmonic 2nd", Kind::floatUnit, 0.0, "0%", continuous },
    { "Harmonic 2nd Bypass", Kind::toggle, 0.0, "off", 2 },
    { "Harmonic 3rd", Kind::floatUnit, 0.0, "0%", continuous },
    { "Harmonic 3rd Phase", Kind::toggle, 0.0, "-", 2 },
    { "Harmonic 3rd Bypass", Kind::toggle, 0.0, "off", 2 },
    { "Line Selector", Kind::choice, 0.0, "OUT", 5 },
    { "Line Selector Width", Kind::floatUnit, 0.5, "50%", continuous },
    { "Line Selector HP Q", Kind::floatUnit, 0.5, "50%", continuous },
    { "Line Selector LP Q", Kind::floatUnit, 0.5, "50%", continuous },
    { "Feedback", Kind::floatUnit, 0.0, "0%", continuous },
    { "Feedback LP", Kind::floatUnit, 0.5, "799Hz", continuous },   // sqrt (32 x 20000) = 800, just below in float
    { "Output Limiter", Kind::toggle, 1.0, "on", 2 },
    { "Sequencer Enable", Kind::toggle, 0.0, "off", 2 },
    { "Sequencer Sync", Kind::toggle, 0.0, "off", 2 },
    { "Sequencer Rate", Kind::floatOwn, 0.5, "2.24 Hz", continuous },
    { "Sequencer Volume", Kind::floatUnit, 0.5, "50%", continuous },
    { "Sequencer Length", Kind::choice, 1.0, "8", 8 },
    { "Sequencer Trigger", Kind::toggle, 0.0, "FREE", 2 },
    { "Noise", Kind::floatUnit, 0.0, "0%", continuous },
    { "Noise Env", Kind::toggle, 0.0, "off", 2 },
    { "Input", Kind::floatUnit, 0.5, "0.0 dB", continuous },
    { "Output", Kind::floatUnit, 0.5, "0.0 dB", continuous },
    { "Mix", Kind::floatUnit, 1.0, "100%", continuous },
    { "Phase Hit", Kind::toggle, 0.0, "off", 2 },
    { "Amp Hit", Kind::toggle, 0.0, "off", 2 },
    { "Drop Out", Kind::toggle, 0.0, "off", 2 },
    { "Easter Egg", Kind::toggle, 0.0, "off", 2 },
    { "Trip Wave", Kind::choice, 0.0, "SINE", 10 },
    { "Trip Phase", Kind::floatOwn, 0.0, "0\xc2\xb0", continuous },
    { "Trip Speed", Kind::floatOwn, 0.5, "1/2T", continuous },
    { "Trip Jitter Freq", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Freq Shifter", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Harmonic 2nd", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Harmonic 3rd", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Feedback", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Noise", Kind::floatUnit, 0.5, "off", continuous },
    { "Trip Sync", Kind::toggle, 1.0, "on", 2 },
    { "Trip Enable", Kind::toggle, 0.0, "off", 2 },
    { "Bypass", Kind::toggle, 1.0, "on", 2 },
    { "Oversampling", Kind::choice, 0.0, "OFF", 3 },
};

// The table, the member list in MembersPointAtTheRegisteredParameters and the literal counts there
// must all change together when a parameter is added.
static_assert (std::size (parameterSet) == 47, "the product has 47 parameters");

class VexaParameterSet : public testing::Test
{
protected:
    VexaProcessor processor;
    // Declared after processor so it binds to an already constructed processor's array.
    const juce::Array<juce::AudioProcessorParameter*>& parameters = processor.getParameters();

    // Linear search on the display name; on a miss it records a non-fatal failure and returns the
    // first parameter, so the test goes on running.
    juce::AudioProcessorParameter& byName (const juce::String& name)
    {
        for (auto* p : parameters)
            if (p->getName (100) == name)
                return *p;

        ADD_FAILURE() << "no parameter " << name;
        return *parameters.getFirst();
    }
};
} // namespace

// Index i of the array must report index i, which pins host order to the table.
TEST_F (VexaParameterSet, HostOrderNamesIdsClassesAndDefaults)
{
    ASSERT_EQ (parameters.size(), 47);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = parameterSet[i];
        auto* parameter = parameters[i];
        const juce::String name (expected.name);

        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->getName (100), name) << i;

        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        ASSERT_NE (withId, nullptr) << name;
        // The ID is the name with spaces removed, e.g. "Jitter Deg" gives "JitterDeg".
        EXPECT_EQ (withId->getParameterID(), name.removeCharacters (" ")) << name;
        // Only "Oversampling" carries version hint 2; every other parameter carries 1.
        EXPECT_EQ (withId->getVersionHint(), name == "Oversampling" ? 2 : 1) << name;

        switch (expected.kind)
        {
            case Kind::floatUnit:
            case Kind::floatOwn:  EXPECT_NE (dynamic_cast<VorelParameterFloat*> (parameter), nullptr) << name; break;
            case Kind::toggle:    EXPECT_NE (dynamic_cast<VorelParameterBool*> (parameter), nullptr) << name; break;
            case Kind::choice:    EXPECT_NE (dynamic_cast<VorelParameterChoice*> (parameter), nullptr) << name; break;
        }

        EXPECT_NEAR (parameter->getDefaultValue(), expected.normalisedDefault, 1e-6) << name;
        // A fresh parameter's current value equals its default, so both are checked against the
        // same number.
        EXPECT_NEAR (parameter->getValue(), expected.normalisedDefault, 1e-6) << name;
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (juce::CharPointer_UTF8 (expected.defaultText))) << name;
        EXPECT_EQ (parameter->getNumSteps(), expected.numSteps) << name;
        EXPECT_TRUE (parameter->isAutomatable()) << name;
        EXPECT_FALSE (parameter->isMetaParameter()) << name;
    }
}

TEST_F (VexaParameterSet, MembersPointAtTheRegisteredParameters)
{
    // Pointer comparison: each typed member must be the very object registered at the same host
    // index.
    const juce::AudioProcessorParameter* members[] = {
        processor.jitterDeg, processor.jitterFreq, processor.jitter, processor.freqShifterHz,
        processor.freqShifterDirection, processor.freqShifter, processor.freqShifterLeakage, processor.harmonic2nd,
        processor.harmonic2ndBypass, processor.harmonic3rd, processor.harmonic3rdPhase, processor.harmonic3rdBypass,
        processor.lineSelector, processor.lineSelectorWidth, processor.lineSelectorHpQ, processor.lineSelectorLpQ,
        processor.feedback, processor.feedbackLp, processor.outputLimiter, processor.sequencerEnable,
        processor.sequencerSync, processor.sequencerRate, processor.sequencerVolume, processor.sequencerLength,
        processor.sequencerTrigger, processor.noise, processor.noiseEnv, processor.input, processor.output,
        processor.mix, processor.phaseHit, processor.ampHit, processor.dropOut, processor.easterEgg,
        processor.tripWave, processor.tripPhase, processor.tripSpeed, processor.tripJitterFreq,
        processor.tripFreqShifter, processor.tripHarmonic2nd, processor.tripHarmonic3rd, processor.tripFeedback,
        processor.tripNoise, processor.tripSync, processor.tripEnable, processor.bypass, processor.oversampling,
    };

    ASSERT_EQ (std::size (members), 47u);
    for (int i = 0; i < 47; ++i)
        EXPECT_EQ (members[i], parameters[i]) << parameterSet[i].name;
}

TEST_F (VexaParameterSet, PlainRangesOfTheUnitParameters)
{
    struct Case
    {
        VorelParameterFloat* parameter;
        float start, end;
    };

    // Ranges are plain values; jitterDeg and tripSpeed are stored as 0..1 and turned into degrees
    // or note lengths only in their texts.
    const Case cases[] = {
        { processor.jitterFreq, 50, 180 },   { processor.freqShifterHz, 1, 10000 }, { processor.feedbackLp, 32, 20000 },
        { processor.input, 0, 4 },           { processor.output, 0, 4 },            { processor.mix, 0, 1 },
        { processor.tripNoise, -100, 100 },  { processor.jitterDeg, 0, 1 },         { processor.tripSpeed, 0, 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.parameter->range.start, c.start) << c.parameter->getName (100);
        EXPECT_EQ (c.parameter->range.end, c.end) << c.parameter->getName (100);
    }

    // A default of 0.5 lands on the geometric mean of the range: sqrt (50 x 180) is about 94.9,
    // shown as "94Hz", and sqrt (32 x 20000) = 800.
    EXPECT_NEAR (processor.jitterFreq->get(), std::sqrt (50.0 * 180.0), 1e-4);
    EXPECT_NEAR (processor.feedbackLp->get(), 800.0, 1e-3);
    // Input at 0.5 on a 0..4 range reads 1.0, the gain shown as "0.0 dB"; tripNoise at 0.5 sits at
    // the middle of -100..100.
    EXPECT_EQ (processor.input->get(), 1.0f);
    EXPECT_EQ (processor.tripNoise->get(), 0.0f);
}

// Any set, even to the value the parameter has, raises parametersChanged; only
// "Oversampling" also raises oversamplingChanged.
TEST_F (VexaParameterSet, EverySetRaisesTheChangeFlags)
{
    for (auto* parameter : parameters)
    {
        processor.parametersChanged = false;
        processor.oversamplingChanged = false;

        // Setting each parameter to the value it already has must still raise the flag.
        parameter->setValue (parameter->getValue());

        const auto name = parameter->getName (100);
        EXPECT_TRUE (processor.parametersChanged.load()) << name;
        EXPECT_EQ (processor.oversamplingChanged.load(), name == "Oversampling") << name;
    }

    processor.parametersChanged = false;
    processor.oversamplingChanged = false;
    // A direct call with the lower-case ID raises parametersChanged but not oversamplingChanged,
    // so the oversampling flag is not raised for this string.
    processor.onParameterChanged ("oversampling", 1.0f);
    EXPECT_TRUE (processor.parametersChanged.load());
    EXPECT_FALSE (processor.oversamplingChanged.load());
}

TEST_F (VexaParameterSet, ConstructionLeavesParametersChangedRaised)
{
    EXPECT_TRUE (processor.parametersChanged.load());
}

// The rate knobs read their sync switch at conversion time, both ways.
TEST_F (VexaParameterSet, RateKnobsFollowTheirSyncSwitches)
{
    auto& tripSpeed = byName ("Trip Speed");
    auto& sequencerRate = byName ("Sequencer Rate");

    // tripSync starts on, so 0.5 reads as a note length; lower-case "1/8t" is accepted and gives
    // 0.72.
    EXPECT_EQ (tripSpeed.getText (0.5f, 100), "1/2T");
    EXPECT_NEAR (tripSpeed.getValueForText ("1/8t"), 0.72f, 1e-6f);
    // An unknown length gives 0.64, not the current 0.5.
    EXPECT_NEAR (tripSpeed.getValueForText ("no such length"), 0.64f, 1e-6f);

    // With sync off the same knob reads in Hz and the text converts back to about 0.5.
    processor.tripSync->setValue (0.0f);
    EXPECT_EQ (tripSpeed.getText (0.5f, 100), "0.707 Hz");
    EXPECT_NEAR (tripSpeed.getValueForText ("0.707 Hz"), 0.5f, 1e-4f);

    // The free rate runs 0.1 to 50 Hz on a log scale: 0.1 x 500^x, so 0.5 gives about 2.24 Hz and
    // "5" gives ln 50 / ln 500 = 0.6295.
    EXPECT_EQ (sequencerRate.getText (0.0f, 100), "0.100 Hz");
    EXPECT_EQ (sequencerRate.getText (1.0f, 100), "50.00 Hz");
    EXPECT_NEAR (sequencerRate.getValueForText ("5"), 0.6295f, 1e-4f);
    // A negative rate converts to the bottom of the range.
    EXPECT_EQ (sequencerRate.getValueForText ("-3"), 0.0f);

    processor.sequencerSync->setValue (1.0f);
    EXPECT_EQ (sequencerRate.getText (0.5f, 100), "1/2T");

    // "3 BARS" is stored so that it plays three bars.
    sequencerRate.setValue (sequencerRate.getValueForText ("3 BARS"));
    // The stored plain value times 25, truncated, must be 5 for the text to come back as "3 BARS".
    EXPECT_EQ (static_cast<int> (processor.sequencerRate->get() * 25.0f), 5);
    EXPECT_EQ (sequencerRate.getCurrentValueAsText(), "3 BARS");
}

// Texts that are not numbers never become values, through any parameter.
TEST_F (VexaParameterSet, NonNumberTextsKeepEveryFloatParameterWhereItIs)
{
    // Both syncs off, so every rate knob parses numbers as Hz rather than note lengths.
    processor.sequencerSync->setValue (0.0f);
    processor.tripSync->setValue (0.0f);

    for (auto* parameter : parameters)
    {
        // Only float parameters convert free numeric text; toggles and choices are skipped.
        if (dynamic_cast<VorelParameterFloat*> (parameter) == nullptr)
            continue;

        // Each text must give back this current value, whether it names a non-finite number or one
        // like 1e400 that overflows a double.
        parameter->setValue (0.3f);
        const auto current = parameter->getValue();

        for (const auto* text : { "nan", "inf", "+inf", "NaN dB", "1e400" })
            EXPECT_EQ (parameter->getValueForText (text), current) << parameter->getName (100) << " \"" << text << "\"";
    }
}

TEST_F (VexaParameterSet, DegreeKnobs)
{
    // Jitter Deg spans 0 to 72 degrees, so "18" gives 0.25 and "100" is clamped to 1.0; the
    // default 0.5 reads 36.0.
    auto& jitterDeg = byName ("Jitter Deg");
    auto& tripPhase = byName ("Trip Phase");

    EXPECT_EQ (jitterDeg.getValueForText ("100"), 1.0f);
    EXPECT_FLOAT_EQ (jitterDeg.getValueForText ("18"), 0.25f);
    EXPECT_EQ (jitterDeg.getText (1.0f, 100), "72.0" + degrees);

    // Trip Phase spans 360 degrees: "90" gives 0.25 and "720" is clamped to 1.0.
    EXPECT_FLOAT_EQ (tripPhase.getValueForText ("90"), 0.25f);
    EXPECT_EQ (tripPhase.getValueForText ("720"), 1.0f);
    EXPECT_EQ (tripPhase.getText (0.25f, 100), "90" + degrees);
}
