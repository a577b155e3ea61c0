#pragma once

#include <juce_core/juce_core.h>

// The ten wave shapes of the Trip LFO, shared by the effect chain's oscillator
// and the editor's preview.
namespace LfoShape
{
enum Wave : int
{
    sine = 0,
    triangle = 1,
    rampUp = 2,
    rampDown = 3,
    square = 4,
    sineUp = 5,
    sineDown = 6,
    expUp = 7,
    expDown = 8,
    sampleAndHold = 9
};

// The value of a deterministic shape at a phase in radians (0 <= phase < 2 pi).
// Sample-and-hold and unknown codes give 0 here; the oscillators hold their own
// random value for sample-and-hold.
float valueAt (int wave, double phase, float pulseWidth) noexcept;

// Keeps the phase of an oscillator within 0 .. 2 pi whatever was added to it:
// an increment of several cycles, a huge one or a non-finite one (which
// restarts the cycle) all end in range in a fixed number of steps.
double wrap (double phase) noexcept;

// The random value of sample-and-hold: a new one each time the square's sign
// changes, held in between.
struct SampleAndHold
{
    SampleAndHold();

    // With redrawRepeats a new value never equals the one it replaces.
    float next (double phase, float pulseWidth, bool redrawRepeats) noexcept;

    int lastSign = -1;
    float heldValue = 0.0f;
    juce::Random random { 1 };
};
} // namespace LfoShape
