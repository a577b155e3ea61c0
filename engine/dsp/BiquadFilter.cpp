/*
 * Runs a two-channel low-pass whose cutoff is kept as a fraction of the sample rate and glided by
 * linear ramps. prepare snaps the ramps to the requested settings. setCutoff only moves the
 * frequency ramp's target. updateCoefficients turns the current frequency and Q into
 * bilinear-transform coefficients that both channels share.
 */
#include "engine/dsp/BiquadFilter.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

BiquadFilter::BiquadFilter() noexcept
{
    frequencyRamp.setCurrentAndTarget (frequency);
    qRamp.setCurrentAndTarget (q);
    gainRamp.setCurrentAndTarget (gainDb);
}

void BiquadFilter::prepare (double newSampleRate, double rampSeconds) noexcept
{
    sampleRate = newSampleRate;
    // At 44.1 kHz, (44100 - 4) * 0.5 is 22048, so the cap is 22000; at 32 kHz it is 15998.
    maxCutoff = std::min (22000.0, (sampleRate - 4.0) * 0.5);
    reset();

    for (auto* ramp : { &frequencyRamp, &qRamp, &gainRamp })
        ramp->reset (sampleRate, rampSeconds);

    frequency = juce::jlimit (0.0, maxCutoff, cutoffHz) / sampleRate;
    q = qTarget;
    gainDb = gainTargetDb;

    frequencyRamp.setCurrentAndTarget (frequency);
    qRamp.setCurrentAndTarget (q);
    gainRamp.setCurrentAndTarget (gainDb);

    updateCoefficients();
}

void BiquadFilter::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        b0[ch] = 1.0;
        b1[ch] = b2[ch] = a1[ch] = a2[ch] = 0.0;
        s1[ch] = s2[ch] = 0.0;
    }

    updateCoefficients();
}

void BiquadFilter::setCutoff (double hz) noexcept
{
    // A NaN request ends up at the top rather than in the coefficients.
    cutoffHz = hz < 1.0 ? 1.0 : std::min (maxCutoff, hz);
    frequencyRamp.setTarget (cutoffHz / sampleRate);
}

void BiquadFilter::updateCoefficients() noexcept
{
    // Keeps pi * frequency below pi / 2, where the tangent would blow up.
    frequency = juce::jlimit (4.0e-8, 0.49999999, frequency);
    q = juce::jlimit (0.1, 10.0, q);

    const auto k = std::tan (juce::MathConstants<double>::pi * frequency);
    // At frequency 0.25 and Q 0.707, k is 1 and norm is 1 / 3.414 = 0.293, so b0 is 0.293, a1 is 0
    // and a2 comes to 0.172.
    const auto norm = 1.0 / (1.0 + k / q + k * k);

    const auto newB0 = k * k * norm;
    const auto newA1 = 2.0 * (k * k - 1.0) * norm;
    const auto newA2 = (1.0 - k / q + k * k) * norm;

    for (int ch = 0; ch < 2; ++ch)
    {
        b0[ch] = newB0;
        b1[ch] = 2.0 * newB0;
        b2[ch] = newB0;
        a1[ch] = newA1;
        a2[ch] = newA2;
    }
}
