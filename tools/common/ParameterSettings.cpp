#include "common/ParameterSettings.h"

#include <cmath>

namespace
{
constexpr int textLength = 1024;

// A text that begins with a number, split into the number and what follows it
// (kept as typed, so that the text can be rebuilt around another number).
struct NumberAndUnit
{
    double number = 0.0;
    juce::String unit;
};

// Read with JUCE's own number reader, which is the one the parameters' text
// conversions use; only a number written in digits counts (not "inf" or "nan").
std::optional<NumberAndUnit> splitNumber (const juce::String& text)
{
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto number = juce::CharacterFunctions::readDoubleValue (end);

    if (! juce::String (start, end).containsAnyOf ("0123456789") || ! std::isfinite (number))
        return std::nullopt;

    return NumberAndUnit { number, juce::String (end) };
}

// The switch a host shows as its own bypass, which JUCE's VST3 wrapper adds
// beside the product's parameters under the name "Bypass", on meaning bypassed:
// the product's own "Bypass", on meaning the effect runs, keeps that name.
const juce::String hostBypassName { "Host Bypass" };

// The name a parameter is listed and set by.
juce::String nameOf (const juce::AudioProcessor& processor, const juce::AudioProcessorParameter& parameter)
{
    return &parameter == processor.getBypassParameter() ? hostBypassName : parameter.getName (textLength);
}

bool isContinuous (const juce::AudioProcessorParameter& parameter)
{
    return ! parameter.isDiscrete() && ! parameter.isBoolean();
}

int numItems (const juce::AudioProcessorParameter& parameter)
{
    return parameter.isBoolean() ? 2 : juce::jmax (2, parameter.getNumSteps());
}

juce::StringArray itemTexts (const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray items;
    const auto n = numItems (parameter);

    for (int i = 0; i < n; ++i)
        items.add (parameter.getText (static_cast<float> (i) / static_cast<float> (n - 1), textLength));

    return items;
}

// The units that the parameter's own texts carry over its range ("%", " dB",
// "Hz" and "kHz").
juce::StringArray unitsOf (const juce::AudioProcessorParameter& parameter)
{
    juce::StringArray units;

    for (int i = 0; i <= 20; ++i)
        if (const auto shown = splitNumber (parameter.getText (static_cast<float> (i) / 20.0f, textLength)))
            units.addIfNotAlreadyThere (shown->unit.trim());

    return units;
}

// A typed unit may be the start of one the parameter shows ("k" for "kHz", "d"
// for "dB"), as the conversions read no more than that; case matters, since
// "2K" reads as 2 Hz, not 2 kHz.
bool isUnitOf (const juce::AudioProcessorParameter& parameter, const juce::String& unit)
{
    const auto typed = unit.trim();

    if (typed.isEmpty())
        return true;

    for (const auto& shown : unitsOf (parameter))
        if (shown.startsWith (typed))
            return true;

    return false;
}

// The conversions clamp a number beyond the range to its nearest end, so a text
// that reads as an end is only taken when it is that end: a number a little
// further in from it then reads as something else.
bool isInsideRange (const juce::AudioProcessorParameter& parameter, const NumberAndUnit& typed, float normalised)
{
    if (normalised > 0.0f && normalised < 1.0f)
        return true;

    const auto step = juce::jmax (1.0e-3, std::abs (typed.number) * 1.0e-3);

    for (const auto nudged : { typed.number - step, typed.number + step })
    {
        const auto value = parameter.getValueForText (juce::String (nudged, 6) + typed.unit);

        if (value > 0.0f && value < 1.0f)
            return true;
    }

    return false;
}

// The normalised value of one of the parameter's own texts ("Line Selector=A",
// "Mix=50%"), as it shows it; nothing for any other text.
std::optional<float> ownTextValue (const juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    const auto normalised = parameter.getValueForText (text);

    if (std::isfinite (normalised) && parameter.getText (normalised, textLength).trim().equalsIgnoreCase (text))
        return normalised;

    return std::nullopt;
}

bool isNormalisedNumber (const juce::String& text)
{
    return text.containsOnly ("0123456789.") && text.containsAnyOf ("0123456789")
           && text.indexOfChar ('.') == text.lastIndexOfChar ('.') && text.getDoubleValue() <= 1.0;
}

// The value a text stands for in the parameter's own unit, when it is a number
// (with or without that unit) inside the range.
std::optional<float> valueInOwnUnit (const juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    const auto normalised = parameter.getValueForText (text);

    if (! isContinuous (parameter) || ! std::isfinite (normalised))
        return std::nullopt;

    const auto typed = splitNumber (text);

    if (! typed || ! isUnitOf (parameter, typed->unit) || ! isInsideRange (parameter, *typed, normalised))
        return std::nullopt;

    return juce::jlimit (0.0f, 1.0f, normalised);
}

// A plain number from 0 to 1 is the normalised value, but it may also be a value
// in the parameter's own unit that reads as something else: what was read, and
// how to write the other meaning; empty when there is no other.
juce::String otherMeaning (const juce::AudioProcessorParameter& parameter, const juce::String& name,
                           const juce::String& typed, float normalised)
{
    if (! isNormalisedNumber (typed) || ownTextValue (parameter, typed))
        return {};

    const auto inUnit = valueInOwnUnit (parameter, typed);

    if (! inUnit || parameter.getText (*inUnit, textLength) == parameter.getText (normalised, textLength))
        return {};

    // The number as typed with the unit the parameter shows it in: "0 dB", "1Hz".
    const auto shown = splitNumber (parameter.getText (*inUnit, textLength));
    const auto inOwnUnit = typed + (shown ? shown->unit : juce::String());
    return "\"" + name + "=" + typed + "\" is read as the normalised value " + typed + ", which is "
           + parameter.getText (normalised, textLength).trim() + "; for " + inOwnUnit.trim() + ", write \"" + name + "="
           + inOwnUnit.trim() + "\"";
}
} // namespace

std::optional<float> ParameterSettings::normalisedValueFor (const juce::AudioProcessorParameter& parameter,
                                                            const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    // Its own text first: a choice named "1" is that choice, not the top of the range.
    if (const auto own = ownTextValue (parameter, trimmed))
        return own;

    if (isNormalisedNumber (trimmed))
        return static_cast<float> (trimmed.getDoubleValue());

    return valueInOwnUnit (parameter, trimmed);
}

juce::String ParameterSettings::describe (const juce::AudioProcessorParameter& parameter)
{
    if (! isContinuous (parameter))
        return "one of " + itemTexts (parameter).joinIntoString (", ") + " (or a number from 0 to 1)";

    return "a value from " + parameter.getText (0.0f, textLength) + " to " + parameter.getText (1.0f, textLength)
           + " (such as " + parameter.getText (0.5f, textLength) + ") or a number from 0 to 1";
}

juce::String ParameterSettings::apply (juce::AudioProcessor& processor, const juce::String& setting, juce::String* note)
{
    if (! setting.containsChar ('='))
        return "--set takes \"Name=value\", not \"" + setting + "\"";

    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    for (auto* parameter : processor.getParameters())
    {
        if (nameOf (processor, *parameter) != name)
            continue;

        const auto normalised = normalisedValueFor (*parameter, value);

        if (! normalised)
            return "--set \"" + setting + "\": \"" + value + "\" is not a value of " + name + ", which takes "
                   + describe (*parameter);

        parameter->setValueNotifyingHost (*normalised);

        if (note != nullptr)
            *note = otherMeaning (*parameter, name, value, *normalised);

        return {};
    }

    juce::StringArray names;

    for (auto* parameter : processor.getParameters())
        names.add (nameOf (processor, *parameter));

    return "the plug-in has no parameter \"" + name + "\"; it has: " + names.joinIntoString (", ")
           + " (--list-parameters shows what each takes)";
}

juce::String ParameterSettings::list (juce::AudioProcessor& processor)
{
    juce::String text;
    text << "parameter                 range or items                              default\n";

    for (auto* parameter : processor.getParameters())
    {
        const auto range = isContinuous (*parameter)
                               ? parameter->getText (0.0f, textLength) + " .. " + parameter->getText (1.0f, textLength)
                               : itemTexts (*parameter).joinIntoString (" | ");

        text << nameOf (processor, *parameter).paddedRight (' ', 25) << ' ' << range.paddedRight (' ', 43) << ' '
             << parameter->getText (parameter->getDefaultValue(), textLength) << '\n';
    }

    text << "\n--set \"Name=value\" takes one of a parameter's own texts (\"Mix=50%\", \"Line Selector=A\"),\n"
            "a number with its unit inside the range (\"Freq Shifter Hz=2k\", \"Output=-6 dB\"),\n"
            "or a plain number from 0 to 1, which is the normalised value (\"Mix=0.5\").\n"
            "\"Bypass\" on runs the effect (off fades to the dry input), and \"Harmonic 2nd Bypass\" and\n"
            "\"Harmonic 3rd Bypass\" on add their harmonic: each of these switches runs its stage when on.\n";

    if (processor.getBypassParameter() != nullptr)
        text << "\"" << hostBypassName << "\" is the host's bypass switch, which works the other way round: on bypasses the\n"
             << "plug-in. --set \"" << hostBypassName << "=on\" turns it on, as a host's bypass button does.\n";

    return text;
}
