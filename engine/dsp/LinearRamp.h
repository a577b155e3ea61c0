#pragma once

#include "core/RampLength.h"

// The coefficient smoother of the tunable filters: a linear glide of one value
// towards a target over a fixed number of samples. It behaves like the
// parameters' ramp but lives on the audio thread alone (the filters are only
// ever retuned there), so it needs no hand-over between threads, and it comes
// in double for the feedback low-pass.
template <typename Value>
struct LinearRamp
{
    double sampleRate = 44100.0;
    Value current = Value (0.01);
    Value target = Value (0.01);
    Value step = Value (0);
    int countdown = -1;
    int steps = 441;

    bool isRunning() const noexcept { return countdown > 0; }

    // New rate and length; the ramp stops where it is headed.
    void reset (double newSampleRate, double rampSeconds) noexcept
    {
        sampleRate = newSampleRate;
        steps = rampLengthInSteps (newSampleRate, rampSeconds);

        settle();
    }

    void settle() noexcept
    {
        current = target;
        countdown = -1;
    }

    void setCurrentAndTarget (Value value) noexcept
    {
        current = target = value;
        countdown = -1;
    }

    // A changed target starts a fresh glide from wherever the value is now.
    void setTarget (Value newTarget) noexcept
    {
        if (newTarget == target)
            return;

        target = newTarget;
        countdown = steps;

        if (steps > 0)
            step = (newTarget - current) / static_cast<Value> (steps);
        else
            current = newTarget;
    }

    Value getNext() noexcept
    {
        if (countdown <= 0)
            return target;

        if (--countdown > 0)
            current += step;
        else
            current = target; // the last step lands exactly

        return current;
    }
};
