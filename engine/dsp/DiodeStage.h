#pragma once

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

    void updateCoefficients() noexcept;

    // Fast single-precision solution w of w + ln w = x.
    static float wrightOmega (float x) noexcept;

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
    double saturationCurrentAt25 = 2.52e-9;

    // The RC corner needs a tangent; it is worked out again only when the
    // resistor, the capacitor or the rate changed, not on every temperature step.
    double rcForResistance = -1.0;
    double rcForCapacitance = -1.0;
    double rcForSampleRate = -1.0;
};
