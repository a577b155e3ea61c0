#include "core/RampedValue.h"

#include <cmath>
#include <limits>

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
        pending.store (other.pending.load (std::memory_order_acquire), std::memory_order_release);
    }

    return *this;
}

void RampedValue::reset (double newSampleRate, double rampSeconds) noexcept
{
    applyPendingTarget();

    sampleRate = newSampleRate;

    // A rate or time that is zero, negative or not a number gives no ramp at all;
    // an absurdly long one is capped rather than overflowing the count.
    const auto length = std::floor (newSampleRate * rampSeconds);

    if (! (length > 0.0))
        steps = 0;
    else if (length >= static_cast<double> (std::numeric_limits<int>::max()))
        steps = std::numeric_limits<int>::max();
    else
        steps = static_cast<int> (length);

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

    if (steps > 0)
        step = (newTarget - current) / static_cast<float> (steps);
    else
        current = newTarget;
}
