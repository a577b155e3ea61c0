/*
 * Builds piecewise polynomial tables by interpolating a library function at Chebyshev nodes on
 * each interval, then rewriting each Chebyshev series in ordinary powers. Three tables, for sine,
 * exp and log, are built from std::sin, std::exp and std::log during static initialisation.
 */
#include "engine/dsp/FastMath.h"

namespace FastMath
{
template <int Intervals>
PiecewisePolynomial<Intervals>::PiecewisePolynomial (double (*function) (double), double tableOrigin, double intervalWidth,
                                                     bool isOdd) noexcept
    : origin (tableOrigin), width (intervalWidth), inverseWidth (1.0 / intervalWidth), inverseHalfWidth (2.0 / intervalWidth)
{
    constexpr int n = degree + 1;
    constexpr double pi = 3.141592653589793;

    for (int k = 0; k < Intervals; ++k)
    {
        // Chebyshev coefficients of the interpolant at the n Chebyshev nodes.
        double chebyshev[n] {};

        for (int j = 0; j < n; ++j)
        {
            const auto angle = pi * (j + 0.5) / n;
            // Node j sits at centre + (width / 2) cos(angle), so the polynomial's variable is the
            // offset from the centre divided by half the width, running from -1 to 1.
            const auto value = function (centre (k) + 0.5 * width * std::cos (angle));

            for (int m = 0; m < n; ++m)
                chebyshev[m] += 2.0 / n * value * std::cos (m * angle);
        }

        // The Chebyshev sum above counts the constant term twice, so it is halved.
        chebyshev[0] *= 0.5;

        // The same polynomial in powers of t: T0 = 1, T1 = t, T(m+1) = 2t Tm - T(m-1).
        double previous[n] {}, current[n] {}, next[n] {};
        previous[0] = 1.0;
        current[1] = 1.0;
        auto* c = coefficients[k];
        c[0] = chebyshev[0];

        for (int i = 0; i < n; ++i)
            c[i] += chebyshev[1] * current[i];

        for (int m = 2; m < n; ++m)
        {
            for (int i = 0; i < n; ++i)
                next[i] = (i > 0 ? 2.0 * current[i - 1] : 0.0) - previous[i];

            for (int i = 0; i < n; ++i)
            {
                c[i] += chebyshev[m] * next[i];
                previous[i] = current[i];
                current[i] = next[i];
            }
        }

        // An odd function on an interval centred at 0 has no even powers. Zeroing them removes
        // rounding residue, so the fitted polynomial is odd.
        if (isOdd && centre (k) == 0.0)
            for (int i = 0; i <= degree; i += 2)
                c[i] = 0.0;
    }
}

namespace detail
{
namespace
{
double librarySin (double x) { return std::sin (x); }
double libraryExp (double x) { return std::exp (x); }
double libraryLog (double x) { return std::log (x); }
} // namespace

const SinTable sinValues { librarySin, 0.0, 3.141592653589793 / 16.0, true };
const ExpTable expValues { libraryExp, 0.0, 0.25, false };
const LogTable logValues { libraryLog, 1.0, 1.0 / 16.0, false };
} // namespace detail
} // namespace FastMath
