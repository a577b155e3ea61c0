#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/dsp/FloatBits.h"

// Single-precision tanh, erf and atan, for one float or four in a vector
// register: no branches, no tables and no calls, so the compiler also turns a
// loop of them into vector code working on several samples at once. Each is a
// few units in the last place from the exact value over the whole float range
// (the unit tests measure the worst case); non-finite input gives what the
// library gives.
namespace VectorMath
{
// Four floats in one vector register: the functions below take these as well,
// working on the four lanes at once with the very same arithmetic.
using Float4 = float __attribute__ ((vector_size (16)));

namespace detail
{
using Int4 = std::int32_t __attribute__ ((vector_size (16)));
using UInt4 = std::uint32_t __attribute__ ((vector_size (16)));

// The few operations that differ between one float and four.
inline float splat (float, float value) noexcept { return value; }
inline Float4 splat (Float4, float value) noexcept { return Float4 {} + value; }

inline float select (bool condition, float a, float b) noexcept { return condition ? a : b; }
inline Float4 select (Int4 condition, Float4 a, Float4 b) noexcept { return condition ? a : b; }

using FloatBits::bitsOf;
using FloatBits::floatOf;

inline UInt4 bitsOf (Float4 x) noexcept { return (UInt4) x; }
inline Float4 floatOf (UInt4 bits) noexcept { return (Float4) bits; }

// The smaller of x and limit; a NaN x stays NaN, as with std::min (limit is a number).
template <typename T>
T atMost (T x, float limit) noexcept
{
    const auto l = splat (x, limit);
    return select (l < x, l, x);
}

template <typename T>
T magnitude (T x) noexcept
{
    return floatOf (bitsOf (x) & 0x7fffffffu);
}

// The magnitude of y with the sign of x.
template <typename T>
T withSignOf (T y, T x) noexcept
{
    return floatOf ((bitsOf (y) & 0x7fffffffu) | (bitsOf (x) & 0x80000000u));
}

inline std::uint32_t toUnsigned (float wholeNumber) noexcept { return static_cast<std::uint32_t> (static_cast<std::int32_t> (wholeNumber)); }
inline UInt4 toUnsigned (Float4 wholeNumbers) noexcept { return (UInt4) __builtin_convertvector (wholeNumbers, Int4); }

// e^y for 0 <= y <= 20: y = n ln2 + r with |r| <= ln2 / 2, e^r from its Taylor
// polynomial (the first term left out is below 5.3e-9), the power of two
// placed straight into the exponent. A NaN y gives NaN.
template <typename T>
T expOfNonNegative (T y) noexcept
{
    // Rounds to the nearest integer: adding 1.5 * 2^23 pushes the fraction out
    // of the mantissa.
    const auto n = (y * 1.44269504f + 12582912.0f) - 12582912.0f;

    // ln 2 in two parts; the first has few enough bits that n times it is exact.
    const auto r = (y - n * 0.693145752f) - n * 1.42860677e-6f;

    const auto p = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f
                                                                                             + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));

    // n only ever goes to the integer conversion as a number within 0 .. 29
    // (a NaN y leaves p NaN whatever is added to its exponent), and the
    // exponent is stepped in unsigned arithmetic.
    const auto steps = atMost (select (n > 0.0f, n, splat (n, 0.0f)), 29.0f);
    return floatOf (bitsOf (p) + (toUnsigned (steps) << 23));
}
} // namespace detail

// Beyond 9.5 tanh rounds to 1 in single precision.
template <typename T>
T tanh (T x) noexcept
{
    const auto a = detail::atMost (detail::magnitude (x), 9.5f);

    // Below 0.5 the Taylor series to x^15 (the next term is below 5e-9 of the
    // value); above, 1 - 2 / (e^2a + 1), which loses nothing to cancellation there.
    const auto s = a * a;
    const auto small = a * (1.0f + s * (-1.0f / 3.0f + s * (2.0f / 15.0f + s * (-17.0f / 315.0f + s * (62.0f / 2835.0f
                                      + s * (-1382.0f / 155925.0f + s * (21844.0f / 6081075.0f + s * (-929569.0f / 638512875.0f))))))));
    const auto large = 1.0f - 2.0f / (detail::expOfNonNegative (2.0f * a) + 1.0f);

    return detail::withSignOf (detail::select (a < 0.5f, small, large), x);
}

template <typename T>
T erf (T x) noexcept
{
    const auto a = detail::atMost (detail::magnitude (x), 4.0f);

    // Below 0.75 the Taylor series, 2/sqrt(pi) times a - a^3/3 + a^5/10 - ...
    // to a^17 (the next term is below 1e-9 of the value).
    const auto s = a * a;
    const auto small = a * (1.1283791670955126f + s * (-0.37612638903183754f + s * (0.11283791670955126f
                       + s * (-0.026866170645131252f + s * (0.0052239776254421878f + s * (-0.00085483270234508528f
                       + s * (0.00012055332981789664f + s * (-1.4925650358406251e-05f + s * 1.6462114365889246e-06f))))))));

    // From 0.75 to 4 the polynomial of degree 16 through the Chebyshev nodes
    // of the interval, in t = (a - 2.375) / 1.625; within 3.1e-9 of erf.
    const auto t = (a - 2.375f) * (1.0f / 1.625f);
    const auto large = 0.99921706178210945f + t * (0.0065104772528482881f + t * (-0.025126553635680077f
                       + t * (0.058920307808745784f + t * (-0.091577060642255029f + t * (0.094663771066605465f
                       + t * (-0.057332154482929644f + t * (0.0039024331012021416f + t * (0.02884128500579413f
                       + t * (-0.027399119940763311f + t * (0.0071877445621235918f + t * (0.0080300796572066041f
                       + t * (-0.0074050356034363442f + t * (8.926775257457522e-05f + t * (0.0019673467998686913f
                       + t * (-0.00029504361020158017f + t * -0.00019482440021580688f)))))))))))))));

    // From 3.92 on erf is within half a unit in the last place of 1.
    const auto y = detail::select (a < 0.75f, small, detail::select (a >= 3.92f, detail::splat (x, 1.0f), large));
    return detail::withSignOf (y, x);
}

template <typename T>
T atan (T x) noexcept
{
    // Folded onto 0 .. tan(pi/8): atan a = pi/2 - atan(1/a) above 1, and
    // atan r = pi/4 + atan((r - 1) / (r + 1)) above tan(pi/8). There atan q / q
    // is a polynomial of degree 6 in q^2 through the Chebyshev nodes, within
    // 2.2e-11.
    const auto a = detail::magnitude (x);
    const auto inverted = a > 1.0f;
    const auto r = detail::select (inverted, 1.0f / a, a);
    const auto shifted = r > 0.41421356f;
    const auto q = detail::select (shifted, (r - 1.0f) / (r + 1.0f), r);

    const auto s = q * q;
    const auto y = q * (0.9999999999783985f + s * (-0.33333332097610879f + s * (0.19999883856651002f
                       + s * (-0.14281588774449108f + s * (0.11040489244858262f + s * (-0.084561929847592671f
                       + s * 0.047073483654327591f))))));

    const auto unshifted = detail::select (shifted, 0.78539816f + y, y);
    return detail::withSignOf (detail::select (inverted, 1.5707964f - unshifted, unshifted), x);
}

// Sine and cosine of one angle in single precision, each within 1.2e-7 of
// the exact value. The nearest quarter turn is taken out in double precision,
// so an oscillator's phase keeps its accuracy, and what remains (within
// +-pi/4) goes through two short polynomials. For |x| below 1e15; a
// non-finite x gives NaN.
struct SinCos
{
    float sin, cos;
};

inline SinCos sinCos (double x) noexcept
{
    // Adding 1.5 * 2^52 rounds to the nearest integer and leaves it, in two's
    // complement, in the low bits of the mantissa.
    constexpr auto roundingShift = 6755399441055744.0;
    const auto shifted = x * 0.63661977236758134 + roundingShift;
    const auto quarterTurns = shifted - roundingShift;
    std::uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    const auto quadrant = static_cast<std::uint32_t> (bits);

    const auto r = static_cast<float> ((x - quarterTurns * 1.5707963267948966) - quarterTurns * 6.123233995736766e-17);
    const auto s = r * r;
    const auto sine = r * (1.0f + s * (-1.0f / 6.0f + s * (1.0f / 120.0f + s * (-1.0f / 5040.0f + s * (1.0f / 362880.0f)))));
    const auto cosine = 1.0f + s * (-0.5f + s * (1.0f / 24.0f + s * (-1.0f / 720.0f + s * (1.0f / 40320.0f + s * (-1.0f / 3628800.0f)))));

    // Each quarter turn swaps the two and turns one of them round.
    const auto swapped = (quadrant & 1u) != 0;
    const auto sv = swapped ? cosine : sine;
    const auto cv = swapped ? sine : cosine;
    return { (quadrant & 2u) != 0 ? -sv : sv, ((quadrant + 1u) & 2u) != 0 ? -cv : cv };
}
} // namespace VectorMath
