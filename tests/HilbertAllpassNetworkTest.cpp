/*
 * Feeds impulses through HilbertAllpassNetwork and compares the outputs with transfer functions
 * worked out here. out2 follows chain B, a four-section allpass in z^-2, and out1 follows chain A
 * behind one extra sample of delay. Each test builds its own network before processing, and one
 * checks that reset() brings all state back to zero. Frequency responses come from responseAt and
 * phases from phaseDegrees in the shared DSP helpers, measured on impulse responses 32768 samples
 * long.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "DspTestHelpers.h"
#include "engine/dsp/HilbertAllpassNetwork.h"

using namespace dsp_testing;

namespace
{
const double chainA[] = { 0.479400903, 0.876218498, 0.976597548, 0.997499228 };
const double chainB[] = { 0.161758497, 0.733028889, 0.945349634, 0.990599155 };

// The expected response of one chain is four sections (c - z^-2)/(1 - c z^-2) multiplied together.
// Each coefficient is first rounded to float, so the comparison sees the network's own coefficient
// precision.
std::complex<double> chainResponse (const double (&coefficients)[4], double frequency, double sampleRate)
{
    const auto z2 = std::polar (1.0, -2.0 * 2.0 * pi * frequency / sampleRate); // z^-2
    std::complex<double> h = 1.0;

    for (const auto c : coefficients)
        h *= ((double) (float) c - z2) / (1.0 - (double) (float) c * z2);

    return h;
}

struct Responses
{
    std::vector<double> out1, out2;
};

Responses impulseResponses (HilbertAllpassNetwork& network, int channel, int length)
{
    Responses r { std::vector<double> ((size_t) length), std::vector<double> ((size_t) length) };

    for (int n = 0; n < length; ++n)
    {
        // The other channel is fed its own signal and must not disturb this one.
        float in[2] = { 0.5f, 0.5f };
        in[channel] = n == 0 ? 1.0f : 0.0f;

        float out1[2] {}, out2[2] {};
        network.process (in[0], in[1], out1, out2);
        r.out1[(size_t) n] = out1[channel];
        r.out2[(size_t) n] = out2[channel];
    }

    return r;
}
} // namespace

TEST (HilbertAllpassNetwork, ImpulseStartsWithTheDelayAndTheProductOfChainB)
{
    HilbertAllpassNetwork network;
    network.build();

    // Prefilled with -1 so any output that process leaves unwritten would show.
    float out1[2] = { -1.0f, -1.0f }, out2[2] = { -1.0f, -1.0f };
    network.process (1.0f, -1.0f, out1, out2);
    const auto productA = 0.479400903 * 0.876218498 * 0.976597548 * 0.997499228;
    const auto productB = 0.161758497 * 0.733028889 * 0.945349634 * 0.990599155;
    EXPECT_EQ (out1[0], 0.0f);
    EXPECT_EQ (out1[1], 0.0f);
    // With empty state each section answers an impulse with its coefficient, so the first out2
    // sample is chain B's coefficient product, negated on the channel fed -1.
    EXPECT_NEAR (out2[0], productB, 1e-7);
    EXPECT_NEAR (out2[1], -productB, 1e-7);

    // out1 carries one extra sample of delay, so chain A's product arrives one step later.
    network.process (0.0f, 0.0f, out1, out2);
    EXPECT_NEAR (out1[0], productA, 1e-7);
    EXPECT_NEAR (out1[1], -productA, 1e-7);
}

TEST (HilbertAllpassNetwork, EachOutputMatchesItsAllPassTransferFunction)
{
    const double sampleRate = 44100.0;
    HilbertAllpassNetwork network;
    network.build();

    for (int channel = 0; channel < 2; ++channel)
    {
        // Clears the state left by the previous channel's run; 1 << 15 = 32768 samples lets the
        // responses decay before they are measured.
        network.reset();
        const auto h = impulseResponses (network, channel, 1 << 15);

        for (const double f : { 20.0, 100.0, 1000.0, 5000.0, 15000.0, 21000.0 })
        {
            // The unit delay e^-jω placed in front of chain A's response matches the extra sample
            // that out1 carries.
            const auto expected1 = std::polar (1.0, -2.0 * pi * f / sampleRate) * chainResponse (chainA, f, sampleRate);
            const auto expected2 = chainResponse (chainB, f, sampleRate);
            EXPECT_LT (std::abs (responseAt (h.out1, f, sampleRate) - expected1), 1e-5) << f << " Hz, channel " << channel;
            EXPECT_LT (std::abs (responseAt (h.out2, f, sampleRate) - expected2), 1e-5) << f << " Hz, channel " << channel;
        }
    }
}

TEST (HilbertAllpassNetwork, OutputsStayAQuarterCycleApartAtUnitGainAcrossTheBand)
{
    const double sampleRate = 44100.0;
    HilbertAllpassNetwork network;
    network.build();
    const auto h = impulseResponses (network, 0, 1 << 15);

    double worst = 0.0;

    // Steps up by 5 % each time from 100 Hz to 15 kHz, about a hundred frequencies in all.
    for (double f = 100.0; f <= 15000.0; f *= 1.05)
    {
        const auto r1 = responseAt (h.out1, f, sampleRate);
        const auto r2 = responseAt (h.out2, f, sampleRate);
        EXPECT_NEAR (std::abs (r1), 1.0, 1e-5) << f << " Hz";
        EXPECT_NEAR (std::abs (r2), 1.0, 1e-5) << f << " Hz";

        // out1 lags out2.
        const auto difference = phaseDegrees (r1 / r2);
        // A difference of exactly -90 gives 0 here; worst keeps the largest deviation from it.
        worst = std::max (worst, std::abs (difference + 90.0));
    }

    // The design is equiripple: the difference swings about 0.7 degrees either
    // side of 90 from below 100 Hz to above 15 kHz.
    EXPECT_LT (worst, 0.71);

    // Outside the design band the quadrature falls apart: a check that the
    // measurement can see a wrong phase at all.
    const auto low = phaseDegrees (responseAt (h.out1, 10.0, sampleRate) / responseAt (h.out2, 10.0, sampleRate));
    EXPECT_GT (std::abs (low + 90.0), 5.0);
}

TEST (HilbertAllpassNetwork, ResetSilencesEverything)
{
    HilbertAllpassNetwork network;
    network.build();

    float out1[2] {}, out2[2] {};
    for (int n = 0; n < 20; ++n)
        network.process (1.0f, -0.5f, out1, out2);

    network.reset();
    network.process (0.0f, 0.0f, out1, out2);

    // All four outputs are exactly zero, delayed out1 included, so reset clears every section and
    // the delay as well.
    for (const auto out : { out1[0], out1[1], out2[0], out2[1] })
        EXPECT_EQ (out, 0.0f);
}
