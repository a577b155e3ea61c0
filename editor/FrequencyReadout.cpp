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

    auto& d = readout.digits;

    if (frequencyHz >= 10000.0)
    {
        d[0] = "1";
        d[1] = "0";
        d[2] = "k";
        readout.point = Point::hidden;
        return readout;
    }

    // Plus zero: a negative zero would be written with its sign.
    const auto text = formatFrequency (static_cast<float> (frequencyHz) + 0.0f);
    const auto kilo = text.containsChar ('k');
    const auto shown = text.getDoubleValue() * (kilo ? 1000.0 : 1.0);
    const auto s = text.removeCharacters (".kHz");

    if (shown < 10.0)
    {
        d[0] = "0";
        d[1] = s.substring (0, 1);
        d[2] = s.substring (1, 2);
        readout.point = Point::afterSecondDigit;
    }
    else if (shown < 20.0)
    {
        d[0] = s.substring (0, 1);
        d[1] = s.substring (1, 2);
        d[2] = s.substring (2, 3);
        readout.point = Point::afterSecondDigit;
    }
    else if (shown < 100.0)
    {
        d[0] = "0";
        d[1] = s.substring (0, 1);
        d[2] = s.substring (1, 2);
        readout.point = Point::hidden;
    }
    else if (shown < 1000.0)
    {
        d[0] = s.substring (0, 1);
        d[1] = s.substring (1, 2);
        d[2] = s.substring (2, 3);
        readout.point = Point::hidden;
    }
    else if (shown < 10000.0)
    {
        d[0] = s.substring (0, 1);
        d[1] = s.substring (1, 2);
        d[2] = "k";
        readout.point = Point::afterFirstDigit;
    }
    else
    {
        d[0] = "1";
        d[1] = "0";
        d[2] = "k";
        readout.point = Point::hidden;
    }

    return readout;
}
