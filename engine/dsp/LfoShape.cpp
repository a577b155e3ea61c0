/*
 * Works out each deterministic wave shape from a phase in radians, keeps phases within 0 .. 2 pi,
 * and draws the sample-and-hold value. The square and sample-and-hold share one pulse-width test,
 * so a held value changes exactly where the square would flip.
 */
#include "engine/dsp/LfoShape.h"

#include <cmath>

#include "engine/dsp/FastMath.h"

namespace LfoShape
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double halfPi = pi / 2.0;
constexpr double twoPi = 2.0 * pi;
constexpr double inversePi = 1.0 / pi;

// +1 for the first pulseWidth fraction of the cycle, -1 after it; a width of 0.25 switches at pi /
// 2.
int squareSign (double phase, float pulseWidth) noexcept
{
    return phase < twoPi * static_cast<double> (pulseWidth) ? 1 : -1;
}
} // namespace

float valueAt (int wave, double phase, float pulseWidth) noexcept
{
    switch (wave)
    {
        case sine:
            return static_cast<float> (FastMath::sin (phase));

        case triangle:
        {
            // Shifted a quarter cycle so the triangle starts at 0 rising, like the sine.
            auto c = phase + halfPi;
            if (c >= twoPi)
                c -= twoPi;

            // t runs 0 .. 2, so the first half rises from -1 to 1 and the second falls back; at
            // phase 0, c is pi / 2 and t is 0.5, giving 0.
            const auto t = static_cast<float> (c * inversePi);
            return c < pi ? 2.0f * t - 1.0f : 3.0f - 2.0f * t;
        }

        case rampUp:
            // Rises from -1 at phase 0 towards 1 at 2 pi.
            return static_cast<float> (phase * inversePi) - 1.0f;

        case rampDown:
            return static_cast<float> (-phase * inversePi) + 1.0f;

        case square:
            return static_cast<float> (squareSign (phase, pulseWidth));

        case sineUp:
            return static_cast<float> (FastMath::cos (phase / 2.0 + static_cast<double> (3.1415927f)));

        case sineDown:
            return static_cast<float> (FastMath::cos (phase / 2.0));

        case expUp:
            // (phase + 1)^-phase is 1 at phase 0 and near 0 by 2 pi, so this climbs from -1
            // towards 1.
            return static_cast<float> (1.0 - 2.0 * std::pow (phase + 1.0, -phase));

        case expDown:
            return static_cast<float> (2.0 * std::pow (phase + 1.0, -phase) - 1.0);

        default:
            return 0.0f;
    }
}

double wrap (double phase) noexcept
{
    if (phase >= 0.0 && phase < twoPi)
        return phase;

    // The usual case: one step past the end of the cycle.
    if (phase >= twoPi && phase < 2.0 * twoPi)
        return phase - twoPi;

    if (! std::isfinite (phase))
        return 0.0;

    phase = std::fmod (phase, twoPi);

    if (phase < 0.0)
        phase += twoPi;

    // fmod of a tiny negative number can round up to exactly 2 pi.
    return phase < twoPi ? phase : 0.0;
}

SampleAndHold::SampleAndHold()
{
    random.setSeedRandomly();
}

float SampleAndHold::next (double phase, float pulseWidth, bool redrawRepeats) noexcept
{
    const auto sign = squareSign (phase, pulseWidth);

    // lastSign starts at -1, so a phase inside the first pulse draws a value at once.
    if (sign != lastSign)
    {
        lastSign = sign;
        const auto previous = heldValue;
        heldValue = (random.nextFloat() - 0.5f) * 2.0f;

        if (redrawRepeats && heldValue == previous)
            heldValue = (random.nextFloat() - 0.5f) * 2.0f;
    }

    return heldValue;
}
} // namespace LfoShape
