#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

// A linear ramp of one float towards a target over a fixed number of samples.
// It smooths parameter values, the preset fade, LFO rates and follower gains.
//
// Threads. A parameter's ramp is given its targets by setValue on whatever thread
// the host, the editor or state loading uses, while the audio thread advances it
// sample by sample. The ramp's working fields (current, target, step, countdown)
// therefore belong to the consuming side alone: setTargetValue never touches them.
// It publishes the new target in one 64-bit atomic word that holds the float's
// bits together with a sequence number, and bumps the sequence with a
// compare-and-swap, so every publication is a distinct, whole word. The consumer
// loads that word once per getNextValue (a plain load on 64-bit machines) and,
// when the sequence differs from the last one it applied, starts the ramp towards
// the float it carries. A target can never be torn (value and sequence travel in
// one word) and never lost: the latest publication is always picked up by the next
// step, even when several arrive between two samples. Intermediate targets that no
// sample ever saw are skipped on purpose; the ramp heads for the newest one.
//
// Consequence for readers: a target set from any thread takes effect at the next
// getNextValue (or reset, or applyPendingTarget), not inside setTargetValue itself.
//
// Targets that are not finite (NaN, infinities) are refused: they would poison
// every later sample of the chain, so the ramp keeps heading for its last finite
// target instead.
class RampedValue
{
public:
    RampedValue() noexcept = default;
    RampedValue (const RampedValue& other) noexcept { *this = other; }
    RampedValue& operator= (const RampedValue& other) noexcept;

    // Sets the rate the length is counted in and the length in seconds, and
    // settles the ramp at its (latest) target.
    void reset (double newSampleRate, double rampSeconds) noexcept;

    // Publishes a new target; safe from any thread, lock-free, never blocks.
    void setTargetValue (float newTarget) noexcept;

    // Jumps to a value with no ramp. For the consuming side only (or while no
    // other thread uses the ramp): it rewrites the working fields directly.
    void setCurrentAndTargetValue (float newValue) noexcept;

    // Applies a target published since the last step. getNextValue does this
    // itself; a consumer that reads current or target without stepping may call it.
    void applyPendingTarget() noexcept
    {
        const auto word = pending.load (std::memory_order_acquire);

        if (word != appliedWord)
            applyWord (word);
    }

    // One sample of the ramp. For the consuming side only.
    float getNextValue() noexcept
    {
        applyPendingTarget();

        if (countdown <= 0)
            return target;

        if (--countdown > 0)
            current += step;
        else
            current = target;

        return current;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }

    // Stereo gain: each sample pair is multiplied by one step of the ramp.
    void applyToStereo (float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto gain = getNextValue();
            left[i] *= gain;
            right[i] *= current;
        }
    }

    double sampleRate = 44100.0;
    float current = 0.01f;
    float target = 0.01f;
    float step = 0.0f;
    int countdown = -1;
    int steps = 441;

private:
    static std::uint64_t pack (std::uint32_t sequence, float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (static_cast<std::uint64_t> (sequence) << 32) | bits;
    }

    static float unpackValue (std::uint64_t word) noexcept
    {
        const auto bits = static_cast<std::uint32_t> (word & 0xffffffffu);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    std::uint64_t publish (float newTarget) noexcept;
    void applyWord (std::uint64_t word) noexcept;
    void startRampTo (float newTarget) noexcept;

    // Sequence 0 carries the initial target; what the consumer last applied starts
    // equal to it, so a fresh ramp has nothing pending.
    std::atomic<std::uint64_t> pending { pack (0, 0.01f) };
    std::uint64_t appliedWord = pack (0, 0.01f);

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free,
                   "the target hand-over must be lock-free");
};
