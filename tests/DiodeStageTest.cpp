#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DspTestHelpers.h"
#include "engine/dsp/DiodeStage.h"

using namespace dsp_testing;

namespace
{
constexpr double productCapacitance = 8.337940568643786e-10;

// The stage as the effect chain runs it.
DiodeStage makeProductStage (double sampleRate, double celsius = 65.0)
{
    DiodeStage stage;
    stage.setType (3);
    stage.setTemperature (celsius);
    stage.resistance = 10000.0;
    stage.capacitance = productCapacitance;
    stage.dirty = true;
    stage.prepare (sampleRate);
    return stage;
}

// Exact solution of w + ln w = x, through t = ln w: t + e^t = x, solved by Newton.
double exactWrightOmega (double x)
{
    auto t = x < 1.0 ? x : std::log (x);

    for (int i = 0; i < 100; ++i)
        t -= (t + std::exp (t) - x) / (1.0 + std::exp (t));

    return std::exp (t);
}

// Each step of the stage solves v = b - K (1 + e^(v / nVt)) for the diode
// voltage v, b being the RC low-pass of the input from state s, and then sets
// s := 2v - s. This solves the same equation in double by bisection.
double solveDiode (double b, double k, double nvt)
{
    double lo = b - 2.0 * k - 1.0, hi = b;

    for (int i = 0; i < 200; ++i)
    {
        const auto mid = 0.5 * (lo + hi);
        (mid - b + k * (1.0 + std::exp (mid / nvt)) < 0.0 ? lo : hi) = mid;
    }

    return 0.5 * (lo + hi);
}

// At rest (silence in) s = v, so h v + K (1 + e^(v / nVt)) = 0.
double exactRestingState (const DiodeStage& stage)
{
    const auto h = stage.rcCoefficient, k = stage.diodeScale, nvt = stage.nVt;
    double lo = -1.0, hi = 0.0;

    for (int i = 0; i < 200; ++i)
    {
        const auto mid = 0.5 * (lo + hi);
        (h * mid + k * (1.0 + std::exp (mid / nvt)) < 0.0 ? lo : hi) = mid;
    }

    return 0.5 * (lo + hi);
}
} // namespace

TEST (DiodeStage, TemperatureSetsSaturationCurrentAndThermalVoltage)
{
    struct Case
    {
        int type;
        double celsius, saturationCurrent, thermalVoltage, idealityFactor;
    };

    const Case cases[] = {
        { 3, 25.0, 1.0e-7, 0.0256926, 1.0 },
        { 3, 65.0, 1.6e-6, 0.0291395, 1.0 },
        { 0, 25.0, 2.52e-9, 0.0256926, 1.752 },
        { 1, 35.0, 2.822e-8, 0.0265543, 1.984 },
        { 2, 15.0, 1.3e-6, 0.0248309, 1.6 },
    };

    for (const auto& c : cases)
    {
        DiodeStage stage;
        stage.setType (c.type);
        stage.setTemperature (c.celsius);
        EXPECT_TRUE (stage.dirty);
        stage.processSample (0, 0.0f);
        EXPECT_FALSE (stage.dirty);

        EXPECT_NEAR (stage.saturationCurrent, c.saturationCurrent, c.saturationCurrent * 1e-9) << "type " << c.type << " at " << c.celsius;
        EXPECT_NEAR (stage.thermalVoltage, c.thermalVoltage, 1e-7) << "type " << c.type << " at " << c.celsius;
        EXPECT_EQ (stage.idealityFactor, c.idealityFactor);
        EXPECT_DOUBLE_EQ (stage.nVt, c.idealityFactor * stage.thermalVoltage);
        EXPECT_DOUBLE_EQ (stage.diodeScale, 2.0 * stage.saturationCurrent * stage.resistance * stage.rcCoefficient);
    }
}

// Recomputing the coefficients over and over (as the temperature drift does on
// every sample) must not scale the saturation current again and again, also
// when an unknown type keeps the previous diode.
TEST (DiodeStage, UnknownTypeKeepsTheDiodeWithoutCompoundingTheTemperature)
{
    DiodeStage stage;
    stage.setType (3);
    stage.setTemperature (35.0);
    stage.updateCoefficients();
    EXPECT_NEAR (stage.saturationCurrent, 2.0e-7, 1e-16);

    stage.setType (9);

    for (int i = 0; i < 5; ++i)
    {
        stage.setTemperature (35.0);
        stage.processSample (0, 0.0f);
    }

    EXPECT_NEAR (stage.saturationCurrent, 2.0e-7, 1e-16);
    EXPECT_EQ (stage.idealityFactor, 1.0);
}

TEST (DiodeStage, RcCornerAndItsCapBelowNyquist)
{
    struct Case
    {
        double sampleRate, corner;
    };

    const double productCorner = 1.0 / (2.0 * pi * 10000.0 * productCapacitance);
    EXPECT_NEAR (productCorner, 19088.0, 0.5);

    const Case cases[] = {
        { 44100.0, productCorner },
        { 88200.0, productCorner },
        { 32000.0, 15999.68 },
    };

    for (const auto& c : cases)
    {
        const auto stage = makeProductStage (c.sampleRate);
        const auto t = std::tan (pi * c.corner / c.sampleRate);
        EXPECT_NEAR (stage.rcCoefficient, t / (1.0 + t), 1e-9) << c.sampleRate;
    }

    EXPECT_NEAR (makeProductStage (44100.0).rcCoefficient, 0.823593, 1e-6);
}

// The fast solver trades accuracy for speed: its guess and single correction
// leave an error of a few percent near the bottom of its range and under one
// percent above.
TEST (DiodeStage, WrightOmegaStaysCloseToTheExactSolution)
{
    struct Band
    {
        double from, to, tolerance;
    };

    const Band bands[] = {
        { -3.34, -2.0, 0.04 },
        { -2.0, 8.0, 0.0095 },
        { 8.0, 80.0, 0.0075 },
    };

    for (const auto& band : bands)
    {
        for (double x = band.from; x < band.to; x += 0.01)
        {
            const auto exact = exactWrightOmega (x);
            ASSERT_NEAR ((double) DiodeStage::wrightOmega ((float) x), exact, band.tolerance * exact) << "x = " << x;
        }
    }

    // Far below, the first guess is 0 and the result is about e^x.
    for (const double x : { -4.0, -10.0, -30.0, -80.0 })
        EXPECT_NEAR ((double) DiodeStage::wrightOmega ((float) x), std::exp (x), 1e-3 * std::exp (x)) << "x = " << x;

    EXPECT_EQ (DiodeStage::wrightOmega (-200.0f), 0.0f);
}

TEST (DiodeStage, SilenceRestsAtTheOperatingPoint)
{
    auto stage = makeProductStage (44100.0);

    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_NEAR (stage.rcState[channel], -0.0401, 5e-5);
        EXPECT_NEAR (stage.rcState[channel], exactRestingState (stage), 2e-4);
    }

    for (int n = 0; n < 1000; ++n)
    {
        const auto y = stage.processSample (n % 2, 0.0f);
        ASSERT_LT (std::abs (y), 1e-3f);
    }

    EXPECT_NEAR (stage.rcState[0], -0.0401, 5e-5);
}

TEST (DiodeStage, FollowsTheDiodeEquationAndBendsTheHalfWavesDifferently)
{
    const double sampleRate = 44100.0;
    auto stage = makeProductStage (sampleRate);

    // The same circuit solved exactly in double, with the same DC blocker.
    auto s = exactRestingState (stage);
    double d = s; // the blocker rests on the resting voltage
    const auto h = stage.rcCoefficient, k = stage.diodeScale, nvt = stage.nVt;
    const auto blocker = (double) stage.dcBlockCoefficient;

    float firstCycleLow = 0.0f, low = 0.0f, high = 0.0f;
    double worst = 0.0;

    for (int n = 0; n < 44100; ++n)
    {
        const auto x = 0.5f * (float) std::sin (2.0 * pi * 100.0 * n / sampleRate);
        const auto y = stage.processSample (0, x);

        const auto v = solveDiode (s + h * ((double) x - s), k, nvt);
        s = 2.0 * v - s;
        const auto g = (v - d) * blocker;
        const auto expected = v - (d + g);
        d += 2.0 * g;

        worst = std::max (worst, std::abs ((double) y - expected));

        if (n < 441)
            firstCycleLow = std::min (firstCycleLow, y);

        if (n >= 44100 - 4410)
        {
            low = std::min (low, y);
            high = std::max (high, y);
        }
    }

    EXPECT_LT (worst, 2e-3);

    // The negative half passes, the positive one is bent over by the diode.
    EXPECT_NEAR (firstCycleLow, -0.443f, 0.002f);
    EXPECT_NEAR (high, 0.232f, 0.005f);
    EXPECT_NEAR (low, -0.374f, 0.005f);
}

TEST (DiodeStage, DcIsBlocked)
{
    auto stage = makeProductStage (48000.0);
    float y = 1.0f;

    for (int n = 0; n < 48000; ++n)
        y = stage.processSample (1, 0.2f);

    EXPECT_LT (std::abs (y), 1e-4f);
}

TEST (DiodeStage, ResetReturnsToRestFromAnyState)
{
    auto stage = makeProductStage (44100.0);
    const auto rest = stage.rcState[1];

    for (int n = 0; n < 500; ++n)
        stage.processSample (1, 0.9f);

    stage.reset();
    EXPECT_DOUBLE_EQ (stage.rcState[1], rest);
    EXPECT_NEAR (stage.processSample (1, 0.0f), 0.0f, 1e-3f);
}
