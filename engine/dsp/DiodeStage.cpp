#include "engine/dsp/DiodeStage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/dsp/FastMath.h"

namespace
{
struct DiodeType
{
    double saturationCurrentAt25;
    double idealityFactor;
};

constexpr DiodeType diodeTypes[] = {
    { 2.52e-9, 1.752 },
    { 1.411e-8, 1.984 },
    { 2.6e-6, 1.6 },
    { 1.0e-7, 1.0 },
};

constexpr double pi = 3.141592653589793;
constexpr double twoPi = 2.0 * pi;
constexpr double boltzmann = 1.3806485279e-23;
constexpr double electronCharge = 1.602176620898e-19;

std::uint32_t bitsOf (float f) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

float floatOf (std::uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

// Natural log from the float's exponent and a cubic in its mantissa.
float fastLog (float x) noexcept
{
    const auto bits = bitsOf (x);
    const auto exponent = static_cast<int> ((bits >> 23) & 0xffu);
    const auto mantissa = floatOf ((bits & 0x007fffffu) | 0x3f800000u);
    const auto log2 = ((0.16404256f * mantissa - 1.0988653f) * mantissa + 3.148298f) * mantissa
                      + (static_cast<float> (exponent - 127) - 2.2134752f);
    return 0.6931472f * log2;
}

// 2^t from a cubic in the fraction and the integer part placed in the exponent.
float fastPow2 (float t) noexcept
{
    // Also catches NaN, which must not reach the integer conversion.
    if (! (t >= -126.0f))
        return 0.0f;

    if (t >= 128.0f)
        return std::numeric_limits<float>::infinity();

    const auto k = static_cast<int> (t) - (t < 0.0f ? 1 : 0);
    const auto f = t - static_cast<float> (k);
    const auto poly = ((0.07944154f * f + 0.22741129f) * f + 0.6931472f) * f + 1.0f;
    return poly * floatOf (static_cast<std::uint32_t> (k + 127) << 23);
}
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
    capacitance = 1.0 / (twoPi * ohms * hz);
    dirty = true;
}

void DiodeStage::updateCoefficients() noexcept
{
    dirty = false;

    // An unknown type keeps the diode it had. The temperature scaling below
    // always starts from the 25 degree current, so recomputing never compounds it.
    if (type >= 0 && type < static_cast<int> (std::size (diodeTypes)))
    {
        saturationCurrentAt25 = diodeTypes[type].saturationCurrentAt25;
        idealityFactor = diodeTypes[type].idealityFactor;
    }

    saturationCurrent = saturationCurrentAt25;

    thermalVoltage = (temperature + 273.15) * boltzmann / electronCharge;

    // The saturation current doubles every 10 degrees.
    saturationCurrent *= FastMath::exp2 ((temperature - 25.0) / 10.0);

    if (resistance != rcForResistance || capacitance != rcForCapacitance || sampleRate != rcForSampleRate)
    {
        auto corner = 1.0 / (twoPi * resistance * capacitance);

        if (corner > 0.5 * sampleRate)
            corner = 0.49999 * sampleRate;

        const auto t = std::tan (pi * corner / sampleRate);
        rcCoefficient = t / (1.0 + t);

        rcForResistance = resistance;
        rcForCapacitance = capacitance;
        rcForSampleRate = sampleRate;
    }

    nVt = idealityFactor * thermalVoltage;
    inverseNVt = 1.0 / nVt;
    diodeScale = 2.0 * saturationCurrent * resistance * rcCoefficient;
    omegaOffset = FastMath::log (diodeScale / nVt);
}

float DiodeStage::wrightOmega (float x) noexcept
{
    float y;

    if (x < -3.3414595f)
        y = 0.0f;
    else if (x < 8.0f)
        y = ((0.047759313f - 0.0013142931f * x) * x + 0.36319527f) * x + 0.63131833f;
    else
        y = x - fastLog (x);

    const auto p = fastPow2 ((x - y) * 1.442695f);
    return y - (y - p) / (y + 1.0f);
}
