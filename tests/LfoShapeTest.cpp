/*
 * Checks the stateless LfoShape functions and the SampleAndHold helper. valueAt(wave, phase,
 * pulseWidth) is compared with a reference formula at 64 points per cycle and at landmark phases.
 * wrap must bring any phase, including huge, infinite and NaN ones, into [0, 2π).
 * SampleAndHold::next must hold its value between draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "DspTestHelpers.h"
#include "engine/dsp/LfoShape.h"

using namespace dsp_testing;

TEST (LfoShape, EachShapeOverOneCycle)
{
    struct Case
    {
        int wave;
        const char* name;
        std::function<double (double)> expected;
    };

    // The triangle peaks at π/2 and bottoms at 3π/2, and the square switches at π because the
    // pulse width is 0.5. Sine up and sine down each cover half a cosine period per cycle. valueAt
    // gives 0 for sample-and-hold and for the out-of-range waves 10 and -1.
    const Case cases[] = {
        { LfoShape::sine, "sine", [] (double p) { return std::sin (p); } },
        { LfoShape::triangle, "triangle", [] (double p) { return p < pi / 2 ? 2 * p / pi : p < 3 * pi / 2 ? 2 - 2 * p / pi : 2 * p / pi - 4; } },
        { LfoShape::rampUp, "ramp up", [] (double p) { return p / pi - 1; } },
        { LfoShape::rampDown, "ramp down", [] (double p) { return 1 - p / pi; } },
        { LfoShape::square, "square", [] (double p) { return p < pi ? 1.0 : -1.0; } },
        { LfoShape::sineUp, "sine up", [] (double p) { return -std::cos (p / 2); } },
        { LfoShape::sineDown, "sine down", [] (double p) { return std::cos (p / 2); } },
        { LfoShape::expUp, "exp up", [] (double p) { return 1 - 2 * std::pow (p + 1, -p); } },
        { LfoShape::expDown, "exp down", [] (double p) { return 2 * std::pow (p + 1, -p) - 1; } },
        { LfoShape::sampleAndHold, "sample and hold (drawn by the oscillators)", [] (double) { return 0.0; } },
        { 10, "unknown", [] (double) { return 0.0; } },
        { -1, "unknown", [] (double) { return 0.0; } },
    };

    for (const auto& c : cases)
    {
        for (int i = 0; i < 64; ++i)
        {
            const auto phase = 2.0 * pi * i / 64.0;
            EXPECT_NEAR (LfoShape::valueAt (c.wave, phase, 0.5f), c.expected (phase), 2e-6)
                << c.name << " at " << i << "/64 of a cycle";
        }
    }
}

TEST (LfoShape, LandmarksOfTheShapes)
{
    EXPECT_FLOAT_EQ (LfoShape::valueAt (LfoShape::triangle, 0.0, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ (LfoShape::valueAt (LfoShape::triangle, pi / 2, 0.5f), 1.0f);
    // Near zero a float-equality check leaves almost no slack, so the crossing at π uses an
    // absolute tolerance instead.
    EXPECT_NEAR (LfoShape::valueAt (LfoShape::triangle, pi, 0.5f), 0.0f, 1e-7f);
    EXPECT_FLOAT_EQ (LfoShape::valueAt (LfoShape::triangle, 3 * pi / 2, 0.5f), -1.0f);

    EXPECT_FLOAT_EQ (LfoShape::valueAt (LfoShape::expUp, 0.0, 0.5f), -1.0f);
    // nextafter gives the last phase before 2π, where 1 − 2 × 7.283^−6.283 is about 0.9999924,
    // just short of 1.
    EXPECT_NEAR (LfoShape::valueAt (LfoShape::expUp, std::nextafter (2 * pi, 0.0), 0.5f), 0.9999924f, 1e-7f);
    EXPECT_FLOAT_EQ (LfoShape::valueAt (LfoShape::expDown, 0.0, 0.5f), 1.0f);

    // The square follows the pulse width.
    EXPECT_EQ (LfoShape::valueAt (LfoShape::square, 0.24 * 2 * pi, 0.25f), 1.0f);
    EXPECT_EQ (LfoShape::valueAt (LfoShape::square, 0.26 * 2 * pi, 0.25f), -1.0f);
}

TEST (LfoShape, WrapEndsInsideTheCycleForAnyPhase)
{
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        double phase, expected;
    };

    // Negative phases wrap upward, so −0.5 becomes 2π − 0.5. −1e-300 must give 0, because 2π −
    // 1e-300 rounds to 2π, which lies outside the range.
    const Case cases[] = {
        { 1.0, 1.0 },
        { 2 * pi + 0.5, 0.5 },
        { 6 * pi + 0.5, 0.5 },
        { -0.5, 2 * pi - 0.5 },
        { -4 * pi - 0.5, 2 * pi - 0.5 },
        { -1e-300, 0.0 },
        { 1e300, std::fmod (1e300, 2 * pi) },
        { -1e300, 2 * pi - std::fmod (1e300, 2 * pi) },
        { inf, 0.0 },
        { -inf, 0.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0 },
    };

    for (const auto& c : cases)
    {
        const auto wrapped = LfoShape::wrap (c.phase);
        EXPECT_GE (wrapped, 0.0) << c.phase;
        EXPECT_LT (wrapped, 2 * pi) << c.phase;
        EXPECT_NEAR (wrapped, c.expected, 1e-9) << c.phase;
    }
}

TEST (LfoShape, SampleAndHoldDrawsOnEachSignChangeAndHoldsInBetween)
{
    LfoShape::SampleAndHold sh;
    std::vector<float> values;

    // Two cycles in 16 steps each at pulse width 0.5: new values at 0 and pi.
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        for (int i = 0; i < 16; ++i)
        {
            // Sixteen steps per cycle put phase π at step 8. Values are recorded at steps 0 and 8,
            // and every other step must repeat the last recorded value.
            const auto v = sh.next (2 * pi * i / 16.0, 0.5f, false);
            EXPECT_GE (v, -1.0f);
            EXPECT_LT (v, 1.0f);

            if (i == 0 || i == 8)
                values.push_back (v);
            else
                EXPECT_EQ (v, values.back()) << "cycle " << cycle << ", step " << i;
        }
    }

    ASSERT_EQ (values.size(), 4u);
    // The four draws need not all differ, but they may not all be equal.
    EXPECT_FALSE (values[0] == values[1] && values[1] == values[2] && values[2] == values[3]);
}
