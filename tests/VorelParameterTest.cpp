/*
 * Tests three parameter types. The float parameter maps a normalised value through a range to a
 * plain value, ramps towards it and formats it as text. The bool parameter reads words and numbers
 * as off or on, and the choice parameter snaps to item indices. Each is built from a name with a
 * version hint, a default, an optional callback and type-specific extras, and CallbackLog captures
 * that callback so tests can count the calls and check their names and values. Not-a-number input
 * is tested on every type because each handles it differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/VorelParameterBool.h"
#include "core/VorelParameterChoice.h"
#include "core/VorelParameterFloat.h"

using vorel::ParameterUnit;
using vorel::VorelParameterBool;
using vorel::VorelParameterChoice;
using vorel::VorelParameterFloat;

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

// Records every change callback.
struct CallbackLog
{
    // Each entry keeps the name and normalised value passed to the callback, in call order.
    struct Call
    {
        juce::String name;
        float value;
    };

    std::vector<Call> calls;

    vorel::ValueChangeCallback callback()
    {
        // The lambda captures this, so the log must outlive any parameter holding the callback.
        // Every test declares the log first, so it is destroyed last.
        return [this] (const juce::String& name, float value) { calls.push_back ({ name, value }); };
    }
};
} // namespace

//==============================================================================
TEST (VorelParameterFloat, IdDropsTheSpacesOfTheNameAndKeepsTheVersionHint)
{
    VorelParameterFloat parameter ({ "Freq Shifter Hz", 3 }, 0.0f, {}, ParameterUnit::frequency, { 1.0f, 10000.0f });

    // Spaces are dropped to form the id while case is kept. getName truncates to the requested
    // length, so a length of 4 gives Freq.
    EXPECT_EQ (parameter.getParameterID(), "FreqShifterHz");
    EXPECT_EQ (parameter.getName (100), "Freq Shifter Hz");
    EXPECT_EQ (parameter.getName (4), "Freq");
    EXPECT_EQ (parameter.getVersionHint(), 3);
    EXPECT_EQ (parameter.getLabel(), "");
    EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_FALSE (parameter.isMetaParameter());
    EXPECT_FALSE (parameter.isDiscrete());
    EXPECT_FALSE (parameter.isBoolean());
    // A continuous parameter reports the largest int as its step count.
    EXPECT_EQ (parameter.getNumSteps(), 2147483647);
}

TEST (VorelParameterFloat, ConstructionSetsTheDefaultAndCallsBackTwice)
{
    CallbackLog log;
    VorelParameterFloat parameter ({ "Jitter Freq", 1 }, 0.5f, log.callback(), ParameterUnit::frequency, { 50.0f, 180.0f });

    EXPECT_NEAR (parameter.getDefaultValue(), 0.5f, 1e-6f);
    // The plain default is the geometric mean sqrt(50 * 180) = sqrt(9000), about 94.87, so this
    // frequency range puts normalised 0.5 at the logarithmic midpoint.
    EXPECT_NEAR (parameter.defaultValue, std::sqrt (50.0 * 180.0), 1e-4);
    EXPECT_EQ (parameter.get(), parameter.defaultValue);

    // Construction calls back twice, each time with the default's normalised value.
    ASSERT_EQ (log.calls.size(), 2u);
    for (const auto& call : log.calls)
    {
        EXPECT_EQ (call.name, "Jitter Freq");
        EXPECT_NEAR (call.value, 0.5f, 1e-6f);
    }

    // The ramp is armed from its resting value towards the default; a reset settles it.
    EXPECT_EQ (parameter.ramp.current, 0.01f);
    parameter.ramp.reset (48000.0, 0.01);
    EXPECT_EQ (parameter.ramp.current, parameter.defaultValue);
}

TEST (VorelParameterFloat, SetValueStoresThePlainValueTargetsTheRampAndAlwaysCallsBack)
{
    CallbackLog log;
    // Gain unit on 0 to 4 with a normalised default of 0.5. The reset at 1000 Hz over 0.004 s
    // gives 4 ramp steps, and clearing the log drops construction's calls.
    VorelParameterFloat parameter ({ "Output", 1 }, 0.5f, log.callback(), ParameterUnit::gain, { 0.0f, 4.0f });
    parameter.ramp.reset (1000.0, 0.004);
    log.calls.clear();

    struct Case
    {
        float normalised;
        float plain;
        float reported;
    };

    // The mapping is not linear: 0.25 gives plain 0.25 and 0.75 gives 2.5 on the 0 to 4 range.
    // Inputs above 1, below 0 or infinite are clamped, and getValue reports the clamped normalised
    // value.
    const Case cases[] = {
        { 0.25f, 0.25f, 0.25f },
        { 0.25f, 0.25f, 0.25f },    // unchanged, still called back
        { 1.0f, 4.0f, 1.0f },
        { 1.5f, 4.0f, 1.0f },       // clamped
        { -0.5f, 0.0f, 0.0f },
        { infinity, 4.0f, 1.0f },
        { 0.75f, 2.5f, 0.75f },
    };

    for (const auto& c : cases)
    {
        parameter.setValue (c.normalised);
        EXPECT_FLOAT_EQ (parameter.get(), c.plain) << c.normalised;
        EXPECT_FLOAT_EQ (parameter.getValue(), c.reported) << c.normalised;
    }

    // One callback per setValue, including the repeated 0.25, and each carries the clamped
    // normalised value.
    ASSERT_EQ (log.calls.size(), std::size (cases));
    for (size_t i = 0; i < log.calls.size(); ++i)
        EXPECT_FLOAT_EQ (log.calls[i].value, cases[i].reported) << i;

    // The ramp heads for the last plain value over its 4 steps.
    float last = 0.0f;
    // Four steps reach the target exactly because the reset chose 4 steps.
    for (int k = 0; k < 4; ++k)
        last = parameter.ramp.getNextValue();
    EXPECT_EQ (last, 2.5f);
}

TEST (VorelParameterFloat, NotANumberChangesNothing)
{
    CallbackLog log;
    VorelParameterFloat parameter ({ "Mix", 1 }, 1.0f, log.callback(), ParameterUnit::percent, { 0.0f, 1.0f });
    // 0.4 is set before the reset so the ramp settles on it, which makes the ramp check after NaN
    // meaningful.
    parameter.setValue (0.4f);
    parameter.ramp.reset (44100.0, 0.01);
    log.calls.clear();

    // NaN leaves the stored value, the ramp and the log untouched. getText given NaN still shows
    // the stored 0.4 as 40%.
    parameter.setValue (notANumber);

    EXPECT_FLOAT_EQ (parameter.getValue(), 0.4f);
    EXPECT_FLOAT_EQ (parameter.ramp.getNextValue(), 0.4f);
    EXPECT_TRUE (log.calls.empty());
    EXPECT_EQ (parameter.getText (notANumber, 100), "40%");
}

TEST (VorelParameterFloat, TextsGoThroughTheFunctionMembers)
{
    std::vector<float> seen;

    // This constructor takes a range, a value-to-text function that receives the plain value, the
    // normalised value and the maximum length, a text-to-value function returning plain units, and
    // an empty callback.
    VorelParameterFloat parameter (
        { "Trip Phase", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 1.0f),
        [&seen] (float plain, float normalised, int maximumLength)
        {
            seen = { plain, normalised, static_cast<float> (maximumLength) };
            return juce::String ("x");
        },
        [] (const juce::String& text) { return text.getFloatValue() / 10.0f; },
        {});

    EXPECT_EQ (parameter.getText (0.3f, 8), "x");
    EXPECT_EQ (seen, (std::vector<float> { 0.3f, 0.3f, 8.0f }));

    parameter.getText (1.7f, 8);    // the converter never sees a value outside the range
    EXPECT_EQ (seen, (std::vector<float> { 1.0f, 1.0f, 8.0f }));

    // The function's plain result is normalised and clamped: 4 / 10 gives 0.4, while 40 / 10 gives
    // 4, which clamps to 1.
    EXPECT_FLOAT_EQ (parameter.getValueForText ("4"), 0.4f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("40"), 1.0f);

    // Replacing the function changes the texts from then on.
    parameter.valueToText = [] (float, float, int) { return juce::String ("y"); };
    EXPECT_EQ (parameter.getCurrentValueAsText(), "y");
}

TEST (VorelParameterFloat, DefaultTextsShowAsManyDecimalsAsTheIntervalNeeds)
{
    struct Case
    {
        float interval;
        float value;
        int places;
    };

    // The number of decimals follows the interval: 0.25 needs 2, 0.1 needs 1, 0.005 needs 3, whole
    // intervals need 0, and an interval of 0 gives 7.
    const Case cases[] = {
        { 0.0f, 0.25f, 7 },
        { 0.25f, 0.25f, 2 },
        { 0.1f, 0.3f, 1 },
        { 0.005f, 0.125f, 3 },
        { 1.0f, 3.0f, 0 },
        { 2.0f, 4.0f, 0 },
    };

    for (const auto& c : cases)
    {
        VorelParameterFloat parameter ({ "Plain", 1 }, 0.0f, juce::NormalisableRange<float> (0.0f, 10.0f, c.interval), {}, {}, {});
        const auto normalised = parameter.getNormalisableRange().convertTo0to1 (c.value);

        EXPECT_EQ (parameter.getText (normalised, 0), juce::String (c.value, c.places)) << c.interval;
        // A maximum length truncates the formatted text, so 0.25 shown with length 3 becomes 0.2.
        EXPECT_EQ (parameter.getText (normalised, 3), juce::String (c.value, c.places).substring (0, 3)) << c.interval;
        EXPECT_NEAR (parameter.getValueForText (juce::String (c.value)), normalised, 1e-6f) << c.interval;
        // Text that reads as nan yields the parameter's current normalised value.
        EXPECT_EQ (parameter.getValueForText ("nan"), parameter.getValue()) << c.interval;
    }
}

TEST (VorelParameterFloat, GainRampMultipliesBothChannels)
{
    VorelParameterFloat parameter ({ "Output", 1 }, 0.5f, {}, ParameterUnit::gain, { 0.0f, 4.0f });
    parameter.ramp.reset (1000.0, 0.002);   // settled at gain 1, 2 steps
    parameter.setValue (1.0f);              // gain 4

    float left[3] = { 1, 1, 1 };
    float right[3] = { -2, -2, -2 };
    // Both channels are multiplied by the next ramp value per sample. Two steps from 1 to 4 give
    // 2.5, then 4, and the gain holds at 4 once settled.
    parameter.applyGainRamp (left, right, 3);

    const float gains[3] = { 2.5f, 4.0f, 4.0f };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (left[i], gains[i]) << i;
        EXPECT_FLOAT_EQ (right[i], -2.0f * gains[i]) << i;
    }
}

//==============================================================================
TEST (VorelParameterBool, ReadsTypedWordsAndNumbers)
{
    // The off label comes first and the on label second.
    VorelParameterBool parameter ({ "Freq Shifter Direction", 1 }, false, {}, { "DOWN", "UP" });

    struct Case
    {
        const char* text;
        float value;
    };

    // The parameter's own labels match regardless of case, as do common on and off words. Any
    // non-zero finite number reads as on, while 0, unreadable text, empty text, nan and inf read
    // as off.
    const Case cases[] = {
        { "UP", 1 }, { "up", 1 }, { "Up", 1 }, { "DOWN", 0 }, { "down", 0 },
        { "Enabled", 1 }, { "on", 1 }, { "YES", 1 }, { "true", 1 },
        { "off", 0 }, { "No", 0 }, { "disable", 0 },
        { "2", 1 }, { "-1", 1 }, { "0", 0 }, { "abc", 0 }, { "", 0 }, { "nan", 0 }, { "inf", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parameter.getValueForText (c.text), c.value) << c.text;

    EXPECT_EQ (parameter.getText (1.0f, 100), "UP");
    EXPECT_EQ (parameter.getText (0.0f, 100), "DOWN");
    // getText shows the on label from 0.5 upward.
    EXPECT_EQ (parameter.getText (0.5f, 100), "UP");
    EXPECT_EQ (parameter.getText (0.49f, 100), "DOWN");
}

TEST (VorelParameterBool, AWordInBothListsReadsAsOn)
{
    VorelParameterBool parameter ({ "Odd", 1 }, false, {}, { "on", "enabled" });
    // Here "on" is the off label yet also a common on word, and the on reading wins.
    EXPECT_EQ (parameter.getValueForText ("on"), 1.0f);
}

TEST (VorelParameterBool, MissingLabelsReadAsEmptyTexts)
{
    // With a single label, that label is the off text and the on text is empty.
    VorelParameterBool parameter ({ "Bare", 1 }, true, {}, { "only off" });
    EXPECT_EQ (parameter.getText (1.0f, 100), "");
    EXPECT_EQ (parameter.getText (0.0f, 100), "only off");
}

TEST (VorelParameterBool, SetValueKeepsInBetweenValuesButNothingOutsideOffAndOn)
{
    CallbackLog log;
    VorelParameterBool parameter ({ "Amp Hit", 1 }, false, log.callback(), { "off", "on" });
    EXPECT_TRUE (log.calls.empty()); // construction does not call back

    struct Case
    {
        float set, stored;
    };

    // Values between 0 and 1 are stored as given. Anything above 1, infinity included, becomes 1,
    // and anything below 0 becomes 0.
    const Case cases[] = { { 0.7f, 0.7f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 5.0f, 1.0f }, { -3.0f, 0.0f }, { infinity, 1.0f } };

    for (const auto& c : cases)
    {
        parameter.setValue (c.set);
        EXPECT_EQ (parameter.getValue(), c.stored) << c.set;
    }

    EXPECT_EQ (log.calls.size(), std::size (cases));

    parameter.setValue (0.7f);
    // 0.7 shows the on label because it is at least 0.5.
    EXPECT_EQ (parameter.getCurrentValueAsText(), "on");

    // NaN keeps the stored 0.7 but still adds one callback, unlike the float parameter.
    parameter.setValue (notANumber);
    EXPECT_EQ (parameter.getValue(), 0.7f);
    EXPECT_EQ (log.calls.size(), std::size (cases) + 1);
}

TEST (VorelParameterBool, StartsAtItsDefaultIncludingItsRamp)
{
    for (const auto on : { false, true })
    {
        VorelParameterBool parameter ({ "Output Limiter", 1 }, on, {}, { "off", "on" });
        const auto expected = on ? 1.0f : 0.0f;

        EXPECT_EQ (parameter.getValue(), expected);
        EXPECT_EQ (parameter.getDefaultValue(), expected);
        EXPECT_EQ (parameter.isOn(), on);
        // The ramp starts at the default instead of moving towards it, and it stays there after a
        // reset.
        EXPECT_EQ (parameter.ramp.getNextValue(), expected);

        parameter.ramp.reset (48000.0, 0.01);
        EXPECT_EQ (parameter.ramp.getNextValue(), expected);

        EXPECT_EQ (parameter.getNumSteps(), 2);
        EXPECT_TRUE (parameter.isDiscrete());
        EXPECT_TRUE (parameter.isBoolean());
        EXPECT_EQ (parameter.getAllValueStrings(), juce::StringArray ({ "off", "on" }));
    }
}

//==============================================================================
TEST (VorelParameterChoice, TextsMatchItemsWithCaseAndRoundToTheNearestItem)
{
    // Item matching is case-sensitive, so 2x and 4X match nothing and read as 0, as does nan.
    VorelParameterChoice parameter ({ "Oversampling", 2 }, 0.0f, {}, { "OFF", "2X", "4x" });

    EXPECT_EQ (parameter.getParameterID(), "Oversampling");
    EXPECT_EQ (parameter.getVersionHint(), 2);
    EXPECT_EQ (parameter.getNumSteps(), 3);
    EXPECT_TRUE (parameter.isDiscrete());
    EXPECT_FALSE (parameter.isBoolean());

    struct ParseCase
    {
        const char* text;
        float value;
    };

    const ParseCase parses[] = { { "OFF", 0.0f }, { "2X", 0.5f }, { "4x", 1.0f }, { "2x", 0.0f }, { "4X", 0.0f }, { "nan", 0.0f } };
    for (const auto& c : parses)
        EXPECT_EQ (parameter.getValueForText (c.text), c.value) << c.text;

    struct TextCase
    {
        float value;
        const char* text;
    };

    const TextCase texts[] = {
        { 0.0f, "OFF" }, { 0.24f, "OFF" }, { 0.25f, "OFF" },   // index 0.5 rounds to even: 0
        { 0.26f, "2X" }, { 0.74f, "2X" }, { 0.75f, "4x" },    // index 1.5 rounds to even: 2
        { 0.76f, "4x" }, { 1.0f, "4x" }, { 7.0f, "4x" }, { -1.0f, "OFF" }, { notANumber, "OFF" },
    };
    // The index is the value times 2 for three items, clamped to the items; -1 and NaN both give
    // the first item.
    for (const auto& c : texts)
        EXPECT_EQ (parameter.getText (c.value, 100), c.text) << c.value;

    EXPECT_EQ (parameter.getAllValueStrings(), juce::StringArray ({ "OFF", "2X", "4x" }));
}

TEST (VorelParameterChoice, SetValueSnapsToAnItemAndAlwaysCallsBack)
{
    CallbackLog log;
    // A default of 1.0 over eight items is index 7. Unlike the float parameter, construction makes
    // no callback.
    VorelParameterChoice parameter ({ "Sequencer Length", 1 }, 1.0f, log.callback(), { "1", "2", "3", "4", "5", "6", "7", "8" });

    EXPECT_EQ (parameter.getIndex(), 7);
    EXPECT_EQ (parameter.defaultIndex, 7.0f);
    EXPECT_EQ (parameter.getDefaultValue(), 1.0f);
    EXPECT_TRUE (log.calls.empty());

    struct Case
    {
        float set;
        int index;
    };

    // The index is the value times 7, rounded half to even: 0.5 gives 3.5, which goes to 4, 0.5 /
    // 7 gives 0.5, which goes to 0, and 1.5 / 7 gives 1.5, which goes to 2. The values 2 and -1
    // clamp to 7 and 0.
    const Case cases[] = { { 0.0f, 0 }, { 3.0f / 7.0f, 3 }, { 0.5f, 4 }, { 0.5f / 7.0f, 0 }, { 1.5f / 7.0f, 2 }, { 2.0f, 7 }, { -1.0f, 0 } };

    for (const auto& c : cases)
    {
        parameter.setValue (c.set);
        EXPECT_EQ (parameter.getIndex(), c.index) << c.set;
        EXPECT_FLOAT_EQ (parameter.getValue(), static_cast<float> (c.index) / 7.0f) << c.set;
    }

    // NaN moves the index to 0 yet adds no callback, so the log still holds exactly one call per
    // case.
    parameter.setValue (notANumber);
    EXPECT_EQ (parameter.getIndex(), 0);

    ASSERT_EQ (log.calls.size(), std::size (cases));
    EXPECT_EQ (log.calls.front().name, "Sequencer Length");
}
