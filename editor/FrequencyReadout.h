#pragma once

#include <juce_core/juce_core.h>

// A frequency as the editor writes it: "4.5kHz", "440Hz", "5.43Hz", "0.050Hz".
juce::String formatFrequency (float frequencyHz);

// What the three seven-segment digits of the frequency shifter show, and where
// the decimal point between them goes.
struct FrequencyReadout
{
    enum class Point
    {
        unchanged,        // leave the point where it is
        hidden,
        afterFirstDigit,  // 4.5k
        afterSecondDigit  // 05.4, 15.4
    };

    juce::String digits[3] { "0", "0", "0" };
    Point point = Point::unchanged;

    // The reading for the shifter's phase increment per sample and the
    // increment of 1 Hz. A base of 0, or a frequency that is negative or not
    // finite, gives the idle reading 0 0 0 with the point left as it is.
    static FrequencyReadout fromIncrements (double shifterIncrement, double phaseIncrementBase);

    // The reading for a frequency in Hz. The row (where the digits start, the
    // point and the kilohertz mark) follows the value the text shows after
    // rounding, so 9.997 Hz, written "10.00", reads 10.0 and 999.5 Hz, written
    // "1.0k", reads 1.0k.
    static FrequencyReadout forFrequency (double frequencyHz);
};
