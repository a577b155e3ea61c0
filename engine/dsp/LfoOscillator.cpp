/*
 * Sets the preview oscillator's rate and phase: setRate and prepare feed the rate glide that
 * getNextSample steps, and reset restarts the gain ramp, 50 ms of samples long, together with the
 * phase.
 */
#include "engine/dsp/LfoOscillator.h"

#include <cmath>

LfoOscillator::LfoOscillator()
{
    // As in the chain's oscillator: a 2205-sample glide at 44.1 kHz, resting at
    // 0.01 Hz until the first rate is set.
    rateRamp.reset (44100.0, 0.05);
    rateRamp.setCurrentAndTargetValue (0.01f);
    increment = rate * juce::MathConstants<double>::twoPi / sampleRate;
}

void LfoOscillator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    rateRamp.applyPendingTarget();

    // When a glide runs, prepare uses up one of its steps here, so the very first sample already
    // moves at the gliding rate.
    const auto rampRate = rateRamp.isSmoothing() ? rateRamp.getNextValue() : rateRamp.current;
    increment = static_cast<double> (rampRate) * juce::MathConstants<double>::twoPi / sampleRate;

    reset (0.0);
}

void LfoOscillator::reset (double startPhase) noexcept
{
    gain.reset (static_cast<int> (std::floor (sampleRate * 0.05)));
    setPhase (startPhase);
}

void LfoOscillator::setPhase (double newPhase) noexcept
{
    phase = newPhase >= 0.0 ? LfoShape::wrap (newPhase) : 0.0;
}

void LfoOscillator::setRate (double hz) noexcept
{
    if (hz == rate)
        return;

    rate = hz;
    rateRamp.setTargetValue (static_cast<float> (hz));
}
