/*
 * Checks FastMath's double-precision sin, cos, exp2 and log against the standard library. Each is
 * sampled densely over a range, and its worst error is printed and bounded. Each is then fed
 * infinities, NaN, huge values and zero, and log is finally checked across the binary exponent
 * range.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "DspTestHelpers.h"
#include "engine/dsp/FastMath.h"

using namespace dsp_testing;

// The double-precision functions serve oscillator phases and the diode's
// temperature coefficients: within a few units of double precision.
TEST (FastMath, DoubleFunctionsAreExactToAFewUlpOfDoublePrecision)
{
    // With relative set, the error is divided by the exact value, which suits exp2, whose values
    // span 2^-6 to 2^6.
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
            // The walk covers both ends, steps + 1 points. For sin, 24 / 2000000 gives a step of
            // 1.2e-5.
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
            // NaN never equals itself, so two NaNs count as a match.
            EXPECT_TRUE ((std::isnan (exact) && std::isnan (fast)) || exact == fast) << c.name << " (" << special << ")";
        }

        // log (0) is minus infinity, which EXPECT_NEAR cannot bound, so it must match exactly.
        if (std::isfinite (c.exact (0.0)))
            EXPECT_NEAR (c.fast (0.0), c.exact (0.0), 1.0e-15) << c.name;
        else
            EXPECT_EQ (c.fast (0.0), c.exact (0.0)) << c.name;
    }

    // Across the whole double range, the log is its exponent plus the table.
    for (int exponent = -1074; exponent <= 1023; exponent += 7)
    {
        // The exponent runs from -1074 to 1019 in steps of 7, so this reaches subnormal inputs as
        // well as the largest finite ones.
        const auto x = std::ldexp (1.37, exponent);
        EXPECT_NEAR (FastMath::log (x), std::log (x), 1.0e-12) << x;
    }
}
