/*
 * Tests the text conversions of the engine's parameters: jitter and phase in degrees, the
 * tempo-synced note lengths stored as one value per index, and free rates on a log scale up to 50
 * Hz. Where it can, each test goes both ways, value to text and text to value. The cases pin down
 * what clamps, what rounds and what non-finite or unknown input gives.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ParameterTexts.h"

namespace
{
const juce::String degrees (juce::CharPointer_UTF8 ("\xc2\xb0"));
}

TEST (ParameterTexts, Degrees)
{
    // Jitter shows value times 72 with one decimal, so 0.5 gives 36.0; phase shows value times 360
    // as a whole number.
    EXPECT_EQ (ParameterTexts::jitterDegreesToText (0.5f), "36.0" + degrees);
    EXPECT_EQ (ParameterTexts::jitterDegreesToText (1.0f), "72.0" + degrees);
    EXPECT_EQ (ParameterTexts::jitterDegreesToText (0.0f), "0.0" + degrees);
    EXPECT_EQ (ParameterTexts::phaseDegreesToText (0.5f), "180" + degrees);
    EXPECT_EQ (ParameterTexts::phaseDegreesToText (0.999f), "359" + degrees);  // truncated
    EXPECT_EQ (ParameterTexts::phaseDegreesToText (0.0f), "0" + degrees);

    struct Case
    {
        float (*parse) (const juce::String&);
        const char* text;
        float value;
    };

    // Jitter readings divide by 72 and clamp to 0..1, so 100 gives 1.0 and a text without a number
    // gives 0; phase readings divide by 360 without clamping.
    const Case cases[] = {
        { ParameterTexts::jitterDegreesFromText, "36", 0.5f },
        { ParameterTexts::jitterDegreesFromText, "36.0\xc2\xb0", 0.5f },
        { ParameterTexts::jitterDegreesFromText, "100", 1.0f },
        { ParameterTexts::jitterDegreesFromText, "-5", 0.0f },
        { ParameterTexts::jitterDegreesFromText, "abc", 0.0f },
        { ParameterTexts::phaseDegreesFromText, "90", 0.25f },
        { ParameterTexts::phaseDegreesFromText, "720", 2.0f },      // the parameter clamps it
        { ParameterTexts::phaseDegreesFromText, "-90", -0.25f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.parse (juce::CharPointer_UTF8 (c.text)), c.value) << c.text;

    // Each of these, 1e400 included because it overflows a float, gives NaN from both readers
    // rather than any number.
    for (const auto* text : { "nan", "inf", "-inf", "1e400" })
    {
        EXPECT_TRUE (std::isnan (ParameterTexts::jitterDegreesFromText (text))) << text;
        EXPECT_TRUE (std::isnan (ParameterTexts::phaseDegreesFromText (text))) << text;
    }
}

// Every note length, both ways: the stored value shows its own text, reads back
// from it, and plays it whether the reader truncates value x 25 in float or in
// double or rounds it.
TEST (ParameterTexts, EverySyncedLengthLandsOnItsOwnIndex)
{
    // The 26 texts and their lengths in bars, by index from 64 bars down to 1/64; a D length is
    // 3/2 of its plain note and a T length 2/3, so 1/4D is 3/8 bar and 1/4T is 1/6.
    const char* texts[] = { "64 BARS", "32 BARS", "16 BARS", "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR",
                            "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D",
                            "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
    const double bars[] = { 64, 32, 16, 8, 4, 3, 2, 1, 3.0 / 4, 2.0 / 3, 1.0 / 2, 3.0 / 8, 1.0 / 3,
                            1.0 / 4, 3.0 / 16, 1.0 / 6, 1.0 / 8, 3.0 / 32, 1.0 / 12, 1.0 / 16, 3.0 / 64,
                            1.0 / 24, 1.0 / 32, 3.0 / 128, 1.0 / 48, 1.0 / 64 };

    for (int i = 0; i < ParameterTexts::numSyncRates; ++i)
    {
        EXPECT_STREQ (ParameterTexts::syncRateText (i), texts[i]);
        EXPECT_EQ (ParameterTexts::syncRateBars (i), bars[i]) << i;

        // Index i is stored as i x 0.04, so 1/8 at index 16 is 0.64, and value x 25 gives the
        // index back.
        const auto value = ParameterTexts::syncRateFromText (texts[i], true, 0.01f);
        EXPECT_NEAR (value, i * 0.04, 1e-6) << texts[i];
        EXPECT_EQ (static_cast<int> (value * 25.0f), i) << texts[i];
        EXPECT_EQ (static_cast<int> (static_cast<double> (value) * 25.0), i) << texts[i];
        EXPECT_EQ (juce::roundToInt (value * 25.0f), i) << texts[i];
        EXPECT_EQ (ParameterTexts::syncRateToText (value, true, 0.01f), texts[i]);

        // Lower case reads the same.
        EXPECT_EQ (ParameterTexts::syncRateFromText (juce::String (texts[i]).toLowerCase(), true, 0.1f), value);
    }

    // Indexes outside 0..25 fall back to 1/8 bar, the length at index 16.
    EXPECT_EQ (ParameterTexts::syncRateBars (-1), 1.0 / 8.0);
    EXPECT_EQ (ParameterTexts::syncRateBars (26), 1.0 / 8.0);
}

TEST (ParameterTexts, SyncedTextsBetweenPositionsRoundHalvesToEven)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Values between two positions take the nearest index, with ties going to the even one; the
    // stored values at i x 0.04 always land on their own index.
    const Case cases[] = {
        { 0.5f, "1/2T" },      // 12.5: 12
        { 0.02f, "64 BARS" },  // 0.5: 0
        { 0.06f, "16 BARS" },  // 1.5: 2
        { 0.1f, "16 BARS" },   // 2.5: 2
        { 0.0f, "64 BARS" },
        { 1.0f, "1/64" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterTexts::syncRateToText (c.value, true, 0.01f), c.text) << c.value;
}

TEST (ParameterTexts, SyncedShortFormsAndUnknownTexts)
{
    struct Case
    {
        const char* text;
        int index;
    };

    // A plain whole number stands for that many bars, and 1 or 1/1 for one bar; letters may be
    // lower case. Any text not in the table, including one with a leading space or a bar count
    // such as 5 that has no length, gives index 16.
    const Case cases[] = {
        { "64", 0 }, { "32", 1 }, { "16", 2 }, { "8", 3 }, { "4", 4 }, { "3", 5 }, { "2", 6 },
        { "1", 7 }, { "1/1", 7 }, { "1 bar", 7 }, { "1/8t", 18 }, { "1/16D", 17 },
        { "nonsense", 16 }, { "", 16 }, { "nan", 16 }, { "inf", 16 }, { " 1/4", 16 }, { "5", 16 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterTexts::syncRateFromText (c.text, true, 0.01f),
                   ParameterTexts::syncRateValueForIndex (c.index)) << c.text;

    EXPECT_NEAR (ParameterTexts::syncRateFromText ("1/8t", true, 0.01f), 0.72f, 1e-6f);
    EXPECT_NEAR (ParameterTexts::syncRateFromText ("what", true, 0.01f), 0.64f, 1e-6f);
    EXPECT_NEAR (ParameterTexts::syncRateFromText ("2", true, 0.01f), 0.24f, 1e-6f);
}

TEST (ParameterTexts, FreeRates)
{
    struct TextCase
    {
        float value, lowest;
        const char* text;
    };

    // The free rate is lowest x (50 / lowest)^value, so 0.5 with lowest 0.1 is sqrt (5), shown as
    // 2.24 Hz. Rates under 1 Hz show three decimals, and the others show two.
    const TextCase texts[] = {
        { 0.5f, 0.01f, "0.707 Hz" },
        { 0.5f, 0.1f, "2.24 Hz" },
        { 0.0f, 0.1f, "0.100 Hz" },
        { 1.0f, 0.1f, "50.00 Hz" },
        { 0.0f, 0.01f, "0.010 Hz" },
        { 1.0f, 0.01f, "50.00 Hz" },
    };

    for (const auto& c : texts)
        EXPECT_EQ (ParameterTexts::syncRateToText (c.value, false, c.lowest), c.text) << c.value << " " << c.lowest;

    struct ParseCase
    {
        const char* text;
        float lowest;
        double value;
    };

    const auto position = [] (double hz, double lowest) { return (std::log (hz) - std::log (lowest)) / (std::log (50.0) - std::log (lowest)); };

    // Readings clamp to 0..1, so a rate at or below lowest gives 0 and 1000 Hz gives 1.
    const ParseCase parses[] = {
        { "5", 0.1f, position (5.0, 0.1) },          // about 0.6295
        { "5 Hz", 0.1f, position (5.0, 0.1) },
        { "0.707 Hz", 0.01f, position (0.707, 0.01) },
        { "-3", 0.1f, 0.0 },
        { "0", 0.1f, 0.0 },
        { "0.05", 0.1f, 0.0 },
        { "1000", 0.1f, 1.0 },
        { "1/2T", 0.1f, position (1.0, 0.1) },        // free: the leading number, 1 Hz
    };

    for (const auto& c : parses)
        EXPECT_NEAR (ParameterTexts::syncRateFromText (c.text, false, c.lowest), c.value, 2e-6) << c.text;

    EXPECT_NEAR (ParameterTexts::syncRateFromText ("5", false, 0.1f), 0.6295, 1e-4);

    for (const auto* text : { "nan", "inf", "-inf", "1e400" })
        EXPECT_TRUE (std::isnan (ParameterTexts::syncRateFromText (text, false, 0.1f))) << text;
}
