#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/RampedValue.h"
#include "engine/dsp/LfoShape.h"

// The plain oscillator behind the editor's LFO preview: the same wave shapes and
// rate glide as the chain's oscillator, without the output low-pass. Its gain is
// carried for the owner, which multiplies by it itself.
struct LfoOscillator
{
    LfoOscillator();

    // Takes the rate (one glide step when a glide runs) and restarts at phase 0.
    void prepare (double newSampleRate) noexcept;

    // Restarts at the given phase in radians; a negative one starts at 0.
    void reset (double startPhase) noexcept;

    void setRate (double hz) noexcept;
    void setPhase (double newPhase) noexcept;
    void setWave (int newWave) noexcept { wave = newWave; }
    void setPulseWidth (float newPulseWidth) noexcept { pulseWidth = newPulseWidth; }
    void setGain (float newGain) noexcept { gain.setTargetValue (newGain); }

    float getNextSample() noexcept
    {
        rateRamp.applyPendingTarget();

        if (rateRamp.isSmoothing())
            increment = static_cast<double> (rateRamp.getNextValue()) * juce::MathConstants<double>::twoPi / sampleRate;

        const auto w = wave == LfoShape::sampleAndHold
                           ? sampleAndHold.next (phase, pulseWidth, true)
                           : LfoShape::valueAt (wave, phase, pulseWidth);

        phase = LfoShape::wrap (phase + increment);
        return w;
    }

    double sampleRate = 44100.0;
    double rate = 1.0;
    int wave = LfoShape::sine;
    double increment = 0.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float> gain { 1.0f };
    LfoShape::SampleAndHold sampleAndHold;
    RampedValue rateRamp;
};
