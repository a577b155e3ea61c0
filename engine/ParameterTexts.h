#pragma once

#include <juce_core/juce_core.h>

// The processor's own text converters: the degree knobs and the two rate knobs
// that read either as a note length (synced to the host) or as a free rate in Hz.
// Like the unit parses, the from-text functions return NaN for a text whose number
// is NaN or infinite, so that the parameter keeps its value.
struct ParameterTexts
{
    static juce::String jitterDegreesToText (float value);
    static float jitterDegreesFromText (const juce::String& text);

    static juce::String phaseDegreesToText (float value);
    static float phaseDegreesFromText (const juce::String& text);

    // The note lengths a synced rate steps through, longest first.
    static constexpr int numSyncRates = 26;
    static const char* syncRateText (int index) noexcept;
    static double syncRateBars (int index) noexcept;

    // The stored value of note length `index`: the smallest float whose product
    // with 25 is not below the index, so that the audio side's truncation of
    // value x 25 plays the same length the text names.
    static float syncRateValueForIndex (int index) noexcept;

    static juce::String syncRateToText (float value, bool synced, float lowestRateHz);
    static float syncRateFromText (const juce::String& text, bool synced, float lowestRateHz);

    static constexpr float highestRateHz = 50.0f;
};
