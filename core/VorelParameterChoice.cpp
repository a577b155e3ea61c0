/*
 * Exposes a list of items as a discrete host parameter. The host's 0..1 value maps through a
 * custom range to a whole item index, which is kept atomically, and maps back the same way. Text
 * goes through the item list, and setValue stores the index and reports the change through the
 * callback.
 */
#include "core/VorelParameterChoice.h"

#include <cmath>

namespace vorel
{
namespace
{
// Builds a range over indices 0..numItems-1 whose conversions scale linearly and clamp: with 4
// items, normalised 0.4 gives 1.2, which snaps to index 1.
juce::NormalisableRange<float> makeIndexRange (int numItems)
{
    juce::NormalisableRange<float> range (
        0.0f,
        static_cast<float> (numItems - 1),
        [] (float, float end, float v) { return juce::jlimit (0.0f, end, end * v); },
        [] (float, float end, float x) { return juce::jlimit (0.0f, 1.0f, x / end); },
        // Nearest item, halves to even; an index that is not a number selects the first.
        [] (float start, float end, float v)
        {
            return std::isnan (v) ? start : static_cast<float> (juce::roundToInt (juce::jlimit (start, end, v)));
        });

    // Set after construction because this constructor takes conversion functions in place of an
    // interval.
    range.interval = 1.0f;
    return range;
}
} // namespace

VorelParameterChoice::VorelParameterChoice (const juce::ParameterID& id,
                                            float normalisedDefault,
                                            ValueChangeCallback callback,
                                            const juce::StringArray& items)
    : juce::RangedAudioParameter ({ id.getParamID().removeCharacters (" "), id.getVersionHint() }, id.getParamID()),
      choices (items),
      range (makeIndexRange (items.size())),
      onValueChange (std::move (callback))
{
    defaultIndex = indexForNormalised (normalisedDefault);
    index = defaultIndex;

    valueToText = [items] (int itemIndex, int) { return items[itemIndex]; };
    // indexOf gives -1 for text that is not in the list, and the snap in getValueForText clamps
    // that to index 0, the first item.
    textToValue = [items] (const juce::String& text) { return items.indexOf (text); };
}

VorelParameterChoice::~VorelParameterChoice() = default;

float VorelParameterChoice::indexForNormalised (float normalised) const
{
    // NaN selects the first item, as the snap function would.
    const auto clamped = std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);
    return range.snapToLegalValue (range.convertFrom0to1 (clamped));
}

float VorelParameterChoice::getValue() const
{
    // With 4 items, index 2 reads back as 2/3.
    return range.convertTo0to1 (range.snapToLegalValue (index.load()));
}

void VorelParameterChoice::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    index.exchange (indexForNormalised (newValue));

    if (onValueChange)
        onValueChange (getName (50), getValue());
}

float VorelParameterChoice::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultIndex));
}

juce::String VorelParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    return valueToText (static_cast<int> (indexForNormalised (normalisedValue)), maximumLength);
}

float VorelParameterChoice::getValueForText (const juce::String& text) const
{
    return range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (textToValue (text))));
}
} // namespace vorel
