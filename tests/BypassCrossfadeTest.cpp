/*
 * Tests FadeRamp, which scales each sample by its gain and then moves the gain by step, and
 * BypassCrossfade, which owns four such ramps. BypassCrossfade sets each ramp's step and direction
 * from a sample rate and a fade time in milliseconds.
 */
#include <gtest/gtest.h>

#include "core/BypassCrossfade.h"

TEST (FadeRamp, RisingRampMultipliesUntilOneThenPassesAndKeepsGrowing)
{
    FadeRamp ramp;
    ramp.direction = FadeRamp::rising;
    ramp.step = 0.25f;
    // restart sets the gain to the ramp's start, which is 0 when rising.
    ramp.restart();
    EXPECT_EQ (ramp.gain, 0.0f);

    juce::AudioBuffer<float> buffer (2, 6);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 2.0f, 6);

    ramp.process (buffer, 6);

    // Gains 0, 0.25, 0.5, 0.75 and 1 scale the 2.0 input, and the sixth sample passes unchanged.
    const float expected[] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ (buffer.getSample (ch, i), expected[i]) << "channel " << ch << " sample " << i;

    // Six samples at 0.25 take the gain to 1.5, past 1.
    EXPECT_FLOAT_EQ (ramp.gain, 1.5f); // not capped
    EXPECT_FALSE (ramp.isRunning());
}

TEST (FadeRamp, FallingRampStopsAtItsLimitAndKeepsSilencing)
{
    FadeRamp ramp;
    ramp.direction = FadeRamp::falling;
    ramp.step = 0.5f;
    ramp.restart();
    EXPECT_EQ (ramp.gain, 1.0f);

    juce::AudioBuffer<float> buffer (1, 5);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 5);

    ramp.process (buffer, 5);

    // Gains 1, 0.5 and 0 apply, and the output then stays silenced.
    const float expected[] = { 1.0f, 0.5f, 0.0f, 0.0f, 0.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), expected[i]) << "sample " << i;

    EXPECT_FALSE (ramp.isRunning());
}

TEST (FadeRamp, AdvancesWithoutChannels)
{
    FadeRamp ramp;
    ramp.direction = FadeRamp::rising;
    ramp.step = 0.1f;
    ramp.restart();

    juce::AudioBuffer<float> empty;
    ramp.process (empty, 4);

    // With no channels the gain still moves four steps: 4 × 0.1 = 0.4.
    EXPECT_NEAR (ramp.gain, 0.4f, 1e-6f);
}

TEST (BypassCrossfade, PrepareGivesOneStepPerRampAndFinishesAll)
{
    struct Case { double rate; double ms; };

    for (const auto c : { Case { 44100.0, 20.0 }, Case { 48000.0, 20.0 }, Case { 96000.0, 20.0 }, Case { 44100.0, 10.0 } })
    {
        BypassCrossfade fade;
        fade.prepare (c.rate, c.ms);

        // There is one step per sample of the fade: 20 ms at 44100 Hz is 882 samples, so the step
        // is 1/882.
        const auto expectedStep = 1.0f / ((static_cast<float> (c.ms) / 1000.0f) * static_cast<float> (c.rate));

        for (auto* ramp : { &fade.wetFadeIn, &fade.dryFadeIn, &fade.wetFadeOut, &fade.dryFadeOut })
        {
            // Exact equality, so prepare must reach this float value by the same arithmetic.
            EXPECT_EQ (ramp->step, expectedStep) << c.rate << " Hz";
            EXPECT_FALSE (ramp->isRunning());
        }

        EXPECT_EQ (fade.wetFadeIn.direction, FadeRamp::rising);
        EXPECT_EQ (fade.dryFadeIn.direction, FadeRamp::rising);
        EXPECT_EQ (fade.wetFadeOut.direction, FadeRamp::falling);
        EXPECT_EQ (fade.dryFadeOut.direction, FadeRamp::falling);
        // After prepare the fade-in ramp sits at 1 and the fade-out ramp at 0, their finished
        // ends.
        EXPECT_EQ (fade.wetFadeIn.gain, 1.0f);
        EXPECT_EQ (fade.wetFadeOut.gain, 0.0f);
    }

    BypassCrossfade twentyMs;
    twentyMs.prepare (44100.0, 20.0);
    EXPECT_FLOAT_EQ (twentyMs.wetFadeIn.step, 1.0f / 882.0f);
}
