/*
 * Converts parameter values to and from the texts shown and typed for them. Jitter scales 0..1 by
 * 72 degrees and phase by 360. A rate reads either as a note length from one 26-entry table, at
 * index = value × 25, or as a free rate placed logarithmically between the caller's lowest rate
 * and highestRateHz. Typed note lengths are stored through syncRateValueForIndex, and parses
 * return NaN for a non-finite number.
 */
#include "engine/ParameterTexts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

const juce::String degreeSign (juce::CharPointer_UTF8 ("\xc2\xb0"));

struct SyncRate
{
    const char* text;
    double bars;
};

// Same order and lengths as the table HostTiming::barsForSyncValue plays from, so index i here is
// the length the audio side plays for value i / 25.
constexpr SyncRate syncRates[ParameterTexts::numSyncRates] = {
    { "64 BARS", 64.0 },       { "32 BARS", 32.0 },      { "16 BARS", 16.0 },     { "8 BARS", 8.0 },
    { "4 BARS", 4.0 },         { "3 BARS", 3.0 },        { "2 BARS", 2.0 },       { "1 BAR", 1.0 },
    { "1/2D", 3.0 / 4.0 },     { "1/1T", 2.0 / 3.0 },    { "1/2", 1.0 / 2.0 },    { "1/4D", 3.0 / 8.0 },
    { "1/2T", 1.0 / 3.0 },     { "1/4", 1.0 / 4.0 },     { "1/8D", 3.0 / 16.0 },  { "1/4T", 1.0 / 6.0 },
    { "1/8", 1.0 / 8.0 },      { "1/16D", 3.0 / 32.0 },  { "1/8T", 1.0 / 12.0 },  { "1/16", 1.0 / 16.0 },
    { "1/32D", 3.0 / 64.0 },   { "1/16T", 1.0 / 24.0 },  { "1/32", 1.0 / 32.0 },  { "1/64D", 3.0 / 128.0 },
    { "1/32T", 1.0 / 48.0 },   { "1/64", 1.0 / 64.0 },
};

// The short forms typed for whole bars, matched before the table texts.
struct Alias
{
    const char* text;
    int index;
};

// "1/1" and "1" both name index 7; the table itself only spells it "1 BAR".
constexpr Alias syncAliases[] = {
    { "64", 0 }, { "32", 1 }, { "16", 2 }, { "8", 3 }, { "4", 4 }, { "3", 5 }, { "2", 6 }, { "1/1", 7 }, { "1", 7 },
};

// Index 16 is "1/8", taken by any synced text that matches nothing.
constexpr int fallbackSyncIndex = 16;

double leadingFiniteNumber (const juce::String& text)
{
    const auto n = text.getDoubleValue();
    // An infinite reading becomes NaN so that the callers' isnan check also keeps the value for
    // it.
    return std::isfinite (n) ? n : std::numeric_limits<double>::quiet_NaN();
}
} // namespace

juce::String ParameterTexts::jitterDegreesToText (float value)
{
    return juce::String (static_cast<double> (value * 72.0f), 1) + degreeSign;
}

float ParameterTexts::jitterDegreesFromText (const juce::String& text)
{
    const auto n = leadingFiniteNumber (text);

    if (std::isnan (n))
        return notANumber;

    // E.g. "36" gives 0.5; anything past 72 is held at 1.
    return juce::jlimit (0.0f, 1.0f, static_cast<float> (n) / 72.0f);
}

juce::String ParameterTexts::phaseDegreesToText (float value)
{
    const auto degrees = value * 360.0f;
    return juce::String (std::isfinite (degrees) ? static_cast<int> (degrees) : 0) + degreeSign;
}

float ParameterTexts::phaseDegreesFromText (const juce::String& text)
{
    const auto n = leadingFiniteNumber (text);
    // Not clamped: "90" gives 0.25, "720" gives 2.
    return std::isnan (n) ? notANumber : static_cast<float> (n) / 360.0f;
}

const char* ParameterTexts::syncRateText (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numSyncRates) ? syncRates[index].text : "";
}

double ParameterTexts::syncRateBars (int index) noexcept
{
    return juce::isPositiveAndBelow (index, numSyncRates) ? syncRates[index].bars : 1.0 / 8.0;
}

float ParameterTexts::syncRateValueForIndex (int index) noexcept
{
    index = juce::jlimit (0, numSyncRates - 1, index);

    // index x 0.04 in float lands just below the index for 5, 10, 15, 20 and 23,
    // which a truncating reader would take for the next longer length. A float
    // times 25 is exact in double, so the check below is exact.
    auto value = static_cast<float> (index / 25.0);

    // E.g. index 5: 0.2f is a hair below 0.2, so 0.2f × 25 < 5 and the value steps up one float,
    // which then truncates to 5.
    while (static_cast<double> (value) * 25.0 < index)
        value = std::nextafter (value, 2.0f);

    return value;
}

juce::String ParameterTexts::syncRateToText (float value, bool synced, float lowestRateHz)
{
    if (synced)
    {
        // Rounds rather than truncates, so a value stored a hair low still names its own length;
        // an index off the table falls through to the Hz text.
        const auto index = juce::roundToInt (value * 25.0f);

        if (juce::isPositiveAndBelow (index, numSyncRates))
            return syncRates[index].text;
    }

    const auto logLowest = std::log (lowestRateHz);
    // E.g. lowestRateHz 0.5 and value 0.5 give sqrt(0.5 × 50) = 5 Hz.
    auto rate = std::exp (logLowest + value * (std::log (highestRateHz) - logLowest));

    // Also catches a NaN rate, which fails every comparison.
    if (! (static_cast<double> (rate) > static_cast<double> (lowestRateHz)))
        rate = lowestRateHz;

    return juce::String (static_cast<double> (rate), rate < 1.0f ? 3 : 2) + " Hz";
}

float ParameterTexts::syncRateFromText (const juce::String& text, bool synced, float lowestRateHz)
{
    if (synced)
    {
        const auto matches = [&text] (const char* candidate) { return text.equalsIgnoreCase (candidate); };

        // Whole bars first, in their long and short forms, then the table.
        for (int i = 0; i <= 7; ++i)
        {
            // Both index and text must match, so the single-digit aliases cannot land on another
            // length.
            const auto aliasIt = std::find_if (std::begin (syncAliases), std::end (syncAliases),
                                               [&] (const Alias& a) { return a.index == i && matches (a.text); });

            if (matches (syncRates[i].text) || aliasIt != std::end (syncAliases))
                return syncRateValueForIndex (i);
        }

        for (int i = 8; i < numSyncRates; ++i)
            if (matches (syncRates[i].text))
                return syncRateValueForIndex (i);

        return syncRateValueForIndex (fallbackSyncIndex);
    }

    const auto n = leadingFiniteNumber (text);

    if (std::isnan (n))
        return notANumber;

    // The log is undefined here, so zero or a negative rate takes the bottom of the range.
    if (n <= 0.0)
        return 0.0f;

    const auto logLowest = std::log (lowestRateHz);
    // The inverse of the mapping in syncRateToText: with lowestRateHz 0.5, "5" gives 0.5.
    const auto position = (std::log (static_cast<float> (n)) - logLowest) / (std::log (highestRateHz) - logLowest);
    return juce::jlimit (0.0f, 1.0f, position);
}
