/*
 * Readies the click voice: the constructor seeds the noise and sets up the high-pass,
 * preparePulseTable rebuilds the click for a new rate, and noteLengthInBars stores the synced step
 * length.
 */
#include "engine/PulseSequencer.h"

#include "engine/HostTiming.h"
#include "engine/dsp/PulseTable.h"

PulseSequencer::PulseSequencer()
{
    random.setSeedRandomly();
    clickFilter.mode = StateVariableFilter::highPass;
    clickFilter.setCutoff (400.0f);
    clickFilter.reset();
}

void PulseSequencer::preparePulseTable (double rate) noexcept
{
    // Kept so that syncToHost can turn the host's step rate into samplesPerStep.
    tableRate = rate;
    fillPulseTable (pulseTable, rate);
    clickFilter.prepare (rate);
    // Rewinding means the next block starts at step 0 with a fresh pulse.
    currentStep.store (0, std::memory_order_relaxed);
    pulsePosition = 0;
    sampleCounter = 0.0;
}

float PulseSequencer::noteLengthInBars (float normalisedValue) noexcept
{
    noteLength = static_cast<float> (HostTiming::barsForSyncValue (normalisedValue));
    return noteLength;
}
