/*
 * Turns a unit code into the three pieces a continuous parameter needs: a NormalisableRange with
 * custom mappings, a text formatter and a text parser. Each factory switches on the code and picks
 * static functions defined below, and any code it does not list gets the percent choices. The
 * to-normalised mappings end in keepInUnitInterval, and every parser except the decibel one goes
 * through finiteNumberOrNaN.
 */
#include "core/ParameterUnit.h"

#include <cmath>
#include <limits>

namespace vorel
{
namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

// The to-normalised mappings keep their own results inside 0..1, so that range
// ends and rounding never reach NormalisableRange's out-of-range check.
float keepInUnitInterval (float proportion)
{
    // The negated comparison sends NaN, which fails every comparison, here along with the
    // negatives: NaN and -0.2 give 0, 1.3 gives 1.
    if (! (proportion > 0.0f))
        return 0.0f;

    return proportion < 1.0f ? proportion : 1.0f;
}

juce::String fixed (float value, int decimals)
{
    return juce::String (static_cast<double> (value), decimals);
}

// The number of a text, or NaN when the text has none a parameter could take.
float finiteNumberOrNaN (const juce::String& text)
{
    const auto n = ParameterUnit::numberOfText (text);
    return std::isfinite (n) ? n : notANumber;
}
} // namespace

juce::NormalisableRange<float> ParameterUnit::makeUnitRange (int code, float minimum, float maximum)
{
    using Range = juce::NormalisableRange<float>;

    const auto identity = [] (float, float, float v) { return v; };
    const auto identityTo = [] (float, float, float x) { return keepInUnitInterval (x); };

    const auto power = [minimum, maximum] (int k)
    {
        return Range (minimum, maximum,
                      [k] (float s, float e, float v) { return powerFrom0To1 (s, e, v, k); },
                      [k] (float s, float e, float x) { return powerTo0To1 (s, e, x, k); });
    };

    switch (code)
    {
        case gain:
            return Range (minimum, maximum, twoSegmentFrom0To1, twoSegmentTo0To1);
        case logGain:
        case frequency:
            return Range (minimum, maximum, logFrom0To1, logTo0To1);
        case steepFrequency:
            return power (4);
        case signedLinear:
            return power (1);
        case squared:
            return power (2);
        case pan:
        case bipolarAmount:
            return Range (-100.0f, 100.0f, bipolarFrom0To1, bipolarTo0To1);
        // These codes ignore minimum and maximum. The 0..1 value passes through unchanged and is
        // clamped only on the way back.
        case percent:
        case bipolarPercent:
        case stereoWidth:
        default:
            return Range (0.0f, 1.0f, identity, identityTo);
    }
}

ParameterUnit::ToText ParameterUnit::makeToText (int code)
{
    const auto wrap = [] (juce::String (*function) (float))
    {
        return [function] (float plain, float, int) { return function (plain); };
    };

    switch (code)
    {
        case bipolarPercent:    return wrap (bipolarPercentToText);
        case gain:              return wrap (decibelsOrInfToText);
        case logGain:           return wrap (decibelsToText);
        case frequency:
        case steepFrequency:    return wrap (frequencyToText);
        case signedLinear:      return wrap (signedToText);
        case squared:           return wrap (tenthsToText);
        case pan:               return wrap (panToText);
        case stereoWidth:       return wrap (stereoWidthToText);
        case bipolarAmount:     return wrap (amountToText);
        case percent:
        default:                return wrap (percentToText);
    }
}

ParameterUnit::FromText ParameterUnit::makeFromText (int code)
{
    switch (code)
    {
        case bipolarPercent:    return bipolarPercentFromText;
        case gain:
        case logGain:           return decibelsFromText;
        case frequency:
        case steepFrequency:    return frequencyFromText;
        case signedLinear:
        case squared:           return numberFromText;
        case pan:               return panFromText;
        case bipolarAmount:     return amountFromText;
        case percent:
        case stereoWidth:
        default:                return percentFromText;
    }
}

//==============================================================================
float ParameterUnit::logFrom0To1 (float start, float end, float normalised)
{
    // Equal steps of normalised give equal ratios: 20..20000 at 0.5 gives 20 * sqrt (1000), about
    // 632. Start and end must be above 0 for a finite result.
    const auto logStart = std::log (start);
    return std::exp (logStart + (std::log (end) - logStart) * normalised);
}

float ParameterUnit::logTo0To1 (float start, float end, float plain)
{
    if (plain <= 0.0f)
        return 0.0f;

    const auto logStart = std::log (start);
    return keepInUnitInterval ((std::log (plain) - logStart) / (std::log (end) - logStart));
}

float ParameterUnit::powerFrom0To1 (float start, float end, float normalised, int exponent)
{
    // Over 0..10, normalised 0.5 gives 5 with exponent 1, 2.5 with exponent 2 and 0.625 with
    // exponent 4.
    const auto shaped = std::pow (normalised, static_cast<float> (exponent));
    return static_cast<float> (static_cast<double> (start)
                               + (static_cast<double> (end) - static_cast<double> (start)) * static_cast<double> (shaped));
}

float ParameterUnit::powerTo0To1 (float start, float end, float plain, int exponent)
{
    const auto quotient = static_cast<double> (plain - start) / static_cast<double> (end - start);
    // The k-th root undoes the shaping: 2.5 over 0..10 with exponent 2 gives 0.5. A plain value
    // below start makes the quotient negative, and it ends as 0 (by way of NaN when k is above 1).
    return keepInUnitInterval (static_cast<float> (std::pow (quotient, 1.0 / exponent)));
}

float ParameterUnit::bipolarFrom0To1 (float, float, float normalised)
{
    return normalised * 200.0f - 100.0f;
}

float ParameterUnit::bipolarTo0To1 (float, float, float plain)
{
    return keepInUnitInterval ((plain + 100.0f) * 0.005f);
}

float ParameterUnit::twoSegmentFrom0To1 (float start, float end, float normalised)
{
    const auto squaredInDouble = [] (float x)
    {
        const auto d = static_cast<double> (x);
        return static_cast<float> (d * d);
    };

    if (! (start < 1.0f))
        return logFrom0To1 (start, end, normalised);

    if (end <= 1.0f)
        return squaredInDouble ((end - start) * normalised + start);

    // Above 1 the range splits at normalised 0.5. The lower half squares a blend of start and 1,
    // and the upper half runs linearly from 1 to end. Over 0..4, 0.25 gives 0.25, 0.5 gives 1 and
    // 0.75 gives 2.5.
    if (normalised <= 0.5f)
        return squaredInDouble (2.0f * (1.0f - start) * normalised + start);

    return 1.0f + 2.0f * (end - 1.0f) * (normalised - 0.5f);
}

float ParameterUnit::twoSegmentTo0To1 (float start, float end, float plain)
{
    if (! (start < 1.0f))
        return logTo0To1 (start, end, plain);

    const auto root = std::pow (plain, 0.5f);

    if (end <= 1.0f)
        return keepInUnitInterval ((root - start) * (1.0f / (end - start)));

    // Each half is inverted on its own. Over 0..4, 0.25 has root 0.5 and maps back to 0.25, while
    // 2.5 maps to 0.5 / 3 * 1.5 + 0.5 = 0.75.
    if (plain <= 1.0f)
        return keepInUnitInterval ((root - start) * (0.5f / (1.0f - start)));

    return keepInUnitInterval ((0.5f / (end - 1.0f)) * (plain - 1.0f) + 0.5f);
}

//==============================================================================
juce::String ParameterUnit::integerPart (float value)
{
    // Converting NaN or a float outside the int range to int is undefined, so those cases are
    // answered before the cast. The cast truncates toward zero, so -3.7 gives -3.
    if (std::isnan (value))
        return juce::String (0);

    if (value >= 2147483648.0f)
        return juce::String (std::numeric_limits<int>::max());

    if (value < -2147483648.0f)
        return juce::String (std::numeric_limits<int>::min());

    return juce::String (static_cast<int> (value));
}

float ParameterUnit::numberOfText (const juce::String& text)
{
    return text.getFloatValue();
}

juce::String ParameterUnit::percentToText (float plain)
{
    return integerPart (plain * 100.0f) + "%";
}

juce::String ParameterUnit::bipolarPercentToText (float plain)
{
    // 0.75 reads "+50%", 0.25 reads "-50%", and exactly 0.5 reads "off".
    if (plain > 0.5f)
        return "+" + integerPart ((plain - 0.5f) * 2.0f * 100.0f) + "%";

    if (plain < 0.5f)
        return "-" + integerPart ((1.0f - 2.0f * plain) * 100.0f) + "%";

    return "off";
}

juce::String ParameterUnit::decibelsToText (float plain)
{
    // Zero and negatives read as the -100 dB floor, and 0.5 reads "-6.0 dB".
    auto decibels = -100.0f;

    if (plain > 0.0f)
        decibels = juce::jmax (-100.0f, 20.0f * std::log10 (plain));

    return fixed (decibels, 1) + " dB";
}

juce::String ParameterUnit::decibelsOrInfToText (float plain)
{
    if (plain == 0.0f)
        return "-inf";

    return decibelsToText (plain);
}

juce::String ParameterUnit::frequencyToText (float plain)
{
    // 1500 reads "1.5kHz", 440.7 reads "440Hz", 5 reads "5.00Hz" and 0.05 reads "0.050Hz".
    if (plain > 999.0f)
        return fixed (plain / 1000.0f, 1) + "kHz";

    if (static_cast<double> (plain) < 0.1)
        return fixed (plain, 3) + "Hz";

    if (plain < 20.0f)
        return fixed (plain, 2) + "Hz";

    return integerPart (plain) + "Hz";
}

juce::String ParameterUnit::signedToText (float plain)
{
    return (plain > 0.0f ? "+" : "") + fixed (plain, 1);
}

juce::String ParameterUnit::tenthsToText (float plain)
{
    return fixed (plain, 1);
}

juce::String ParameterUnit::panToText (float plain)
{
    // Values are truncated, so 0.4 reads "0R" and -30 reads "30L". Only an exact 0 reads "Center".
    if (plain > 0.0f)
        return integerPart (plain) + "R";

    if (plain < 0.0f)
        return integerPart (-plain) + "L";

    return "Center";
}

juce::String ParameterUnit::stereoWidthToText (float plain)
{
    if (plain == 0.0f)
        return "mono";

    if (plain == 0.5f)
        return "off";

    if (plain == 1.0f)
        return "wide";

    return integerPart (plain * 100.0f) + "%";
}

juce::String ParameterUnit::amountToText (float plain)
{
    // Values within 0.001 of zero read "off". Beyond that, 42.9 reads "+42" and -7.5 reads "-7",
    // with the minus sign coming from integerPart.
    if (static_cast<double> (plain) > 0.001)
        return "+" + integerPart (plain);

    if (static_cast<double> (plain) < -0.001)
        return integerPart (plain);

    return "off";
}

//==============================================================================
float ParameterUnit::percentFromText (const juce::String& text)
{
    return finiteNumberOrNaN (text) / 100.0f;
}

float ParameterUnit::bipolarPercentFromText (const juce::String& text)
{
    const auto n = finiteNumberOrNaN (text);

    // "+50" gives 0.75 and "-50" gives 0.25. NaN fails both comparisons and stays NaN.
    if (n > 0.0f)
        return 0.5f + n / 100.0f * 0.5f;

    if (n < 0.0f)
        return 0.5f - (-n) / 100.0f * 0.5f;

    return std::isnan (n) ? notANumber : 0.5f;
}

float ParameterUnit::decibelsFromText (const juce::String& text)
{
    // The number is read directly rather than through finiteNumberOrNaN, so minus infinity is not
    // refused and ends up as 0 below.
    const auto n = numberOfText (text);

    if (std::isnan (n) || n == std::numeric_limits<float>::infinity())
        return notANumber;

    // "-6" gives 10^-0.3, about 0.501, and -100 dB or lower is silence.
    if (n > -100.0f)
        return std::pow (10.0f, n * 0.05f);

    return 0.0f;
}

float ParameterUnit::frequencyFromText (const juce::String& text)
{
    const auto n = finiteNumberOrNaN (text);
    // Any lowercase 'k' in the text scales by 1000, so "1.5kHz", as frequencyToText writes it,
    // reads back as 1500.
    return text.containsChar ('k') ? n * 1000.0f : n;
}

float ParameterUnit::numberFromText (const juce::String& text)
{
    return finiteNumberOrNaN (text);
}

float ParameterUnit::panFromText (const juce::String& text)
{
    const auto n = finiteNumberOrNaN (text);
    // Any uppercase 'L' makes the value negative, so "30L" reads -30, while "30R" and "30" read
    // 30.
    return text.containsChar ('L') ? -n : n;
}

float ParameterUnit::amountFromText (const juce::String& text)
{
    const auto n = finiteNumberOrNaN (text);

    // Nonzero values move 0.0001 further from zero, so "5" gives 5.0001 and "-5" gives -5.0001,
    // while "0" stays exactly 0.
    if (n > 0.0f)
        return n + 0.0001f;

    if (n < 0.0f)
        return n - 0.0001f;

    return std::isnan (n) ? notANumber : 0.0f;
}
} // namespace vorel
