#include "engine/HostTiming.h"

#include <cmath>

namespace
{
// Tempi outside this range are not a host's musical time but a fault; they get
// the default so that no rate derived from them overflows or stalls.
constexpr double lowestBpm = 1.0e-3;
constexpr double highestBpm = 1.0e4;

// Positions beyond these (centuries of playback) are garbage too; past them the
// sums that place the LFO phase and the step lose every digit that matters.
constexpr double largestPpq = 1.0e12;
constexpr double largestSeconds = 1.0e10;
} // namespace

HostTiming HostTiming::fromPlayHead (juce::AudioPlayHead* playHead)
{
    if (playHead == nullptr)
        return {};

    if (const auto position = playHead->getPosition())
        return fromPosition (*position);

    return {};
}

HostTiming HostTiming::fromPosition (const juce::AudioPlayHead::PositionInfo& position)
{
    HostTiming timing;

    if (const auto bpm = position.getBpm())
        if (std::isfinite (*bpm) && *bpm >= lowestBpm && *bpm <= highestBpm)
            timing.bpm = *bpm;

    if (const auto signature = position.getTimeSignature())
    {
        if (signature->numerator > 0 && signature->denominator > 0)
        {
            timing.numerator = signature->numerator;
            timing.denominator = signature->denominator;
        }
    }

    if (const auto ppq = position.getPpqPosition())
        if (std::isfinite (*ppq) && std::abs (*ppq) <= largestPpq)
            timing.ppqPosition = *ppq;

    if (const auto seconds = position.getTimeInSeconds())
    {
        if (std::isfinite (*seconds) && std::abs (*seconds) <= largestSeconds)
        {
            timing.hasTimeInSeconds = true;
            timing.timeInSeconds = *seconds;
        }
    }

    timing.isPlaying = position.getIsPlaying();
    return timing;
}

double HostTiming::barSeconds() const noexcept
{
    return (numerator * 4.0 / denominator) * (60.0 / bpm);
}

double HostTiming::barsForSyncValue (float normalisedValue) noexcept
{
    static constexpr double bars[] = { 64.0, 32.0, 16.0, 8.0, 4.0, 3.0, 2.0, 1.0,
                                       3.0 / 4.0, 2.0 / 3.0, 1.0 / 2.0, 3.0 / 8.0, 1.0 / 3.0,
                                       1.0 / 4.0, 3.0 / 16.0, 1.0 / 6.0, 1.0 / 8.0, 3.0 / 32.0,
                                       1.0 / 12.0, 1.0 / 16.0, 3.0 / 64.0, 1.0 / 24.0, 1.0 / 32.0,
                                       3.0 / 128.0, 1.0 / 48.0, 1.0 / 64.0 };

    // The small allowance keeps a stored position such as 0.2 (5 x 0.04, which
    // float holds a hair low) on its own note length rather than the next one.
    const auto scaled = static_cast<double> (normalisedValue) * 25.0 + 1.0e-4;

    if (! (scaled >= 0.0 && scaled < 26.0))
        return 1.0 / 8.0;

    return bars[static_cast<int> (scaled)];
}

double HostTiming::tripRateHz (float normalisedSpeed) const noexcept
{
    return 1.0 / (barSeconds() * barsForSyncValue (normalisedSpeed));
}

float HostTiming::sequencerStepRate (double bars) const noexcept
{
    return static_cast<float> (1.0 / (bars * barSeconds()));
}
