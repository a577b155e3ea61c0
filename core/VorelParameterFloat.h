#pragma once

#include <atomic>
#include <utility>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterUnit.h"
#include "core/RampedValue.h"
#include "core/ValueChangeCallback.h"

namespace vorel
{
// A continuous host parameter. The ID is the given text without its spaces, the
// name the text itself; the default is given normalised. Text conversion goes
// through the two function members, which a unit code or the caller supplies.
// The ramp smooths the plain value for the audio thread.
class VorelParameterFloat : public juce::RangedAudioParameter
{
public:
    using ToText = ParameterUnit::ToText;
    using FromText = ParameterUnit::FromText;

    // Range and texts from a unit code; some codes ignore minimum and maximum.
    VorelParameterFloat (const juce::ParameterID& id,
                         float normalisedDefault,
                         ValueChangeCallback callback,
                         int unitCode,
                         std::pair<float, float> minimumAndMaximum);

    // The caller's range and texts; an empty text function gets a plain-number default.
    VorelParameterFloat (const juce::ParameterID& id,
                         float normalisedDefault,
                         juce::NormalisableRange<float> normalisableRange,
                         ToText toText,
                         FromText fromText,
                         ValueChangeCallback callback);

    ~VorelParameterFloat() override;

    // The current plain value.
    float get() const noexcept { return value.load(); }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isMetaParameter() const override { return meta; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    // Multiplies both channels, sample by sample, by the next value of the ramp.
    void applyGainRamp (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto g = ramp.getNextValue();
            left[i] *= g;
            right[i] *= g;
        }
    }

    juce::NormalisableRange<float> range;
    std::atomic<float> value { 0.0f };
    float defaultValue = 0.0f;
    ToText valueToText;
    FromText textToValue;
    ValueChangeCallback onValueChange;
    bool meta = false;
    RampedValue ramp;

private:
    void finishConstruction (float normalisedDefault);
    float plainForNormalised (float normalised) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelParameterFloat)
};
} // namespace vorel
