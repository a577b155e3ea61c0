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

// The oscillators' sine and cosine: over several turns either way, at the
// quarter turns where the two swap, and for a non-finite angle.
TEST (VectorMath, SineAndCosineAreWithinAUnitOfSinglePrecisionOverSeveralTurns)
{
    const auto pi = 3.141592653589793;
    auto worst = 0.0;
    auto worstAt = 0.0;

    const auto check = [&] (double x)
    {
        const auto [s, c] = VectorMath::sinCos (x);
        const auto error = std::max (std::abs (static_cast<double> (s) - std::sin (x)), std::abs (static_cast<double> (c) - std::cos (x)));

        if (error > worst)
        {
            worst = error;
            worstAt = x;
        }
    };

    for (int i = -400000; i <= 400000; ++i)
        check (i * (4.0 * pi / 400000.0) + 1.0e-7 * (i % 7));

    for (int quarter = -16; quarter <= 16; ++quarter)
        for (const auto offset : { -1.0e-9, 0.0, 1.0e-9, -0.7853981, 0.7853981 })
            check (quarter * 0.5 * pi + offset);

    std::cout << "[ vector maths ] sinCos: worst absolute error " << worst << " at " << worstAt << "\n";
    EXPECT_LT (worst, 1.2e-7);

    for (const auto x : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        EXPECT_TRUE (std::isnan (VectorMath::sinCos (x).sin));
        EXPECT_TRUE (std::isnan (VectorMath::sinCos (x).cos));
    }
}

// Four at once in a vector register, each lane gives exactly what the function
// gives for that float alone, NaN and infinities included.
TEST (VectorMath, EachLaneOfFourGivesWhatOneFloatGives)
{
    const auto inputs = floatInputs (40.0, { 9.5f, 0.5f, 3.92f, 0.75f, 1.0f, 0.41421356f });
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    const auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };

    for (size_t i = 0; i < inputs.size(); i += 2)
    {
        const auto x = inputs[i];
        const VectorMath::Float4 v { x, -x, i % 64 == 0 ? nan : 0.5f * x, i % 64 == 0 ? inf : -inf };
        const auto t = VectorMath::tanh (v), e = VectorMath::erf (v), a = VectorMath::atan (v);

        for (int lane = 0; lane < 4; ++lane)
        {
            ASSERT_TRUE (same (t[lane], VectorMath::tanh (v[lane]))) << "tanh " << v[lane];
            ASSERT_TRUE (same (e[lane], VectorMath::erf (v[lane]))) << "erf " << v[lane];
            ASSERT_TRUE (same (a[lane], VectorMath::atan (v[lane]))) << "atan " << v[lane];
        }
    }
}
