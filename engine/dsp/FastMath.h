#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Elementary functions for the effect chain's per-sample loop, without calls
// into the maths library. The double-precision ones are a table of
// polynomials, one per short interval, worked out from the library's own
// function when the program starts (interpolation at Chebyshev nodes, so each
// polynomial is within a small factor of the best one of its degree), exact to
// a few units of double precision. Inputs outside a table's span fall back to
// the library; non-finite inputs give what the library gives.
//
// Inside the chain's feedback loop the sound can hinge on the last bit of a
// float (with every stage on at 2x, one unit in the last place of one input
// sample grows to an audible difference), so there the chain uses the
// library's own float functions, only skipped where their answer is exact.
namespace FastMath
{
// A smooth function as one polynomial of degree 9 per interval: interval k is
// centred on origin + k * width and spans half a width on each side, so a
// table whose origin is 0 has an interval centred on 0, where an odd function
// stays odd.
template <int Intervals>
class PiecewisePolynomial
{
public:
    static constexpr int degree = 9;

    // An odd function's interval around 0 keeps only odd powers, so that it
    // gives exactly 0 at 0 and keeps its relative accuracy near it.
    PiecewisePolynomial (double (*function) (double), double tableOrigin, double intervalWidth, bool isOdd) noexcept;

    double lowest() const noexcept { return origin - 0.5 * width; }
    double highest() const noexcept { return origin + (Intervals - 0.5) * width; }

    // x within lowest() .. highest(); anything else is the caller's to keep out.
    double operator() (double x) const noexcept
    {
        const auto k = static_cast<int> ((x - origin) * inverseWidth + 0.5);
        const auto t = (x - centre (k)) * inverseHalfWidth;
        const auto* c = coefficients[k];

        // Estrin's scheme: a short dependency chain, unlike Horner's.
        const auto t2 = t * t;
        const auto t4 = t2 * t2;
        const auto t8 = t4 * t4;
        const auto low = (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2;
        const auto high = (c[4] + c[5] * t) + (c[6] + c[7] * t) * t2;
        return (low + high * t4) + (c[8] + c[9] * t) * t8;
    }

private:
    double centre (int k) const noexcept { return origin + k * width; }

    double origin, width, inverseWidth, inverseHalfWidth;
    double coefficients[Intervals][degree + 1] {};
};

namespace detail
{
using SinTable = PiecewisePolynomial<49>;
using ExpTable = PiecewisePolynomial<39>;
using LogTable = PiecewisePolynomial<17>;

// Built when the program starts.
extern const SinTable sinValues;
extern const ExpTable expValues;
extern const LogTable logValues;

constexpr double halfPi = 1.5707963267948966;
constexpr double ln2 = 0.6931471805599453;
} // namespace detail

// Double precision, for oscillator phases; exact to about 1e-15 within
// -3 pi .. 3 pi, the library's own beyond.
inline double sin (double x) noexcept
{
    const auto a = std::abs (x);

    if (! (a < 9.42))
        return std::sin (x);

    const auto y = detail::sinValues (a);
    return x < 0.0 ? -y : y;
}

inline double cos (double x) noexcept
{
    const auto a = std::abs (x) + detail::halfPi;

    if (! (a < 9.42))
        return std::cos (x);

    return detail::sinValues (a);
}

// Double-precision 2^x, for 0 <= x < 4 without the library.
inline double exp2 (double x) noexcept
{
    if (! (x >= 0.0 && x < 4.0))
        return std::exp2 (x);

    // 2^x = e^(x ln 2), x ln 2 below 2.78.
    return detail::expValues (x * detail::ln2);
}

// Double-precision natural log of a positive normal number, from its exponent
// and a table of the log over 1 .. 2.
inline double log (double x) noexcept
{
    if (! (x >= std::numeric_limits<double>::min() && x <= std::numeric_limits<double>::max()))
        return std::log (x);

    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto exponent = static_cast<int> ((bits >> 52) & 0x7ff) - 1023;
    bits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double mantissa;
    std::memcpy (&mantissa, &bits, sizeof (mantissa));
    return exponent * detail::ln2 + detail::logValues (mantissa);
}
} // namespace FastMath
