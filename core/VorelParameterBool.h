#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/RampedValue.h"
#include "core/ValueChangeCallback.h"

namespace vorel
{
// A two-state host parameter with an off and an on label. Its ramp lets the
// audio thread glide between 0 and 1 instead of clicking.
class VorelParameterBool : public juce::RangedAudioParameter
{
public:
    using ToText = std::function<juce::String (bool isOn, int maximumLength)>;
    using FromText = std::function<bool (const juce::String&)>;

    // labels: the off text first, the on text second.
    VorelParameterBool (const juce::ParameterID& id,
                        bool defaultIsOn,
                        ValueChangeCallback callback,
                        const juce::StringArray& labels);

    ~VorelParameterBool() override;

    bool isOn() const noexcept { return value.load() >= 0.5f; }

    float getValue() const override { return value.load(); }
    void setValue (float newValue) override;
    float getDefaultValue() const override { return defaultValue; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value { 0.0f };
    float defaultValue = 0.0f;
    ToText valueToText;
    FromText textToValue;
    ValueChangeCallback onValueChange;
    RampedValue ramp;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelParameterBool)
};
} // namespace vorel
