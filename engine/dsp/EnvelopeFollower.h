#pragma once

#include <atomic>
#include <cmath>

#include "core/RampedValue.h"

// One-pole peak follower with separate attack and release, one envelope per
// channel. The output meter reads it from the message thread while the audio
// thread updates it, so each envelope is an atomic word (plain loads and stores
// on the target machines).
struct EnvelopeFollower
{
    EnvelopeFollower();

    // Attack and release in ms (0 or less counts as 0.01 ms); the envelopes keep
    // their values. The gain glides to its new value over 1 ms.
    void setup (int newSampleRate, double newAttackMs, double newReleaseMs, double gain) noexcept;

    void setAttack (double ms) noexcept;
    void setRelease (double ms) noexcept;
    void setGain (float gain) noexcept;

    // Channel 0 only.
    float processSample (float x) noexcept
    {
        const auto e = step (envelope[0].load (std::memory_order_relaxed), x);
        envelope[0].store (e, std::memory_order_relaxed);
        return static_cast<float> (e);
    }

    // Both channels, every other sample: counting n down from numSamples to 1,
    // the sample at numSamples - n is taken when n is even.
    void processBlock (int numSamples, const float* const* channels) noexcept;

    // The meter reading: the mean of the two envelopes scaled by the gain, at most 1.
    // The reader steps the gain's glide by one sample per reading; it is the only
    // thread that touches the glide, which setup and setGain reach only through
    // atomics (the audio thread may run them while the editor reads).
    float getMeterValue() noexcept;

    double getEnvelope (int channel) const noexcept { return envelope[channel].load (std::memory_order_relaxed); }

    // 99 % of a step is covered in the given time.
    static double coefficientFor (double ms, double rate) noexcept
    {
        return std::pow (0.01, 1.0 / (rate * (ms > 0.0 ? ms : 0.01) * 0.001));
    }

    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    double sampleRate = 44100.0;
    RampedValue gainRamp;

private:
    // The rate the gain's glide is counted in, as published by setup and as last
    // applied by the reader.
    std::atomic<int> gainRampRate { 0 };
    int appliedGainRampRate = 0;

    double step (double e, float x) const noexcept
    {
        const auto a = std::abs (static_cast<double> (x));
        const auto c = e < a ? attackCoefficient : releaseCoefficient;
        return (e - a) * c + a;
    }

    std::atomic<double> envelope[2] { { 0.0 }, { 0.0 } };
};
