#pragma once

#include "engine/dsp/LinearRamp.h"

// Two-channel state-variable filter in topology-preserving form: one set of
// integrators per channel, one set of coefficients shared by both. Cutoff and
// resonance glide over 10 ms so they can follow parameter changes without
// clicks; the coefficients are worked out on channel 0 only and only while a
// glide runs.
struct StateVariableFilter
{
    enum Mode : int
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        unityBandPass = 3,
        bandShelf = 4,
        notch = 5,
        allPass = 6,
        lowMinusHigh = 7
    };

    // With no damping at all (resonance 1) the filter would ring at its cutoff
    // for ever; the resonance stops here so that the most resonant setting still
    // dies away (a Q of about 100).
    static constexpr float maxResonance = 0.995f;

    StateVariableFilter() noexcept;

    // Retunes the glides for a new rate and takes every target at once. An
    // unchanged rate leaves everything, glides and states included, alone.
    void prepare (double newSampleRate) noexcept;

    // Clears both channels and takes every target at once.
    void reset() noexcept;

    void setCutoff (float hz) noexcept;
    void setResonance (float resonance) noexcept;

    float processSample (float x, int channel) noexcept
    {
        if (channel == 0 && (cutoffRamp.isRunning() || resonanceRamp.isRunning() || gainRamp.isRunning()))
        {
            cutoff = cutoffRamp.getNext();
            q = qForResonance (resonanceRamp.getNext());
            gain = gainRamp.getNext();
            updateCoefficients();
        }

        auto& z1 = s1[channel];
        auto& z2 = s2[channel];

        const auto twoR = 2.0f * r;
        const auto hp = (x - stateWeight * z1 - z2) * highPassScale;
        const auto bp = g * hp + z1;
        z1 = g * hp + bp;
        const auto lp = g * bp + z2;
        z2 = g * bp + lp;

        switch (mode)
        {
            case lowPass:       return lp;
            case bandPass:      return bp;
            case highPass:      return hp;
            case unityBandPass: return twoR * bp;
            case bandShelf:     return x + modeGain * twoR * bp;
            case notch:         return x - twoR * bp;
            case allPass:       return x - 2.0f * twoR * bp;
            case lowMinusHigh:  return lp - hp;
            default:            return 0.0f;
        }
    }

    static float qForResonance (float resonance) noexcept
    {
        return static_cast<float> (1.0 / ((1.0 - static_cast<double> (resonance)) * 2.0));
    }

    int mode = lowPass;

    float cutoff = 1000.0f;
    float q = 1.0f;
    float gain = 0.0f;
    double sampleRate = 44100.0;

    float g = 1.0f;
    float r = 1.0f;
    float modeGain = 0.0f;

    // Worked out with g and r, so that the per-sample step, whose states go
    // round a loop, multiplies where it would divide: 2r + g, and the
    // reciprocal of 1 + 2rg + g^2.
    float stateWeight = 3.0f;
    float highPassScale = 0.25f;

    float s1[2] {};
    float s2[2] {};

    LinearRamp<float> cutoffRamp;
    LinearRamp<float> resonanceRamp;
    LinearRamp<float> gainRamp;

    float maxCutoff = 22000.0f;
    // Double, so that 10 ms is exactly 441 samples at 44.1 kHz.
    double rampSeconds = 0.01;

private:
    void takeTargets() noexcept;
    void updateCoefficients() noexcept;
};
