#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// The unit of a continuous parameter. One code fixes how a normalised value maps
// to the plain value and back, how a plain value reads as text and how a typed
// text reads back as a plain value.
//
// The parse functions return NaN for a text whose number is NaN or infinite
// ("nan", "inf", an exponent beyond the float range): such a text has no value,
// and the parameter keeps the one it has. The one exception is the decibel parse,
// which reads minus infinity as silence, since "-inf" is how silence is shown.
struct ParameterUnit
{
    enum Code : int
    {
        percent = 0,
        bipolarPercent = 1,
        gain = 2,
        logGain = 3,
        frequency = 4,
        steepFrequency = 5,
        signedLinear = 6,
        squared = 7,
        pan = 8,
        stereoWidth = 9,
        bipolarAmount = 10
    };

    using ToText = std::function<juce::String (float plainValue, float normalisedValue, int maximumLength)>;
    using FromText = std::function<float (const juce::String&)>;

    // The range of a code. Codes outside the table are read as percent.
    static juce::NormalisableRange<float> makeUnitRange (int code, float minimum, float maximum);
    static ToText makeToText (int code);
    static FromText makeFromText (int code);

    // Mappings, in the form NormalisableRange takes (start, end, value). The
    // to-normalised ones keep their result inside 0..1 (a result that is not a
    // number reads as 0).
    static float logFrom0To1 (float start, float end, float normalised);
    static float logTo0To1 (float start, float end, float plain);
    static float powerFrom0To1 (float start, float end, float normalised, int exponent);
    static float powerTo0To1 (float start, float end, float plain, int exponent);
    static float bipolarFrom0To1 (float start, float end, float normalised);
    static float bipolarTo0To1 (float start, float end, float plain);
    static float twoSegmentFrom0To1 (float start, float end, float normalised);
    static float twoSegmentTo0To1 (float start, float end, float plain);

    // Value to text; each reads only the plain value.
    static juce::String percentToText (float plain);
    static juce::String bipolarPercentToText (float plain);
    static juce::String decibelsOrInfToText (float plain);
    static juce::String decibelsToText (float plain);
    static juce::String frequencyToText (float plain);
    static juce::String signedToText (float plain);
    static juce::String tenthsToText (float plain);
    static juce::String panToText (float plain);
    static juce::String stereoWidthToText (float plain);
    static juce::String amountToText (float plain);

    // Text to plain value (NaN: no value, see above).
    static float percentFromText (const juce::String& text);
    static float bipolarPercentFromText (const juce::String& text);
    static float decibelsFromText (const juce::String& text);
    static float frequencyFromText (const juce::String& text);
    static float numberFromText (const juce::String& text);
    static float panFromText (const juce::String& text);
    static float amountFromText (const juce::String& text);

    // Shared text pieces: the integer part of a value (truncated toward zero,
    // saturating outside the int range, 0 for NaN) and the leading number of a text.
    static juce::String integerPart (float value);
    static float numberOfText (const juce::String& text);
};
} // namespace vorel
