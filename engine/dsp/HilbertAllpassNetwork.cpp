#include "engine/dsp/HilbertAllpassNetwork.h"

namespace
{
// Squares of the coefficients of an eight-coefficient all-pass pair designed for
// a 90 degree phase difference.
constexpr float chainA[] = { 0.479400903f, 0.876218498f, 0.976597548f, 0.997499228f };
constexpr float chainB[] = { 0.161758497f, 0.733028889f, 0.945349634f, 0.990599155f };
} // namespace

void HilbertAllpassNetwork::build() noexcept
{
    for (int i = 0; i < sectionsPerChain; ++i)
    {
        alignas (16) const float c[4] = { chainA[i], chainA[i], chainB[i], chainB[i] };
        sections[i].c = Lanes::fromRawArray (c);
    }

    reset();
}

void HilbertAllpassNetwork::reset() noexcept
{
    for (auto& section : sections)
        section.s1 = section.s2 = Lanes::expand (0.0f);

    for (auto& d : delayed)
        d = 0.0f;
}
