/*
 * Sets up the diode stage. prepare derives the DC blocker from the rate, and the setters only mark
 * the coefficients dirty, so the next processed sample recomputes them. The RC coefficient's
 * tangent is redone only when resistance, capacitance or rate differ from the values it was last
 * computed for.
 */
#include "engine/dsp/DiodeStage.h"

#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;
} // namespace

DiodeStage::DiodeStage() noexcept
{
    updateCoefficients();
}

void DiodeStage::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    // First-order 20 Hz corner.
    const auto a = static_cast<float> (std::tan (62.83185307179586 / sampleRate));
    dcBlockCoefficient = a / (a + 1.0f);

    // The new coefficients must be in place before reset runs its settling samples through
    // processSample.
    updateCoefficients();
    reset();
}

void DiodeStage::reset() noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        rcState[ch] = 0.0;
        dcState[ch] = 0.0f;
    }

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < settleSamples; ++i)
            processSample (ch, 0.0f);
}

void DiodeStage::setTemperature (double celsius) noexcept
{
    // The drifting temperature often repeats from one sample to the next; the
    // coefficients it gave still hold.
    if (celsius == temperature)
        return;

    temperature = celsius;
    dirty = true;
}

void DiodeStage::setType (int newType) noexcept
{
    type = newType;
    dirty = true;
}

void DiodeStage::setResistanceAndCutoff (double ohms, double hz) noexcept
{
    resistance = ohms;
    // Chosen so that the corner equals hz: 1000 ohms at 159.15 Hz gives 1e-6 F.
    capacitance = 1.0 / (twoPi * ohms * hz);
    dirty = true;
}

void DiodeStage::updateRcCoefficient() noexcept
{
    auto corner = 1.0 / (twoPi * resistance * capacitance);

    // Keeps the tangent's argument below pi / 2, so it stays finite.
    if (corner > 0.5 * sampleRate)
        corner = 0.49999 * sampleRate;

    const auto t = std::tan (pi * corner / sampleRate);
    rcCoefficient = t / (1.0 + t);

    rcForResistance = resistance;
    rcForCapacitance = capacitance;
    rcForSampleRate = sampleRate;
}
