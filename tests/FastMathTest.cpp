#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/dsp/FastMath.h"

namespace
{
float floatFromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

// Every 4099th float of either sign (so every binade from the smallest
// denormal to the largest finite value), a fine grid across the span the
// tables cover, and the points where the code changes method.
std::vector<float> floatInputs (double gridLimit, std::initializer_list<float> edges)
{
    std::vector<float> inputs;

    for (std::uint64_t bits = 0; bits < 0x7f800000u; bits += 4099)
    {
        inputs.push_back (floatFromBits (static_cast<std::uint32_t> (bits)));
        inputs.push_back (-floatFromBits (static_cast<std::uint32_t> (bits)));
    }

    constexpr int steps = 1000000;

    for (int i = -steps; i <= steps; ++i)
        inputs.push_back (static_cast<float> (gridLimit * i / steps));

    for (auto edge : edges)
        for (auto x : { edge, std::nextafter (edge, 0.0f), std::nextafter (edge, 100.0f), -edge })
            inputs.push_back (x);

    inputs.push_back (std::numeric_limits<float>::max());
    inputs.push_back (-std::numeric_limits<float>::max());
    inputs.push_back (std::numeric_limits<float>::denorm_min());
    return inputs;
}

// One unit in the last place of a float of this size.
double ulpOf (double value)
{
    const auto f = static_cast<float> (std::abs (value));
    return static_cast<double> (std::nextafter (f, std::numeric_limits<float>::infinity()) - f);
}

struct FloatCase
{
    const char* name;
    std::function<float (float)> fast;
    std::function<double (double)> exact;
    double gridLimit;
    std::initializer_list<float> edges;
};
} // namespace

// The single-precision functions are within one unit in the last place of the
// exact value everywhere; that is, the rounding of single precision itself
// (the maths library's own functions are within one to two units).
TEST (FastMath, FloatFunctionsAreWithinOneUlpOverEveryFloat)
{
    const FloatCase cases[] = {
        { "tanh", [] (float x) { return FastMath::tanh (x); }, [] (double x) { return std::tanh (x); }, 12.0, { 9.5f, 0.125f, 0.25f } },
        { "erf", [] (float x) { return FastMath::erf (x); }, [] (double x) { return std::erf (x); }, 6.0, { 4.0f, 0.125f, 3.875f } },
        { "atan", [] (float x) { return FastMath::atan (x); }, [] (double x) { return std::atan (x); }, 40.0, { 1.0f, 0.0625f } },
    };

    for (const auto& c : cases)
    {
        auto worstUlps = 0.0, worstAbsolute = 0.0;
        auto worstAt = 0.0f;

        for (auto x : floatInputs (c.gridLimit, c.edges))
        {
            const auto exact = c.exact (static_cast<double> (x));
            const auto fast = static_cast<double> (c.fast (x));

            if (! std::isfinite (static_cast<float> (exact)))
            {
                ASSERT_EQ (fast, static_cast<double> (static_cast<float> (exact))) << c.name << " (" << x << ")";
                continue;
            }

            const auto error = std::abs (fast - exact);
            const auto ulps = error / ulpOf (exact);

            if (ulps > worstUlps)
            {
                worstUlps = ulps;
                worstAt = x;
            }

            worstAbsolute = std::max (worstAbsolute, error);
        }

        std::cout << "[ fast maths ] " << c.name << ": worst " << worstUlps << " ulp at " << worstAt
                  << ", worst absolute error " << worstAbsolute << "\n";
        EXPECT_LE (worstUlps, 1.0) << c.name << " at " << worstAt;

        const auto inf = std::numeric_limits<float>::infinity();
        EXPECT_TRUE (std::isnan (c.fast (std::numeric_limits<float>::quiet_NaN()))) << c.name;
        EXPECT_EQ (c.fast (inf), static_cast<float> (c.exact (static_cast<double> (inf)))) << c.name;
        EXPECT_EQ (c.fast (-inf), static_cast<float> (c.exact (-static_cast<double> (inf)))) << c.name;
    }
}

// The double-precision functions serve oscillator phases and the diode's
// temperature coefficients: within a few units of double precision.
TEST (FastMath, DoubleFunctionsAreExactToAFewUlpOfDoublePrecision)
{
    struct DoubleCase
    {
        const char* name;
        std::function<double (double)> fast, exact;
        double from, to;
        bool relative;
    };

    const DoubleCase cases[] = {
        { "sin", [] (double x) { return FastMath::sin (x); }, [] (double x) { return std::sin (x); }, -12.0, 12.0, false },
        { "cos", [] (double x) { return FastMath::cos (x); }, [] (double x) { return std::cos (x); }, -12.0, 12.0, false },
        { "exp2", [] (double x) { return FastMath::exp2 (x); }, [] (double x) { return std::exp2 (x); }, -6.0, 6.0, true },
        { "log", [] (double x) { return FastMath::log (x); }, [] (double x) { return std::log (x); }, 1.0e-3, 1.0e3, false },
    };

    for (const auto& c : cases)
    {
        auto worst = 0.0, worstAt = 0.0;
        constexpr int steps = 2000000;

        for (int i = 0; i <= steps; ++i)
        {
            const auto x = c.from + (c.to - c.from) * i / steps;
            const auto exact = c.exact (x);
            const auto error = std::abs (c.fast (x) - exact) / (c.relative ? exact : 1.0);

            if (error > worst)
            {
                worst = error;
                worstAt = x;
            }
        }

        std::cout << "[ fast maths ] " << c.name << ": worst " << (c.relative ? "relative " : "absolute ")
                  << "error " << worst << " at " << worstAt << "\n";
        EXPECT_LT (worst, 4.0e-15) << c.name << " at " << worstAt;

        const auto inf = std::numeric_limits<double>::infinity();

        for (auto special : { inf, -inf, std::numeric_limits<double>::quiet_NaN(), 1.0e300, -1.0e300 })
        {
            const auto exact = c.exact (special), fast = c.fast (special);
            EXPECT_TRUE ((std::isnan (exact) && std::isnan (fast)) || exact == fast) << c.name << " (" << special << ")";
        }

        if (std::isfinite (c.exact (0.0)))
            EXPECT_NEAR (c.fast (0.0), c.exact (0.0), 1.0e-15) << c.name;
        else
            EXPECT_EQ (c.fast (0.0), c.exact (0.0)) << c.name;
    }

    // Across the whole double range, the log is its exponent plus the table.
    for (int exponent = -1074; exponent <= 1023; exponent += 7)
    {
        const auto x = std::ldexp (1.37, exponent);
        EXPECT_NEAR (FastMath::log (x), std::log (x), 1.0e-12) << x;
    }
}

// The saturating forms skip the library where its answer is exactly +-1, so
// they give what the library gives for every input.
TEST (FastMath, SaturatingTanhAndErfGiveExactlyWhatTheLibraryGives)
{
    for (auto x : floatInputs (12.0, { 10.0f, 4.0f, 9.0109f, 3.9192f }))
    {
        ASSERT_EQ (FastMath::saturatingTanh (x), std::tanh (x)) << x;
        ASSERT_EQ (FastMath::saturatingErf (x), std::erf (x)) << x;
    }

    // Every float from the thresholds up to the next binade.
    for (auto x = 4.0f; x < 16.0f; x = std::nextafter (x, 100.0f))
    {
        ASSERT_EQ (FastMath::saturatingErf (x), std::erf (x)) << x;
        ASSERT_EQ (FastMath::saturatingErf (-x), std::erf (-x)) << x;
        ASSERT_EQ (FastMath::saturatingTanh (x), std::tanh (x)) << x;
        ASSERT_EQ (FastMath::saturatingTanh (-x), std::tanh (-x)) << x;
    }

    EXPECT_TRUE (std::isnan (FastMath::saturatingTanh (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (FastMath::saturatingErf (std::numeric_limits<float>::quiet_NaN())));
}
