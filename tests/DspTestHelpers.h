#pragma once

#include <cmath>
#include <complex>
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
} // namespace dsp_testing
