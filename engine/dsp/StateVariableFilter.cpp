/*
 * Sets up and retunes the filter: the setters clamp values and queue them on the glides,
 * processSample steps the glides, and takeTargets, run by prepare and reset, jumps every glide to
 * its target and recomputes the coefficients.
 */
#include "engine/dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

StateVariableFilter::StateVariableFilter() noexcept
{
    gain = gainRamp.target;
    modeGain = gain;
}

void StateVariableFilter::prepare (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;
    takeTargets();
}

void StateVariableFilter::reset() noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        s1[ch] = s2[ch] = 0.0f;

    takeTargets();
}

void StateVariableFilter::takeTargets() noexcept
{
    // Keeps the cutoff below Nyquist, where the tangent would grow without bound: (44100 - 2) *
    // 0.5 is 22049, so 22000 holds at 44.1 kHz, while at 32 kHz the cap is 15999.
    maxCutoff = std::min (22000.0f, static_cast<float> ((sampleRate - 2.0) * 0.5));

    for (auto* ramp : { &cutoffRamp, &resonanceRamp, &gainRamp })
        ramp->reset (sampleRate, rampSeconds);

    cutoffRamp.setCurrentAndTarget (juce::jlimit (0.0f, maxCutoff, cutoffRamp.target));

    cutoff = cutoffRamp.current;
    gain = gainRamp.current;
    q = qForResonance (resonanceRamp.current);
    updateCoefficients();
}

void StateVariableFilter::setCutoff (float hz) noexcept
{
    // A NaN hz fails both comparisons and lands on maxCutoff.
    cutoffRamp.setTarget (hz < 1.0f ? 1.0f : std::min (maxCutoff, hz));
}

void StateVariableFilter::setResonance (float resonance) noexcept
{
    // NaN falls to 0 rather than reaching the coefficients.
    resonanceRamp.setTarget (resonance > 0.0f ? std::min (resonance, maxResonance) : 0.0f);
}

void StateVariableFilter::updateCoefficients() noexcept
{
    // Single precision throughout; the product is tan (pi * cutoff / rate).
    const auto period = 1.0f / static_cast<float> (sampleRate);
    const auto omega = static_cast<float> (2.0f * cutoff * juce::MathConstants<float>::pi);
    g = std::tan (omega * period * 0.5f) * ((2.0f / period) * period * 0.5f);
    modeGain = gain;
    // Resonance 0 gives Q 0.5 and r 1; maxResonance gives Q 100 and r 0.005.
    r = 1.0f / (2.0f * q);

    const auto twoR = 2.0f * r;
    stateWeight = twoR + g;
    highPassScale = 1.0f / (1.0f + twoR * g + g * g);
}
