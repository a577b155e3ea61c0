#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host's musical time for one block, read once from the play head and made
// safe to compute with: whatever the host reports (no play head, no position, a
// zero, non-finite or absurd tempo, a zero time signature, a non-finite or absurd
// position), the values here are finite and usable, falling back to 120 BPM in
// 4/4 at PPQ 0, stopped.
struct HostTiming
{
    static constexpr double defaultBpm = 120.0;

    double bpm = defaultBpm;
    int numerator = 4;
    int denominator = 4;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    bool hasTimeInSeconds = false;
    double timeInSeconds = 0.0;

    static HostTiming fromPlayHead (juce::AudioPlayHead* playHead);
    static HostTiming fromPosition (const juce::AudioPlayHead::PositionInfo& position);

    // Length of one bar in seconds: the time signature's quarter notes at the tempo.
    double barSeconds() const noexcept;

    // Note length in bars of a synced rate control: its value 0..1 is truncated
    // onto the 26 note lengths from 64 bars down to 1/64; the 1/8 position and
    // anything outside the table give 1/8.
    static double barsForSyncValue (float normalisedValue) noexcept;

    // Synced Trip LFO rate in Hz: one cycle per note length.
    double tripRateHz (float normalisedSpeed) const noexcept;

    // Synced sequencer step rate in steps per second for a note length in bars.
    float sequencerStepRate (double bars) const noexcept;
};
