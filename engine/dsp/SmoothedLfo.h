#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/RampedValue.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/LfoShape.h"

// The effect chain's low-frequency oscillator: one of the Trip wave shapes,
// with a rate that glides over 50 ms of 44.1 kHz samples, a phase that can be
// locked to the host's time line, and a one-pole low-pass on its output.
struct SmoothedLfo
{
    static constexpr float smoothCutoff = 100.0f;
    static constexpr float openCutoff = 20000.0f;

    SmoothedLfo();

    // Restarts the phase; the output low-pass keeps its state.
    void prepare (double newSampleRate) noexcept;

    void setRate (double hz) noexcept;
    void setWave (int newWave) noexcept { wave = newWave; }

    // Locks the phase to a position on the host's time line plus an offset in radians.
    void syncPhase (double seconds, double offset) noexcept;

    // Recomputes the output low-pass for the current smoothOutput and rate.
    void updateOutputFilter() noexcept;

    float getNextSample() noexcept
    {
        rateRamp.applyPendingTarget();

        if (rateRamp.isSmoothing())
            increment = static_cast<double> (rateRamp.getNextValue()) * juce::MathConstants<double>::twoPi / sampleRate;

        // The sine, which two of the chain's three LFOs always run, and the
        // usual in-range phase step are worked out here, without a call.
        const auto w = wave == LfoShape::sine            ? static_cast<float> (FastMath::sin (phase))
                       : wave == LfoShape::sampleAndHold ? sampleAndHold.next (phase, pulseWidth, false)
                                                         : LfoShape::valueAt (wave, phase, pulseWidth);

        const auto advanced = phase + increment;
        phase = advanced >= 0.0 && advanced < juce::MathConstants<double>::twoPi ? advanced : LfoShape::wrap (advanced);

        const auto g = static_cast<double> (gain.getNextValue());
        outputState = g * static_cast<double> (w) * (1.0 - outputCoefficient) + outputCoefficient * outputState;
        return static_cast<float> (outputState);
    }

    double rate = 1.0;
    int wave = LfoShape::sine;
    bool smoothOutput = true;
    double outputCoefficient = 0.0;
    double outputState = 0.0;
    double increment = 0.0;
    double phase = 0.0;
    float pulseWidth = 0.5f;
    juce::SmoothedValue<float> gain { 1.0f };
    LfoShape::SampleAndHold sampleAndHold;
    double sampleRate = 44100.0;
    RampedValue rateRamp;
};
