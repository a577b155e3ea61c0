#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/dsp/FastMath.h"
#include "engine/dsp/FloatBits.h"

// A resistor-capacitor low-pass driving a single diode, solved sample by sample
// in closed form through the Wright omega function, then a 20 Hz DC blocker.
// The diode conducts one way only, so the two half-waves bend differently and
// the stage adds even harmonics. Saturation current and thermal voltage follow
// the temperature.
struct DiodeStage
{
    static constexpr int numChannels = 2;

    // Samples of silence run through the stage by reset, so that it starts from
    // its resting operating point (the diode term does not vanish at zero input).
    static constexpr int settleSamples = 2000;

    DiodeStage() noexcept;

    void prepare (double newSampleRate) noexcept;
    void reset() noexcept;

    void setTemperature (double celsius) noexcept;
    void setType (int newType) noexcept;
    void setResistanceAndCutoff (double ohms, double hz) noexcept;

    float processSample (int channel, float x) noexcept
    {
        if (dirty)
            updateCoefficients();

        auto& s = rcState[channel];
        const auto b = s + rcCoefficient * (static_cast<double> (x) - s);
        const auto u = b - diodeScale;
        const auto z = omegaOffset + u * inverseNVt;
        const auto v = u - nVt * static_cast<double> (wrightOmega (static_cast<float> (z)));
        s = 2.0 * v - s;

        auto& d = dcState[channel];
        const auto vf = static_cast<float> (v);
        const auto step = (vf - d) * dcBlockCoefficient;
        const auto out = vf - (d + step);
        d += 2.0f * step;
        return out;
    }

    // Worked out on every sample while the temperature drifts, so it lives
    // here, where the per-sample loop can inline it.
    void updateCoefficients() noexcept
    {
        dirty = false;

        // An unknown type keeps the diode it had. The temperature scaling below
        // always starts from the 25 degree current, so recomputing never compounds it.
        if (type >= 0 && type < numTypes)
        {
            saturationCurrentAt25 = typeSaturationCurrents[type];
            idealityFactor = typeIdealityFactors[type];
        }

        saturationCurrent = saturationCurrentAt25;

        thermalVoltage = (temperature + 273.15) * boltzmann / electronCharge;

        // The saturation current doubles every 10 degrees.
        saturationCurrent *= FastMath::exp2 ((temperature - 25.0) / 10.0);

        if (resistance != rcForResistance || capacitance != rcForCapacitance || sampleRate != rcForSampleRate)
            updateRcCoefficient();

        nVt = idealityFactor * thermalVoltage;
        inverseNVt = 1.0 / nVt;
        diodeScale = 2.0 * saturationCurrent * resistance * rcCoefficient;
        omegaOffset = FastMath::log (diodeScale / nVt);
    }

    // Fast single-precision solution w of w + ln w = x.
    static float wrightOmega (float x) noexcept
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

    int type = 0;
    double saturationCurrent = 2.52e-9;
    double idealityFactor = 1.752;
    double temperature = 25.0;
    double thermalVoltage = 0.025852;
    double resistance = 1000.0;
    double capacitance = 1.0e-6;
    double sampleRate = 44100.0;

    double rcCoefficient = 0.0;
    double inverseNVt = 0.0;
    double nVt = 0.0;
    double diodeScale = 0.0;
    double omegaOffset = 0.0;

    float dcBlockCoefficient = 0.0f;

    double rcState[numChannels] {};
    float dcState[numChannels] {};

    bool dirty = true;

private:
    static constexpr int numTypes = 4;
    static constexpr double typeSaturationCurrents[numTypes] { 2.52e-9, 1.411e-8, 2.6e-6, 1.0e-7 };
    static constexpr double typeIdealityFactors[numTypes] { 1.752, 1.984, 1.6, 1.0 };
    static constexpr double boltzmann = 1.3806485279e-23;
    static constexpr double electronCharge = 1.602176620898e-19;

    // Natural log from the float's exponent and a cubic in its mantissa.
    static float fastLog (float x) noexcept
    {
        const auto bits = FloatBits::bitsOf (x);
        const auto exponent = static_cast<int> ((bits >> 23) & 0xffu);
        const auto mantissa = FloatBits::floatOf ((bits & 0x007fffffu) | 0x3f800000u);
        const auto log2 = ((0.16404256f * mantissa - 1.0988653f) * mantissa + 3.148298f) * mantissa
                          + (static_cast<float> (exponent - 127) - 2.2134752f);
        return 0.6931472f * log2;
    }

    // 2^t from a cubic in the fraction and the integer part placed in the exponent.
    static float fastPow2 (float t) noexcept
    {
        // Also catches NaN, which must not reach the integer conversion.
        if (! (t >= -126.0f))
            return 0.0f;

        if (t >= 128.0f)
            return std::numeric_limits<float>::infinity();

        const auto k = static_cast<int> (t) - (t < 0.0f ? 1 : 0);
        const auto f = t - static_cast<float> (k);
        const auto poly = ((0.07944154f * f + 0.22741129f) * f + 0.6931472f) * f + 1.0f;
        return poly * FloatBits::floatOf (static_cast<std::uint32_t> (k + 127) << 23);
    }

    // The tangent of the RC corner, worked out only when R, C or the rate change.
    void updateRcCoefficient() noexcept;

    double saturationCurrentAt25 = 2.52e-9;

    // The RC corner needs a tangent; it is worked out again only when the
    // resistor, the capacitor or the rate changed, not on every temperature step.
    double rcForResistance = -1.0;
    double rcForCapacitance = -1.0;
    double rcForSampleRate = -1.0;
};
