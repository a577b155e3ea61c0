#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

namespace dsp_testing
{
constexpr double pi = 3.14159265358979323846;

// The first `length` samples of a per-sample process fed a unit impulse.
template <typename Process>
std::vector<double> impulseResponse (int length, Process&& process)
{
    std::vector<double> h ((size_t) length);

    for (int n = 0; n < length; ++n)
        h[(size_t) n] = (double) process (n == 0 ? 1.0f : 0.0f);

    return h;
}

// The frequency response at one frequency, from an impulse response long
// enough to have died away.
inline std::complex<double> responseAt (const std::vector<double>& h, double frequency, double sampleRate)
{
    const auto w = 2.0 * pi * frequency / sampleRate;
    std::complex<double> sum;

    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar (1.0, -w * (double) n);

    return sum;
}

inline double phaseDegrees (std::complex<double> z)
{
    return std::arg (z) * 180.0 / pi;
}

inline float floatFromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

// Every 4099th float of either sign (so every binade from the smallest
// denormal to the largest finite value), a fine grid across the span the
// functions work on, and the points where they change method.
inline std::vector<float> floatInputs (double gridLimit, std::initializer_list<float> edges)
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
inline double ulpOf (double value)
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
} // namespace dsp_testing
