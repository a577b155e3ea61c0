/*
 * Tests the unit codes that decide how a float parameter maps its normalised 0..1 value onto a
 * plain range, and how it shows and reads text. Each case builds a fresh parameter from a code and
 * a minimum and maximum. It then goes through the host-facing getText and getValueForText, or
 * straight to the range from makeUnitRange and the text functions. The tables pin down each unit's
 * curve, its rounding or truncation, its words for special positions and what clamps, so a change
 * to any formula fails a named case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/ParameterUnit.h"
#include "core/VorelParameterFloat.h"

using vorel::ParameterUnit;
using vorel::VorelParameterFloat;

namespace
{
// Builds a parameter with a fixed id, no change callback, and the given code and plain range;
// normalisedDefault sets its starting position and is 0.5 unless given.
std::unique_ptr<VorelParameterFloat> makeParameter (int code, float minimum, float maximum, float normalisedDefault = 0.5f)
{
    return std::make_unique<VorelParameterFloat> (juce::ParameterID { "Test Knob", 1 }, normalisedDefault,
                                                  vorel::ValueChangeCallback(), code, std::make_pair (minimum, maximum));
}

// A unit code, the plain range handed to the parameter, a normalised position and the text
// expected for it; the shown-text test leaves text empty and never reads it.
struct TextCase
{
    int code;
    float minimum, maximum;
    float normalised;
    const char* text;
};

// The tolerance is 0 wherever the reading must clamp to an end or land exactly on the position of
// a word.
struct ParseCase
{
    int code;
    float minimum, maximum;
    const char* text;
    double normalised; // expected, derived by hand from the unit's formulas
    double tolerance;
};

// Log position of x on start..end.
double logPosition (double x, double start, double end)
{
    // Gives 0 at start and 1 at end; both ends must be positive for the logarithms.
    return (std::log (x) - std::log (start)) / (std::log (end) - std::log (start));
}
} // namespace

// Normalised value to text through the parameter's host interface.
TEST (ParameterUnit, NormalisedValuesReadAsTheUnitsTexts)
{
    // Percent, bipolar percent and stereo width read 0..1 whatever range is passed, and pan and
    // bipolar amount read -100..100. So only the gain, frequency, signed and squared cases depend
    // on the minimum and maximum given.
    const TextCase cases[] = {
        { ParameterUnit::percent, 0, 1, 0.5f, "50%" },
        { ParameterUnit::percent, 0, 1, 0.0f, "0%" },
        { ParameterUnit::percent, 0, 1, 1.0f, "100%" },
        { ParameterUnit::percent, 0, 1, 0.999f, "99%" },          // truncated, not rounded
        { ParameterUnit::percent, 0, 1, 1.5f, "100%" },           // outside 0..1 clamps
        { ParameterUnit::bipolarPercent, 0, 1, 0.0f, "-100%" },
        { ParameterUnit::bipolarPercent, 0, 1, 1.0f, "+100%" },
        { ParameterUnit::bipolarPercent, 0, 1, 0.5f, "off" },
        { ParameterUnit::bipolarPercent, 0, 1, 0.75f, "+50%" },
        { ParameterUnit::bipolarPercent, 0, 1, 0.25f, "-50%" },
        { ParameterUnit::gain, 0, 4, 0.0f, "-inf" },
        { ParameterUnit::gain, 0, 4, 0.25f, "-12.0 dB" },         // (2 x 0.25)^2 = 0.25
        { ParameterUnit::gain, 0, 4, 0.5f, "0.0 dB" },
        { ParameterUnit::gain, 0, 4, 0.75f, "8.0 dB" },           // 1 + 6 x 0.25 = 2.5: 7.96 dB
        { ParameterUnit::gain, 0, 4, 1.0f, "12.0 dB" },
        { ParameterUnit::gain, 0, 4, 0.1f, "-28.0 dB" },          // 0.04: -27.96 dB
        { ParameterUnit::gain, 0, 4, 0.001f, "-100.0 dB" },       // 4e-6 is below -100 dB
        { ParameterUnit::logGain, 0.01f, 10, 0.0f, "-40.0 dB" },
        { ParameterUnit::logGain, 0.01f, 10, 0.5f, "-10.0 dB" },  // sqrt (0.1)
        { ParameterUnit::logGain, 0.01f, 10, 1.0f, "20.0 dB" },
        { ParameterUnit::frequency, 50, 180, 0.5f, "94Hz" },      // sqrt (9000) = 94.87
        { ParameterUnit::frequency, 50, 180, 1.0f, "180Hz" },
        { ParameterUnit::frequency, 1, 10000, 0.0f, "1.00Hz" },
        { ParameterUnit::frequency, 1, 10000, 1.0f, "10.0kHz" },
        { ParameterUnit::frequency, 1, 10000, 0.75f, "1.0kHz" },
        { ParameterUnit::frequency, 1, 10000, 0.25f, "10.00Hz" },
        { ParameterUnit::steepFrequency, 20, 20000, 0.5f, "1.3kHz" }, // 20 + 19980 / 16 = 1268.75
        { ParameterUnit::steepFrequency, 20, 20000, 0.0f, "20Hz" },
        { ParameterUnit::signedLinear, -12, 12, 0.5f, "0.0" },
        { ParameterUnit::signedLinear, -12, 12, 1.0f, "+12.0" },
        { ParameterUnit::signedLinear, -12, 12, 0.0f, "-12.0" },
        { ParameterUnit::signedLinear, -12, 12, 0.625f, "+3.0" },
        { ParameterUnit::squared, 0, 10, 0.5f, "2.5" },
        { ParameterUnit::squared, 0, 10, 1.0f, "10.0" },
        { ParameterUnit::pan, 0, 1, 0.0f, "100L" },
        { ParameterUnit::pan, 0, 1, 0.5f, "Center" },
        { ParameterUnit::pan, 0, 1, 1.0f, "100R" },
        { ParameterUnit::pan, 0, 1, 0.6f, "20R" },
        { ParameterUnit::stereoWidth, 0, 1, 0.0f, "mono" },
        { ParameterUnit::stereoWidth, 0, 1, 0.5f, "off" },
        { ParameterUnit::stereoWidth, 0, 1, 1.0f, "wide" },
        { ParameterUnit::stereoWidth, 0, 1, 0.25f, "25%" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.5f, "off" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.75f, "+50" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.25f, "-50" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.502f, "+0" },     // plain 0.4
        { ParameterUnit::bipolarAmount, 0, 1, 0.4975f, "0" },     // plain -0.5: no sign on 0
        { ParameterUnit::bipolarAmount, 0, 1, 0.6895f, "+37" },   // plain 37.9
        { ParameterUnit::bipolarAmount, 0, 1, 0.0f, "-100" },
    };

    // Frequency maps on a log scale between its ends. Steep frequency adds (maximum - minimum) x
    // value^4 to the minimum. Signed linear maps straight, so 0.625 on -12..12 is +3.0, and
    // squared on 0..10 gives 10 x value^2. Pan shows the magnitude with L or R, and bipolar amount
    // truncates towards zero, with a plus sign on positive values.
    for (const auto& c : cases)
    {
        auto parameter = makeParameter (c.code, c.minimum, c.maximum);
        // The 100 is the longest text the host allows; every expected text is far shorter.
        EXPECT_EQ (parameter->getText (c.normalised, 100), juce::String (c.text))
            << "code " << c.code << " at " << c.normalised;
    }
}

// Typed text to normalised value through the parameter's host interface.
TEST (ParameterUnit, TypedTextsReadBackAsTheirValues)
{
    // Typed texts may carry the unit's own words and suffixes, such as a trailing % or dB, and
    // frequency reads a lower-case k as thousands. Gain reads decibels back through its two laws:
    // 6 dB is 10^0.3 in plain terms, on the linear half above unity. -6 dB lands on the square
    // half as 0.5 x 10^(-6/40). Readings outside a unit's range clamp to its ends.
    const ParseCase cases[] = {
        { ParameterUnit::percent, 0, 1, "75", 0.75, 1e-7 },
        { ParameterUnit::percent, 0, 1, "50%", 0.5, 1e-7 },
        { ParameterUnit::percent, 0, 1, "0.5", 0.005, 1e-7 },
        { ParameterUnit::percent, 0, 1, "150", 1.0, 0 },
        { ParameterUnit::percent, 0, 1, "-20", 0.0, 0 },
        { ParameterUnit::percent, 0, 1, "abc", 0.0, 0 },
        { ParameterUnit::bipolarPercent, 0, 1, "-100", 0.0, 1e-7 },
        { ParameterUnit::bipolarPercent, 0, 1, "50", 0.75, 1e-7 },
        { ParameterUnit::bipolarPercent, 0, 1, "-50%", 0.25, 1e-7 },
        { ParameterUnit::bipolarPercent, 0, 1, "off", 0.5, 0 },
        { ParameterUnit::gain, 0, 4, "0", 0.5, 1e-7 },
        { ParameterUnit::gain, 0, 4, "0 dB", 0.5, 1e-7 },
        { ParameterUnit::gain, 0, 4, "-inf", 0.0, 0 },
        { ParameterUnit::gain, 0, 4, "-120", 0.0, 0 },
        { ParameterUnit::gain, 0, 4, "100", 1.0, 0 },
        { ParameterUnit::gain, 0, 4, "6", 0.5 + (std::pow (10.0, 0.3) - 1.0) / 6.0, 2e-6 },
        { ParameterUnit::gain, 0, 4, "-6", 0.5 * std::pow (10.0, -0.15), 2e-6 },
        { ParameterUnit::gain, 0, 4, "-12.0 dB", 0.5 * std::pow (10.0, -0.3), 2e-6 },
        { ParameterUnit::logGain, 0.01f, 10, "0", logPosition (1.0, 0.01, 10.0), 2e-6 },
        { ParameterUnit::logGain, 0.01f, 10, "-inf", 0.0, 0 },
        { ParameterUnit::frequency, 50, 180, "100", logPosition (100.0, 50.0, 180.0), 2e-6 },
        { ParameterUnit::frequency, 50, 180, "10", 0.0, 0 },
        { ParameterUnit::frequency, 1, 10000, "2k", logPosition (2000.0, 1.0, 10000.0), 2e-6 },
        { ParameterUnit::frequency, 1, 10000, "1.5 kHz", logPosition (1500.0, 1.0, 10000.0), 2e-6 },
        { ParameterUnit::frequency, 1, 10000, "1.5K", logPosition (1.5, 1.0, 10000.0), 2e-6 },    // only lower-case k
        { ParameterUnit::frequency, 1, 10000, "12k", 1.0, 0 },
        { ParameterUnit::steepFrequency, 20, 20000, "1268.75", 0.5, 1e-6 },
        { ParameterUnit::steepFrequency, 20, 20000, "5k", std::pow (4980.0 / 19980.0, 0.25), 2e-6 },
        { ParameterUnit::signedLinear, -12, 12, "-3", 0.375, 1e-7 },
        { ParameterUnit::signedLinear, -12, 12, "+2.5", 14.5 / 24.0, 1e-7 },
        { ParameterUnit::squared, 0, 10, "2.5", 0.5, 1e-7 },
        { ParameterUnit::squared, 0, 10, "10", 1.0, 0 },
        { ParameterUnit::pan, 0, 1, "30L", 0.35, 1e-7 },
        { ParameterUnit::pan, 0, 1, "30R", 0.65, 1e-7 },
        { ParameterUnit::pan, 0, 1, "30l", 0.65, 1e-7 },
        { ParameterUnit::pan, 0, 1, "Center", 0.5, 0 },
        { ParameterUnit::stereoWidth, 0, 1, "40", 0.4, 1e-7 },
        { ParameterUnit::stereoWidth, 0, 1, "mono", 0.0, 0 },
        { ParameterUnit::stereoWidth, 0, 1, "off", 0.0, 0 },
        { ParameterUnit::stereoWidth, 0, 1, "wide", 0.0, 0 },
        { ParameterUnit::bipolarAmount, 0, 1, "+50", 0.7500005, 1e-7 },
        { ParameterUnit::bipolarAmount, 0, 1, "-50", 0.2499995, 1e-7 },
        { ParameterUnit::bipolarAmount, 0, 1, "off", 0.5, 0 },
        { ParameterUnit::bipolarAmount, 0, 1, "+0", 0.5, 0 },
        { ParameterUnit::bipolarAmount, 0, 1, "250", 1.0, 0 },
    };

    // The bipolar amount readings of ±50 sit 5e-7 in normalised terms, 0.0001 in plain terms,
    // beyond 50 and away from zero, so the truncating display shows 50 again. Pan reads 30L as
    // -30, giving (-30 + 100) / 200 = 0.35, while 30l has no left mark and reads as plus 30.
    // Percent takes the typed number as a percentage, so 0.5 gives 0.005.
    for (const auto& c : cases)
    {
        auto parameter = makeParameter (c.code, c.minimum, c.maximum);
        EXPECT_NEAR (parameter->getValueForText (c.text), c.normalised, c.tolerance)
            << "code " << c.code << " text \"" << c.text << "\"";
    }
}

// What a unit shows must read back as the same text.
TEST (ParameterUnit, ShownTextsReadBackAsTheSameText)
{
    // Only the code, the range and the position count here. The round trip from text to value and
    // back to text must give the same text, so a reading that lands a hair below a truncation step
    // would fail.
    const TextCase cases[] = {
        { ParameterUnit::percent, 0, 1, 0.37f, "" },
        { ParameterUnit::bipolarPercent, 0, 1, 0.8f, "" },
        { ParameterUnit::gain, 0, 4, 0.0f, "" },
        { ParameterUnit::gain, 0, 4, 0.3f, "" },
        { ParameterUnit::gain, 0, 4, 0.9f, "" },
        { ParameterUnit::frequency, 1, 10000, 0.3f, "" },
        { ParameterUnit::pan, 0, 1, 0.2f, "" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.75f, "" },
        { ParameterUnit::bipolarAmount, 0, 1, 0.1f, "" },
    };

    for (const auto& c : cases)
    {
        auto parameter = makeParameter (c.code, c.minimum, c.maximum);
        const auto shown = parameter->getText (c.normalised, 100);
        const auto back = parameter->getValueForText (shown);
        EXPECT_EQ (parameter->getText (back, 100), shown) << "code " << c.code << " at " << c.normalised;
    }
}

// A text whose number is not a number or infinite is no value: every unit keeps
// the value it has. Only minus infinity in decibels is a value (silence).
TEST (ParameterUnit, NonFiniteTextsKeepTheCurrentValue)
{
    // Codes 0 to 10; gain gets a minimum of 0 and the rest 0.5, which keeps the start of the
    // log-mapped units above zero.
    const int codes[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // 1e39 overflows a float to infinity, and 1e400k does so with a frequency suffix; neither case
    // nor a trailing unit makes any of these a number.
    const char* texts[] = { "nan", "NaN%", "-nan", "inf", "+inf", "INF dB", "infinity", "1e39", "1e400k" };

    for (const auto code : codes)
    {
        auto parameter = makeParameter (code, code == ParameterUnit::gain ? 0.0f : 0.5f, 4.0f);
        // Setting 0.3 gives a known position to compare against, distinct from the default 0.5.
        parameter->setValue (0.3f);
        const auto current = parameter->getValue();

        for (const auto* text : texts)
        {
            const auto result = parameter->getValueForText (text);
            EXPECT_EQ (result, current) << "code " << code << " text \"" << text << "\"";
        }

        // -1e39 overflows to minus infinity, so the two decibel units read it as silence, the
        // start of the range at normalised 0.
        for (const auto* text : { "-inf", "-1e39" })
        {
            const auto result = parameter->getValueForText (text);

            if (code == ParameterUnit::gain || code == ParameterUnit::logGain)
                EXPECT_EQ (result, 0.0f) << "code " << code << " text \"" << text << "\"";
            else
                EXPECT_EQ (result, current) << "code " << code << " text \"" << text << "\"";
        }
    }
}

TEST (ParameterUnit, RangesOfEachCode)
{
    struct Case
    {
        int code;
        float minimum, maximum;
        float start, end;
    };

    const Case cases[] = {
        { ParameterUnit::percent, 5, 9, 0, 1 },
        { ParameterUnit::bipolarPercent, 5, 9, 0, 1 },
        { ParameterUnit::gain, 0, 4, 0, 4 },
        { ParameterUnit::logGain, 0.01f, 10, 0.01f, 10 },
        { ParameterUnit::frequency, 32, 20000, 32, 20000 },
        { ParameterUnit::steepFrequency, 20, 20000, 20, 20000 },
        { ParameterUnit::signedLinear, -12, 12, -12, 12 },
        { ParameterUnit::squared, 0, 10, 0, 10 },
        { ParameterUnit::pan, 0, 1, -100, 100 },
        { ParameterUnit::stereoWidth, 5, 9, 0, 1 },
        { ParameterUnit::bipolarAmount, 0, 1, -100, 100 },
        { 11, 5, 9, 0, 1 },   // unknown codes read as percent
        { -1, 5, 9, 0, 1 },
    };

    for (const auto& c : cases)
    {
        // The 5..9 cases show that percent, bipolar percent, stereo width and unknown codes ignore
        // the given range. The tolerances scale with each end, so an end of 0 must come out
        // exactly.
        const auto range = ParameterUnit::makeUnitRange (c.code, c.minimum, c.maximum);
        EXPECT_EQ (range.start, c.start) << c.code;
        EXPECT_EQ (range.end, c.end) << c.code;
        EXPECT_NEAR (range.convertFrom0to1 (0.0f), c.start, std::abs (c.start) * 1e-6f) << c.code;
        EXPECT_NEAR (range.convertFrom0to1 (1.0f), c.end, std::abs (c.end) * 1e-6f) << c.code;
        EXPECT_EQ (range.convertTo0to1 (c.start), 0.0f) << c.code;
        EXPECT_EQ (range.convertTo0to1 (c.end), 1.0f) << c.code;

        // Out-of-range plain values stay at the ends without tripping the range's checks.
        EXPECT_EQ (range.convertTo0to1 (range.snapToLegalValue (c.end * 2.0f + 1.0f)), 1.0f) << c.code;
    }
}

TEST (ParameterUnit, GainIsASquareLawBelowUnityAndLinearAbove)
{
    // On 0..4 the lower half of the knob is a square law up to unity, and the upper half is linear
    // from 1 to 4, rising 6 per unit of position.
    const auto range = ParameterUnit::makeUnitRange (ParameterUnit::gain, 0.0f, 4.0f);

    for (int k = 0; k <= 20; ++k)
    {
        const auto v = static_cast<float> (k) / 20.0f;
        // At v = 0.5 both formulas give 1, so the halves meet without a step; the loop checks 21
        // positions in both directions.
        const double expected = v <= 0.5f ? std::pow (2.0 * v, 2.0) : 1.0 + 6.0 * (v - 0.5);
        EXPECT_NEAR (range.convertFrom0to1 (v), expected, 1e-6) << v;
        EXPECT_NEAR (range.convertTo0to1 (static_cast<float> (expected)), v, 1e-6) << v;
    }

    // Ranges ending at or below unity are one square law; ranges starting at or
    // above unity are logarithmic.
    const auto quiet = ParameterUnit::makeUnitRange (ParameterUnit::gain, 0.0f, 1.0f);
    EXPECT_NEAR (quiet.convertFrom0to1 (0.5f), 0.25f, 1e-7f);
    EXPECT_NEAR (quiet.convertTo0to1 (0.25f), 0.5f, 1e-7f);

    const auto loud = ParameterUnit::makeUnitRange (ParameterUnit::gain, 1.0f, 16.0f);
    // A log law from 1 to 16 puts the middle at sqrt (16) = 4.
    EXPECT_NEAR (loud.convertFrom0to1 (0.5f), 4.0f, 1e-5f);
}

TEST (ParameterUnit, TextFunctionsAtTheirBoundaries)
{
    struct Case
    {
        juce::String (*function) (float);
        float plain;
        const char* text;
    };

    const Case cases[] = {
        { ParameterUnit::frequencyToText, 999.5f, "1.0kHz" },
        { ParameterUnit::frequencyToText, 999.0f, "999Hz" },
        { ParameterUnit::frequencyToText, 20000.0f, "20.0kHz" },
        { ParameterUnit::frequencyToText, 19.999f, "20.00Hz" },
        { ParameterUnit::frequencyToText, 1.0f, "1.00Hz" },
        { ParameterUnit::frequencyToText, 0.05f, "0.050Hz" },
        { ParameterUnit::decibelsOrInfToText, 0.0f, "-inf" },
        { ParameterUnit::decibelsOrInfToText, -1.0f, "-100.0 dB" },
        { ParameterUnit::decibelsToText, 0.0f, "-100.0 dB" },
        { ParameterUnit::decibelsToText, 1.0f, "0.0 dB" },
        { ParameterUnit::signedToText, 2.5f, "+2.5" },
        { ParameterUnit::signedToText, -3.0f, "-3.0" },
        { ParameterUnit::signedToText, 0.0f, "0.0" },
        { ParameterUnit::tenthsToText, 0.26f, "0.3" },
        { ParameterUnit::amountToText, 0.0009f, "off" },
        { ParameterUnit::amountToText, 0.001f, "+0" },         // 0.001f is just above 0.001 in double
        { ParameterUnit::amountToText, 0.0011f, "+0" },
        { ParameterUnit::amountToText, -0.0011f, "0" },
        { ParameterUnit::amountToText, -37.9f, "-37" },
        { ParameterUnit::panToText, -0.5f, "0L" },
        { ParameterUnit::bipolarPercentToText, std::nanf (""), "off" },
        { ParameterUnit::percentToText, 1.0e30f, "2147483647%" },
    };

    // Decibel texts bottom out at -100.0 dB for zero and negative gains, and only
    // decibelsOrInfToText turns an exact 0 into -inf. Pan text truncates towards zero, so -0.5
    // gives 0L. Amount text says off for 0.0009, and past 0.001 it shows a truncated number whose
    // sign is dropped when it truncates to 0. Bipolar percent text says off for NaN too, and
    // percent text caps 1e30 at the largest int.
    for (const auto& c : cases)
        EXPECT_EQ (c.function (c.plain), juce::String (c.text)) << c.plain;
}
