#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "editor/FrequencyReadout.h"

namespace
{
using Point = FrequencyReadout::Point;

std::string shown (const FrequencyReadout& r)
{
    return (r.digits[0] + "|" + r.digits[1] + "|" + r.digits[2]).toStdString();
}

const char* nameOf (Point p)
{
    switch (p)
    {
        case Point::unchanged: return "unchanged";
        case Point::hidden: return "hidden";
        case Point::afterFirstDigit: return "after first";
        case Point::afterSecondDigit: return "after second";
    }
    return "?";
}
} // namespace

TEST (FormatFrequency, WritesEachRangeWithItsPrecision)
{
    struct Case { float hz; const char* text; };
    const Case cases[] {
        { 4500.0f, "4.5kHz" },
        { 999.5f, "1.0kHz" },   // above 999 already counts in kilohertz
        { 999.0f, "999Hz" },
        { 440.7f, "440Hz" },    // whole hertz are truncated, not rounded
        { 20.0f, "20Hz" },
        { 19.99f, "19.99Hz" },
        { 5.43f, "5.43Hz" },
        { 0.1f, "0.10Hz" },
        { 0.05f, "0.050Hz" },
        { 0.0f, "0.000Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatFrequency (c.hz), juce::String (c.text)) << c.hz;
}

// Every row of the readout and both sides of every boundary, including the
// values that rounding carries over a boundary: at 10, 1000 and 10000 the row
// follows the text, at 20 the frequency.
TEST (FrequencyReadout, ShowsEachFrequencyInItsRow)
{
    struct Case { double hz; const char* digits; Point point; };
    const Case cases[] {
        { 0.0, "0|0|0", Point::afterSecondDigit },
        { 0.05, "0|0|0", Point::afterSecondDigit },
        { 0.1, "0|0|1", Point::afterSecondDigit },
        { 1.0, "0|1|0", Point::afterSecondDigit },
        { 5.43, "0|5|4", Point::afterSecondDigit },
        { 9.99, "0|9|9", Point::afterSecondDigit },
        { 9.996, "1|0|0", Point::afterSecondDigit },  // written 10.00: reads 10.0, not 01.0
        { 10.0, "1|0|0", Point::afterSecondDigit },
        { 15.43, "1|5|4", Point::afterSecondDigit },
        { 19.99, "1|9|9", Point::afterSecondDigit },
        { 19.996, "2|0|0", Point::afterSecondDigit }, // written 20.00: reads 20.0 in its own row
        { 19.9999, "2|0|0", Point::afterSecondDigit },
        { 20.0, "0|2|0", Point::hidden },
        { 45.0, "0|4|5", Point::hidden },
        { 99.9, "0|9|9", Point::hidden },
        { 100.0, "1|0|0", Point::hidden },
        { 440.0, "4|4|0", Point::hidden },
        { 999.0, "9|9|9", Point::hidden },
        { 999.5, "1|0|k", Point::afterFirstDigit },   // written 1.0k: reads 1.0k, not "1 0"
        { 1000.0, "1|0|k", Point::afterFirstDigit },
        { 4500.0, "4|5|k", Point::afterFirstDigit },
        { 9949.0, "9|9|k", Point::afterFirstDigit },
        { 9960.0, "1|0|k", Point::hidden },           // written 10.0k: reads 10k, not 1.0k
        { 10000.0, "1|0|k", Point::hidden },
        { 48000.0, "1|0|k", Point::hidden },
    };

    for (const auto& c : cases)
    {
        const auto r = FrequencyReadout::forFrequency (c.hz);
        EXPECT_EQ (shown (r), c.digits) << c.hz << " Hz";
        EXPECT_EQ (r.point, c.point) << c.hz << " Hz: point " << nameOf (r.point);
    }
}

TEST (FrequencyReadout, ComesFromTheShifterIncrements)
{
    const auto base = 2.0 * juce::MathConstants<double>::pi / 96000.0;

    EXPECT_EQ (shown (FrequencyReadout::fromIncrements (440.0 * base, base)), "4|4|0");
    EXPECT_EQ (shown (FrequencyReadout::fromIncrements (5.43 * base, base)), "0|5|4");

    // A processor that was never prepared still holds 1.0 for both: 1 Hz.
    const auto unprepared = FrequencyReadout::fromIncrements (1.0, 1.0);
    EXPECT_EQ (shown (unprepared), "0|1|0");
    EXPECT_EQ (unprepared.point, Point::afterSecondDigit);
}

// Nothing the audio thread may leave behind shows as a negative or garbled
// number: the idle reading 0 0 0, with the point left where it was.
TEST (FrequencyReadout, ShowsTheIdleReadingForNoUsableFrequency)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case { double increment; double base; const char* what; };
    const Case cases[] {
        { 1.0, 0.0, "zero base" },
        { 0.0, 0.0, "zero over zero" },
        { nan, 1.0, "NaN increment" },
        { 1.0, nan, "NaN base" },
        { inf, 1.0, "infinite increment" },
        { -inf, 1.0, "minus infinite increment" },
        { -5.0, 1.0, "negative increment" },
        { 5.0, -1.0, "negative base" },
        { -1.0e-12, 1.0, "tiny negative increment" },
    };

    for (const auto& c : cases)
    {
        const auto r = FrequencyReadout::fromIncrements (c.increment, c.base);
        EXPECT_EQ (shown (r), "0|0|0") << c.what;
        EXPECT_EQ (r.point, Point::unchanged) << c.what;
    }

    // A negative zero is zero, written without a sign.
    EXPECT_EQ (shown (FrequencyReadout::fromIncrements (-0.0, 1.0)), "0|0|0");
}
