#pragma once

// The click of the pulse sequencer: four constant runs (a short negative dip, a
// longer positive step, a short positive step, a longer negative step), each
// run's length fixed in time, so the click has the same shape at any rate.
constexpr int pulseTableLength = 800;

// Writes the click for the given rate into the table. Runs that would reach
// past the end are cut there; whatever the runs leave is silence.
void fillPulseTable (float (&table)[pulseTableLength], double sampleRate) noexcept;
