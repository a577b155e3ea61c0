/*
 * Copies and resets the ramp, publishes targets from any thread through the sequenced atomic word,
 * and starts a ramp when the consumer applies a word. publish writes pending, while applyWord and
 * startRampTo rewrite the working fields on the consuming side.
 */
#include "core/RampedValue.h"

#include "core/RampLength.h"

#include <cmath>

RampedValue& RampedValue::operator= (const RampedValue& other) noexcept
{
    if (this != &other)
    {
        sampleRate = other.sampleRate;
        current = other.current;
        target = other.target;
        step = other.step;
        countdown = other.countdown;
        steps = other.steps;
        appliedWord = other.appliedWord;
        // The atomic cannot be copied, so its word is carried over by a load and a store.
        pending.store (other.pending.load (std::memory_order_acquire), std::memory_order_release);
    }

    return *this;
}

void RampedValue::reset (double newSampleRate, double rampSeconds) noexcept
{
    applyPendingTarget();

    sampleRate = newSampleRate;

    steps = rampLengthInSteps (newSampleRate, rampSeconds);

    current = target;
    countdown = -1;
}

void RampedValue::setTargetValue (float newTarget) noexcept
{
    if (std::isfinite (newTarget))
        publish (newTarget);
}

std::uint64_t RampedValue::publish (float newTarget) noexcept
{
    auto word = pending.load (std::memory_order_relaxed);
    // The sequence sits in the upper 32 bits and wraps. A failed compare-exchange reloads word, so
    // the next word is rebuilt on the newest sequence.
    auto next = pack (static_cast<std::uint32_t> (word >> 32) + 1u, newTarget);

    while (! pending.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed))
        next = pack (static_cast<std::uint32_t> (word >> 32) + 1u, newTarget);

    return next;
}

void RampedValue::setCurrentAndTargetValue (float newValue) noexcept
{
    if (! std::isfinite (newValue))
        return;

    // Published too, so that an older pending target cannot undo the jump; a
    // target another thread publishes after this one is still picked up.
    appliedWord = publish (newValue);

    current = newValue;
    target = newValue;
    step = 0.0f;
    countdown = -1;
}

void RampedValue::applyWord (std::uint64_t word) noexcept
{
    appliedWord = word;
    startRampTo (unpackValue (word));
}

void RampedValue::startRampTo (float newTarget) noexcept
{
    if (newTarget == target)
        return;

    target = newTarget;
    countdown = steps;

    // Over 441 steps, a ramp from 0.01 to 1 moves about 0.002245 per sample. With no steps the
    // value jumps, and getNextValue returns target at once.
    if (steps > 0)
        step = (newTarget - current) / static_cast<float> (steps);
    else
        current = newTarget;
}
