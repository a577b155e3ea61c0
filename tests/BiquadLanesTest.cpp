/*
 * Checks BiquadLanes, which filters numLanes samples in one call, against one juce::IIRFilter per
 * lane given the same coefficients. It then checks that after reset, silence in gives silence out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/dsp/BiquadLanes.h"

// Each lane gives, bit for bit, what juce::IIRFilter gives with the same
// coefficients: through a loud noisy start and a decay long enough for the
// output to be snapped to zero.
TEST (BiquadLanes, EachLaneIsExactlyTheFilterItStandsFor)
{
    // There is one coefficient set per lane, indexed by lane, so numLanes may be at most 4.
    const juce::IIRCoefficients coefficients[] = {
        juce::IIRCoefficients::makeHighShelf (48000.0, 700.0, 0.7071, 1.69f),
        juce::IIRCoefficients::makeHighShelf (96000.0, 500.0, 0.7071, 0.59f),
        juce::IIRCoefficients::makeLowPass (44100.0, 3000.0, 4.0),
        juce::IIRCoefficients::makeHighPass (48000.0, 80.0),
    };

    BiquadLanes lanes;
    juce::IIRFilter filters[BiquadLanes::numLanes];

    for (int lane = 0; lane < BiquadLanes::numLanes; ++lane)
    {
        lanes.setCoefficients (lane, coefficients[lane]);
        filters[lane].setCoefficients (coefficients[lane]);
    }

    juce::Random random (7);
    auto snapped = 0;

    for (int n = 0; n < 40000; ++n)
    {
        alignas (16) float in[BiquadLanes::numLanes];

        for (int lane = 0; lane < BiquadLanes::numLanes; ++lane)
            in[lane] = n < 2000 ? (random.nextFloat() - 0.5f) * 4.0f * static_cast<float> (lane + 1) : 0.0f;

        alignas (16) float out[BiquadLanes::numLanes];
        lanes.process (BiquadLanes::Lanes::fromRawArray (in)).copyToRawArray (out);

        for (int lane = 0; lane < BiquadLanes::numLanes; ++lane)
        {
            const auto expected = filters[lane].processSingleSampleRaw (in[lane]);
            ASSERT_EQ (out[lane], expected) << "lane " << lane << ", sample " << n;
            // Counts lane outputs that are exactly zero after the noise ends. A count of zero
            // means the decay never reached the snap to zero.
            snapped += n > 2000 && expected == 0.0f ? 1 : 0;
        }
    }

    EXPECT_GT (snapped, 0) << "the decay never reached the snap to zero";

    // After reset, a silent input must give exactly zero on every lane.
    lanes.reset();
    alignas (16) float silence[BiquadLanes::numLanes] {};
    alignas (16) float out[BiquadLanes::numLanes];
    lanes.process (BiquadLanes::Lanes::fromRawArray (silence)).copyToRawArray (out);

    for (const auto value : out)
        EXPECT_EQ (value, 0.0f);
}
