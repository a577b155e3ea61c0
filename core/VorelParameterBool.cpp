#include "core/VorelParameterBool.h"

#include <cmath>

namespace vorel
{
VorelParameterBool::VorelParameterBool (const juce::ParameterID& id,
                                        bool defaultIsOn,
                                        ValueChangeCallback callback,
                                        const juce::StringArray& labels)
    : juce::RangedAudioParameter ({ id.getParamID().removeCharacters (" "), id.getVersionHint() }, id.getParamID()),
      onValueChange (std::move (callback))
{
    defaultValue = defaultIsOn ? 1.0f : 0.0f;
    value = defaultValue;

    // The audio thread reads the ramp before anything may have set this switch:
    // it starts at the switch's own state, not at the ramp's resting value.
    ramp.setCurrentAndTargetValue (defaultValue);

    const auto offLabel = labels[0];
    const auto onLabel = labels[1];

    valueToText = [offLabel, onLabel] (bool isOnNow, int) { return isOnNow ? onLabel : offLabel; };

    juce::StringArray onWords { TRANS ("on"), TRANS ("yes"), TRANS ("true"), TRANS ("enable"), TRANS ("enabled"), onLabel };
    juce::StringArray offWords { TRANS ("off"), TRANS ("no"), TRANS ("false"), TRANS ("disable"), TRANS ("disabled"), offLabel };

    for (auto* words : { &onWords, &offWords })
        for (auto& word : *words)
            word = word.toLowerCase();

    textToValue = [onWords, offWords] (const juce::String& text)
    {
        const auto lower = text.toLowerCase();

        if (onWords.contains (lower))
            return true;

        if (offWords.contains (lower))
            return false;

        return text.getIntValue() != 0;
    };
}

VorelParameterBool::~VorelParameterBool() = default;

void VorelParameterBool::setValue (float newValue)
{
    // Anything between off and on is kept as given (a host may store 0.7), but
    // nothing outside them, and a value that is not a number changes nothing.
    if (std::isnan (newValue))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, newValue);
    value.exchange (clamped);
    ramp.setTargetValue (clamped);

    if (onValueChange)
        onValueChange (getName (50), getValue());
}

juce::String VorelParameterBool::getText (float normalisedValue, int maximumLength) const
{
    return valueToText (normalisedValue >= 0.5f, maximumLength);
}

float VorelParameterBool::getValueForText (const juce::String& text) const
{
    return textToValue (text) ? 1.0f : 0.0f;
}
} // namespace vorel
