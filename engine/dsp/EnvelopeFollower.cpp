/*
 * Sets the follower's timing and gain, and folds audio blocks into the per-channel envelopes that
 * the meter reads. The coefficients depend on the stored rate, so setup stores it before setting
 * attack and release. The gain glide's rate reaches the reader through an atomic.
 */
#include "engine/dsp/EnvelopeFollower.h"

#include <algorithm>

EnvelopeFollower::EnvelopeFollower()
{
    setup (44100, 5.0, 100.0, 1.0);
}

void EnvelopeFollower::setup (int newSampleRate, double newAttackMs, double newReleaseMs, double gain) noexcept
{
    sampleRate = newSampleRate;
    setAttack (newAttackMs);
    setRelease (newReleaseMs);

    gainRampRate.store (newSampleRate);
    gainRamp.setTargetValue (static_cast<float> (gain));
}

void EnvelopeFollower::setAttack (double ms) noexcept
{
    attackMs = ms;
    // At 44.1 kHz, 5 ms is 220.5 samples, which gives 0.01^(1/220.5), about 0.979.
    attackCoefficient = coefficientFor (ms, sampleRate);
}

void EnvelopeFollower::setRelease (double ms) noexcept
{
    releaseMs = ms;
    releaseCoefficient = coefficientFor (ms, sampleRate);
}

void EnvelopeFollower::setGain (float gain) noexcept
{
    gainRamp.setTargetValue (gain);
}

void EnvelopeFollower::processBlock (int numSamples, const float* const* channels) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        auto e = envelope[ch].load (std::memory_order_relaxed);

        // With 5 samples, n runs from 5 down to 1, so samples 1 and 3 are taken; with 4 samples,
        // samples 0 and 2 are taken.
        for (int n = numSamples; n >= 1; --n)
            if (n % 2 == 0)
                e = step (e, channels[ch][numSamples - n]);

        envelope[ch].store (e, std::memory_order_relaxed);
    }
}

float EnvelopeFollower::getMeterValue() noexcept
{
    const auto rate = gainRampRate.load();

    // Resets the glide only when setup has published a new rate.
    if (rate != appliedGainRampRate)
    {
        appliedGainRampRate = rate;
        gainRamp.reset (rate, 0.001);
    }

    const auto gain = static_cast<double> (gainRamp.getNextValue());
    const auto sum = envelope[0].load (std::memory_order_relaxed) + envelope[1].load (std::memory_order_relaxed);
    return static_cast<float> (std::min (1.0, sum * 0.5 * gain));
}
