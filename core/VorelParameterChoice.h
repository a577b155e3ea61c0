#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ValueChangeCallback.h"

namespace vorel
{
// A host parameter that selects one of a list of items. It is read once per
// block, so it has no ramp.
class VorelParameterChoice : public juce::RangedAudioParameter
{
public:
    using ToText = std::function<juce::String (int index, int maximumLength)>;
    using FromText = std::function<int (const juce::String&)>;

    VorelParameterChoice (const juce::ParameterID& id,
                          float normalisedDefault,
                          ValueChangeCallback callback,
                          const juce::StringArray& items);

    ~VorelParameterChoice() override;

    // The selected item (the stored index is always a whole number).
    int getIndex() const noexcept { return static_cast<int> (index.load()); }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override { return choices.size(); }
    bool isDiscrete() const override { return true; }
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return automatable; }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    juce::StringArray choices;
    juce::NormalisableRange<float> range;
    std::atomic<float> index { 0.0f };
    float defaultIndex = 0.0f;
    ToText valueToText;
    FromText textToValue;
    ValueChangeCallback onValueChange;
    bool automatable = true;

private:
    float indexForNormalised (float normalised) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelParameterChoice)
};
} // namespace vorel
