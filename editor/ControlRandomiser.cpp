/*
 * Fills every unlocked control from one random source in a fixed order: the knobs, the switches,
 * the output limiter, the wave, then input, output and mix. Changing this order changes which
 * value each control gets from a given sequence of draws.
 */
#include "editor/ControlRandomiser.h"

#include <cmath>

namespace
{
void setIfUnlocked (const ControlRandomiser::Knob& knob, double value)
{
    if (! knob.locked && knob.setValue != nullptr)
        knob.setValue (value);
}

// nextFloat lies in [0, 1), so the result lies in [offset, offset + span). For a level, a draw of
// 0.5 gives 0.5 * 0.3 + 0.2 = 0.35.
double drawInRange (juce::Random& random, double offset, double span)
{
    return static_cast<double> (random.nextFloat()) * span + offset;
}
} // namespace

double ControlRandomiser::drawKnobValue (juce::Random& random)
{
    // A draw of 0.4567 becomes 45.67, is floored to 45, and gives 0.45. The result is always a
    // multiple of 0.01 from 0.00 to 0.99.
    return std::floor (static_cast<double> (random.nextFloat()) * 100.0) / 100.0;
}

void ControlRandomiser::run (juce::Random& random) const
{
    for (const auto& knob : knobs)
        if (! knob.locked)
            setIfUnlocked (knob, drawKnobValue (random));

    for (const auto& control : switches)
        if (! control.locked)
        {
            // The coin is tossed before the setter is checked, so a switch with no setter still
            // uses up its draw.
            const auto state = random.nextBool();

            if (control.setState != nullptr)
                control.setState (state);
        }

    // The limiter is never drawn: unless it is locked, it is always switched on.
    if (! outputLimiter.locked && outputLimiter.setState != nullptr)
        outputLimiter.setState (true);

    if (! waveLocked && numWaves > 0)
    {
        // This picks an index from 0 to numWaves - 1.
        const auto wave = random.nextInt (numWaves);

        if (setWave != nullptr)
            setWave (wave);
    }

    // Each level is drawn only when its knob may change, like every other draw.
    for (const auto* level : { &input, &output })
        if (! level->locked)
            setIfUnlocked (*level, drawInRange (random, levelOffset, levelSpan));

    if (! mix.locked)
        setIfUnlocked (mix, drawInRange (random, mixOffset, mixSpan));
}
