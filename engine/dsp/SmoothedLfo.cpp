#include "engine/dsp/SmoothedLfo.h"

#include <cmath>

SmoothedLfo::SmoothedLfo()
{
    // The glide is counted in 44.1 kHz samples and never re-prepared, so a rate
    // change takes 2205 processing samples at any rate. It starts resting at
    // 0.01 Hz: the first rate set glides up from there.
    rateRamp.reset (44100.0, 0.05);
    rateRamp.setCurrentAndTargetValue (0.01f);

    increment = rate * juce::MathConstants<double>::twoPi / sampleRate;
    updateOutputFilter();
}

void SmoothedLfo::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateOutputFilter();
    increment = rate * juce::MathConstants<double>::twoPi / sampleRate;
    gain.reset (static_cast<int> (std::floor (sampleRate * 0.05)));
    phase = 0.0;
}

void SmoothedLfo::updateOutputFilter() noexcept
{
    const auto cutoff = static_cast<double> (smoothOutput ? smoothCutoff : openCutoff);
    outputCoefficient = std::exp (-juce::MathConstants<double>::twoPi * cutoff / sampleRate);
}

void SmoothedLfo::setRate (double hz) noexcept
{
    if (hz == rate)
        return;

    rate = hz;
    rateRamp.setTargetValue (static_cast<float> (hz));
}

void SmoothedLfo::syncPhase (double seconds, double offset) noexcept
{
    // Negative positions land in the cycle as well; wrap also keeps a
    // non-finite product from reaching the phase.
    phase = LfoShape::wrap (seconds * sampleRate * increment + offset);
}
