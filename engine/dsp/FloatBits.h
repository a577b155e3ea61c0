#pragma once

#include <cstdint>
#include <cstring>

// A float's bit pattern and back, for curves that work on the exponent and
// mantissa directly (memcpy, so the compiler sees no aliasing and emits a move).
namespace FloatBits
{
inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline float floatOf (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}
} // namespace FloatBits
