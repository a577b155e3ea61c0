#pragma once

#include "engine/dsp/LinearRamp.h"

// Two-channel second-order low-pass in transposed direct form II, in double
// precision. Cutoff, Q and gain glide over a set time; the coefficients are
// worked out on channel 0 only and only while a glide runs, and both channels
// share them.
struct BiquadFilter
{
    BiquadFilter() noexcept;

    // Stores the rate, clears the filter and takes the requested settings at once.
    // The glide time is a double so that 10 ms is exactly 441 samples at 44.1 kHz.
    void prepare (double newSampleRate, double rampSeconds) noexcept;

    // Clears both channels' states (the coefficients stay in tune).
    void reset() noexcept;

    // Requests a cutoff in Hz, kept within 1 Hz .. maxCutoff; it is reached over
    // the glide time.
    void setCutoff (double hz) noexcept;

    float processSample (float input, int channel) noexcept
    {
        if (channel == 0 && isGliding())
        {
            frequency = frequencyRamp.getNext();
            q = qRamp.getNext();
            gainDb = gainRamp.getNext();
            updateCoefficients();
        }

        const auto x = static_cast<double> (input);
        const auto y = b0[channel] * x + s1[channel];
        s1[channel] = b1[channel] * x + s2[channel] - a1[channel] * y;
        s2[channel] = b2[channel] * x - a2[channel] * y;
        return static_cast<float> (y);
    }

    // What processSample does over samples of silence while both channels hold
    // silent states: the output and the states stay 0, only the glides move.
    void skipSilentSamples (int numSamples) noexcept
    {
        if (! isGliding())
            return;

        for (int i = 0; i < numSamples && isGliding(); ++i)
        {
            frequency = frequencyRamp.getNext();
            q = qRamp.getNext();
            gainDb = gainRamp.getNext();
        }

        updateCoefficients();
    }

    bool isGliding() const noexcept { return frequencyRamp.isRunning() || qRamp.isRunning() || gainRamp.isRunning(); }

    void updateCoefficients() noexcept;

    double b0[2] { 1.0, 1.0 };
    double b1[2] {};
    double b2[2] {};
    double a1[2] {};
    double a2[2] {};

    double s1[2] {};
    double s2[2] {};

    double frequency = 0.4999;
    double q = 0.707;
    double gainDb = 0.0;

    double cutoffHz = 20000.0;
    double qTarget = 0.707;
    double gainTargetDb = 0.0;

    LinearRamp<double> frequencyRamp;
    LinearRamp<double> qRamp;
    LinearRamp<double> gainRamp;

    double maxCutoff = 22000.0;
    double sampleRate = 44100.0;
};
