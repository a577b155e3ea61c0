/*
 * Holds a continuous host parameter as an atomic plain value. Each normalised value from the host
 * is clamped to 0..1, with NaN read as 0, then converted through the range and snapped to it
 * before it is stored, and getValue converts back the same way. Every accepted setValue also
 * becomes the ramp's target and is reported to the callback. Text passes through the two converter
 * members, whose defaults print the interval's decimals and parse a plain number.
 */
#include "core/VorelParameterFloat.h"

#include <cmath>

namespace vorel
{
namespace
{
juce::ParameterID idWithoutSpaces (const juce::ParameterID& id)
{
    return { id.getParamID().removeCharacters (" "), id.getVersionHint() };
}

// A normalised value as the parameter takes it: inside 0..1, and NaN read as 0.
float clampNormalised (float normalised)
{
    return std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
}

// Decimal places that show every step of the interval and no more.
int decimalPlacesForInterval (float interval)
{
    // With no interval every value is legal, so seven decimals are shown.
    if (interval == 0.0f)
        return 7;

    // The tolerance scales with the interval, so a whole number stored with float error still
    // counts as whole.
    if (std::abs (interval - std::round (interval)) <= std::numeric_limits<float>::epsilon() * std::abs (interval))
        return 0;

    auto places = 7;
    // Trailing zeros of the interval, counted in units of 10^-7, are stripped one place at a time:
    // 0.25 gives 2500000, which loses five zeros and leaves 2 places.
    auto scaled = juce::roundToInt (static_cast<double> (std::abs (interval)) * 1.0e7);

    while (scaled % 10 == 0 && places > 0)
    {
        --places;
        scaled /= 10;
    }

    return places;
}
} // namespace

VorelParameterFloat::VorelParameterFloat (const juce::ParameterID& id,
                                          float normalisedDefault,
                                          ValueChangeCallback callback,
                                          int unitCode,
                                          std::pair<float, float> minimumAndMaximum)
    : juce::RangedAudioParameter (idWithoutSpaces (id), id.getParamID()),
      range (ParameterUnit::makeUnitRange (unitCode, minimumAndMaximum.first, minimumAndMaximum.second)),
      onValueChange (std::move (callback))
{
    valueToText = ParameterUnit::makeToText (unitCode);
    textToValue = ParameterUnit::makeFromText (unitCode);
    finishConstruction (normalisedDefault);
}

VorelParameterFloat::VorelParameterFloat (const juce::ParameterID& id,
                                          float normalisedDefault,
                                          juce::NormalisableRange<float> normalisableRange,
                                          ToText toText,
                                          FromText fromText,
                                          ValueChangeCallback callback)
    : juce::RangedAudioParameter (idWithoutSpaces (id), id.getParamID()),
      range (std::move (normalisableRange)),
      valueToText (std::move (toText)),
      textToValue (std::move (fromText)),
      onValueChange (std::move (callback))
{
    if (! valueToText)
    {
        const auto places = decimalPlacesForInterval (range.interval);

        // A maximumLength of zero or less means no limit.
        valueToText = [places] (float plain, float, int maximumLength)
        {
            const juce::String text (plain, places);
            return maximumLength > 0 ? text.substring (0, maximumLength) : text;
        };
    }

    if (! textToValue)
        textToValue = [] (const juce::String& text) { return text.getFloatValue(); };

    finishConstruction (normalisedDefault);
}

VorelParameterFloat::~VorelParameterFloat() = default;

void VorelParameterFloat::finishConstruction (float normalisedDefault)
{
    // The default is stored before anything reads the value, as both the current value and the
    // reset value.
    const auto plainDefault = plainForNormalised (normalisedDefault);
    value = plainDefault;
    defaultValue = plainDefault;

    if (onValueChange)
        onValueChange (getName (50), getValue());

    // Clamping first turns a NaN default into 0, so setValue does not skip it and the ramp gets
    // the default as its target.
    setValue (clampNormalised (normalisedDefault));
}

float VorelParameterFloat::plainForNormalised (float normalised) const
{
    // On a linear range 0..10 with interval 0.5, normalised 0.33 gives 3.3, which snaps to 3.5.
    return range.snapToLegalValue (range.convertFrom0to1 (clampNormalised (normalised)));
}

float VorelParameterFloat::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load()));
}

void VorelParameterFloat::setValue (float newValue)
{
    // A value that is not a number has nothing to say: the parameter keeps its own.
    if (std::isnan (newValue))
        return;

    const auto plain = plainForNormalised (newValue);
    value.exchange (plain);
    // The plain value goes both to the atomic, which get() and getValue() read, and to the ramp,
    // which applyGainRamp reads sample by sample.
    ramp.setTargetValue (plain);

    if (onValueChange)
        onValueChange (getName (50), getValue());
}

float VorelParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

int VorelParameterFloat::getNumSteps() const
{
    // A continuous parameter uses the framework's default step count.
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String VorelParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // The converters see the value the text is about, never one outside the range.
    const auto normalised = std::isnan (normalisedValue) ? getValue() : clampNormalised (normalisedValue);
    // The converters get the snapped plain value and the clamped normalised one.
    return valueToText (plainForNormalised (normalised), normalised, maximumLength);
}

float VorelParameterFloat::getValueForText (const juce::String& text) const
{
    const auto plain = textToValue (text);

    // "nan", "inf" and numbers beyond the float range are no value: keep the current one.
    if (! std::isfinite (plain))
        return getValue();

    return range.convertTo0to1 (range.snapToLegalValue (plain));
}
} // namespace vorel
