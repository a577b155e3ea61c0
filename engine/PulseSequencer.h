#pragma once

#include <atomic>

#include <juce_core/juce_core.h>

#include "engine/dsp/PulseTable.h"
#include "engine/dsp/StateVariableFilter.h"

// The click voice: up to eight steps, each of which, when on, sounds one short
// pulse from the click table through a high-pass whose cutoff is drawn anew at
// every step. It runs free at its own rate or follows the host's beat grid.
//
// The editor writes the step switches and reads the current step while the
// audio thread runs, so those two are atomics (relaxed: each is one word and
// nothing else is published with them).
struct PulseSequencer
{
    static constexpr int maxSteps = 8;
    static constexpr int tableSize = pulseTableLength;

    PulseSequencer();

    // Builds the click waveform for the processing rate, readies the filter and
    // rewinds to the first step.
    void preparePulseTable (double rate) noexcept;

    // Note length of a synced rate control value, stored and returned.
    float noteLengthInBars (float normalisedValue) noexcept;

    // One processing sample of the voice before the volume: the pulse (when the
    // current step is on), the step clock, and the click filter, which keeps
    // ringing out when the sequencer is off.
    float processSample() noexcept
    {
        auto pulse = 0.0f;

        if (enabled)
        {
            const auto step = currentStep.load (std::memory_order_relaxed);

            if (sequencerSteps[step].load (std::memory_order_relaxed) != 0 && pulsePosition < tableSize)
            {
                const auto r1 = random.nextFloat();
                const auto r2 = random.nextFloat();
                pulse = (1.0f - 3.0e-5f * r1) * pulseTable[pulsePosition] + 3.0e-4f * r2;
                ++pulsePosition;
            }

            sampleCounter += 1.0;

            if (sampleCounter >= samplesPerStep)
            {
                const auto next = step + 1;
                currentStep.store (next >= length ? 0 : next, std::memory_order_relaxed);
                pulsePosition = 0;
                sampleCounter -= samplesPerStep;
                drawClickCutoff();
            }
        }

        return clickFilter.processSample (pulse, 0);
    }

    // A new click colour: 350 to 670 Hz.
    void drawClickCutoff() noexcept { clickFilter.setCutoff (350.0f + 320.0f * random.nextFloat()); }

    std::atomic<int> sequencerSteps[maxSteps] {};
    std::atomic<int> currentStep { 0 };
    float pulseTable[tableSize] {};
    int pulsePosition = 0;
    int length = maxSteps;
    bool enabled = false;
    bool synced = false;
    bool waitingForStart = true;
    float freeRate = 1.0f;
    float noteLength = 1.0f / 8.0f;
    double samplesPerStep = 44100.0;
    double sampleCounter = 0.0;
    double tableRate = 44100.0;
    juce::Random random;
    StateVariableFilter clickFilter;
};
