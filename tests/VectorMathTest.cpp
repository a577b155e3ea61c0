#include <cmath>
#include <iostream>
#include <limits>

#include <gtest/gtest.h>

#include "DspTestHelpers.h"
#include "engine/dsp/VectorMath.h"

using namespace dsp_testing;

// Each function is within a few units in the last place of the exact value
// over every float (the maths library's own are within one to two units), at
// the points where it changes method too.
TEST (VectorMath, FunctionsAreWithinAFewUlpOverEveryFloat)
{
    const FloatCase cases[] = {
        { "tanh", [] (float x) { return VectorMath::tanh (x); }, [] (double x) { return std::tanh (x); }, 12.0, { 9.5f, 0.5f } },
        { "erf", [] (float x) { return VectorMath::erf (x); }, [] (double x) { return std::erf (x); }, 6.0, { 3.92f, 0.75f } },
        { "atan", [] (float x) { return VectorMath::atan (x); }, [] (double x) { return std::atan (x); }, 40.0, { 1.0f, 0.41421356f } },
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

        std::cout << "[ vector maths ] " << c.name << ": worst " << worstUlps << " ulp at " << worstAt
                  << ", worst absolute error " << worstAbsolute << "\n";
        EXPECT_LE (worstUlps, 3.5) << c.name << " at " << worstAt;

        const auto inf = std::numeric_limits<float>::infinity();
        // NaN of either sign must come out NaN through a defined path; a build
        // with the undefined-behaviour sanitizer shows any conversion of it to an integer.
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        EXPECT_TRUE (std::isnan (c.fast (nan))) << c.name;
        EXPECT_TRUE (std::isnan (c.fast (-nan))) << c.name;
        EXPECT_EQ (c.fast (inf), static_cast<float> (c.exact (static_cast<double> (inf)))) << c.name;
        EXPECT_EQ (c.fast (-inf), static_cast<float> (c.exact (-static_cast<double> (inf)))) << c.name;
    }
}

