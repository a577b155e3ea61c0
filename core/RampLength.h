#pragma once

#include <cmath>
#include <limits>

// The number of per-sample steps of a linear ramp lasting the given time.
// A rate or time that is zero, negative or not a number gives no ramp at all;
// an absurdly long one is capped rather than overflowing the count.
inline int rampLengthInSteps (double sampleRate, double seconds) noexcept
{
    const auto length = std::floor (sampleRate * seconds);

    if (! (length > 0.0))
        return 0;

    if (length >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    return static_cast<int> (length);
}
