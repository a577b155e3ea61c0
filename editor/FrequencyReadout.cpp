#include "editor/FrequencyReadout.h"

#include <cmath>

juce::String formatFrequency (float frequencyHz)
{
    const auto v = static_cast<double> (frequencyHz);

    if (v > 999.0)
        return juce::String (v / 1000.0, 1) + "kHz";

    if (v < 0.1)
        return juce::String (v, 3) + "Hz";

    if (v >= 20.0)
        return juce::String (static_cast<int> (v)) + "Hz";

    return juce::String (v, 2) + "Hz";
}

FrequencyReadout FrequencyReadout::fromIncrements (double shifterIncrement, double phaseIncrementBase)
{
    if (phaseIncrementBase == 0.0)
        return {};

    return forFrequency (shifterIncrement / phaseIncrementBase);
}

FrequencyReadout FrequencyReadout::forFrequency (double frequencyHz)
{
    FrequencyReadout readout;

    if (! std::isfinite (frequencyHz) || frequencyHz < 0.0)
        return readout;

    // Ten kilohertz and above, and whatever the text rounds up to them: "10k".
    readout.digits[0] = "1";
    readout.digits[1] = "0";
    readout.digits[2] = "k";
    readout.point = Point::hidden;

    if (frequencyHz >= 10000.0)
        return readout;

    // Plus zero: a negative zero would be written with its sign.
    const auto text = formatFrequency (static_cast<float> (frequencyHz) + 0.0f);
    const auto shown = text.getDoubleValue() * (text.containsChar ('k') ? 1000.0 : 1.0);
    const auto s = text.removeCharacters (".kHz");

    // How the text's digits fill the three places below each limit: behind a
    // leading "0" or not, the last place a "k" or a digit, and the point.
    struct Row
    {
        double below;
        bool leadingZero, kilo;
        Point point;
    };

    static constexpr Row rows[] = {
        { 10.0, true, false, Point::afterSecondDigit },
        { 20.0, false, false, Point::afterSecondDigit },
        { 100.0, true, false, Point::hidden },
        { 1000.0, false, false, Point::hidden },
        { 10000.0, false, true, Point::afterFirstDigit },
    };

    for (const auto& row : rows)
    {
        // The row follows the frequency itself, save at 10, 1000 and 10000,
        // where the rounded text has one more digit than the row below expects.
        // Just below 20 the text reads "20.00", which the 10-to-20 row shows as
        // 20.0; the 20-to-100 row would drop the point.
        const auto value = row.below == 20.0 ? frequencyHz : shown;

        if (value < row.below)
        {
            auto& d = readout.digits;
            d[0] = row.leadingZero ? juce::String ("0") : s.substring (0, 1);
            d[1] = row.leadingZero ? s.substring (0, 1) : s.substring (1, 2);
            d[2] = row.leadingZero ? s.substring (1, 2) : (row.kilo ? juce::String ("k") : s.substring (2, 3));
            readout.point = row.point;
            break;
        }
    }

    return readout;
}
