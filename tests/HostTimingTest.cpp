/*
 * Checks that HostTiming turns a play head's position into tempo, signature and position values,
 * and that any value missing or out of range is replaced by its default: 120 BPM, 4/4, position 0,
 * no time in seconds. It also checks the rates derived from those values, meaning bar length, trip
 * rate and sequencer step rate. It checks the table that maps a stored sync parameter value to a
 * note length in bars, and LineSelectorTable's cutoffs across the width. positionWith builds a
 * PositionInfo field by field, so each case can fill any field with NaN, infinity or huge numbers.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/HostTiming.h"
#include "engine/LineSelectorTable.h"

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Every field goes through an Optional, so a case can mark a value as present but nonsensical.
// That is a different case from a value the host leaves out, and fromPosition must tell the two
// apart.
juce::AudioPlayHead::PositionInfo positionWith (juce::Optional<double> bpm,
                                                juce::Optional<juce::AudioPlayHead::TimeSignature> signature,
                                                juce::Optional<double> ppq,
                                                juce::Optional<double> seconds,
                                                bool playing)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (bpm);
    info.setTimeSignature (signature);
    info.setPpqPosition (ppq);
    info.setTimeInSeconds (seconds);
    info.setIsPlaying (playing);
    return info;
}

// Gives the second way a host can offer nothing: a play head exists but getPosition returns an
// empty Optional. fromPlayHead must treat it exactly like a null play head.
struct NoPositionPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};
} // namespace

TEST (HostTiming, MissingPlayHeadOrPositionGivesTheDefaults)
{
    NoPositionPlayHead noPosition;

    for (auto timing : { HostTiming::fromPlayHead (nullptr), HostTiming::fromPlayHead (&noPosition) })
    {
        EXPECT_EQ (timing.bpm, 120.0);
        EXPECT_EQ (timing.numerator, 4);
        EXPECT_EQ (timing.denominator, 4);
        EXPECT_EQ (timing.ppqPosition, 0.0);
        EXPECT_FALSE (timing.isPlaying);
        EXPECT_FALSE (timing.hasTimeInSeconds);
        // Four beats of 0.5 s each at the default 120 BPM.
        EXPECT_DOUBLE_EQ (timing.barSeconds(), 2.0);
    }
}

TEST (HostTiming, NonsenseFromTheHostFallsBackToTheDefaults)
{
    using Sig = juce::AudioPlayHead::TimeSignature;

    struct Case
    {
        const char* what;
        juce::Optional<double> bpm;
        Sig signature;
        juce::Optional<double> ppq;
        juce::Optional<double> seconds;
        double expectedBpm;
        int expectedNumerator, expectedDenominator;
        double expectedPpq;
        bool expectSeconds;
    };

    // The expected columns show what each fallback resets. A bad tempo resets only bpm. A bad
    // numerator or denominator resets both to 4/4. A non-finite or absurd position drops ppq to 0
    // and clears hasTimeInSeconds, while a far but plausible 1e9 is kept.
    const Case cases[] = {
        { "all sane",           140.0, Sig { 7, 8 }, 3.5,  1.25, 140.0, 7, 8, 3.5, true },
        { "tempo zero",         0.0,   Sig { 3, 4 }, 1.0,  0.0,  120.0, 3, 4, 1.0, true },
        { "tempo negative",     -90.0, Sig { 4, 4 }, 1.0,  0.0,  120.0, 4, 4, 1.0, true },
        { "tempo NaN",          notANumber,   Sig { 4, 4 }, 1.0,  0.0,  120.0, 4, 4, 1.0, true },
        { "tempo infinite",     infinity,   Sig { 4, 4 }, 1.0,  0.0,  120.0, 4, 4, 1.0, true },
        { "tempo absurd",       1e300, Sig { 4, 4 }, 1.0,  0.0,  120.0, 4, 4, 1.0, true },
        { "numerator zero",     90.0,  Sig { 0, 4 }, 1.0,  0.0,  90.0,  4, 4, 1.0, true },
        { "denominator zero",   90.0,  Sig { 3, 0 }, 1.0,  0.0,  90.0,  4, 4, 1.0, true },
        { "signature negative", 90.0,  Sig { -3, 4 }, 1.0, 0.0,  90.0,  4, 4, 1.0, true },
        { "position NaN",       90.0,  Sig { 4, 4 }, notANumber,  notANumber,  90.0,  4, 4, 0.0, false },
        { "position infinite",  90.0,  Sig { 4, 4 }, -infinity, infinity,  90.0,  4, 4, 0.0, false },
        { "position absurd",    90.0,  Sig { 4, 4 }, -1e300, 1e300,  90.0,  4, 4, 0.0, false },
        { "position far",       90.0,  Sig { 4, 4 }, 1e9, -1e9,  90.0,  4, 4, 1e9, true },
    };

    for (const auto& c : cases)
    {
        const auto timing = HostTiming::fromPosition (positionWith (c.bpm, c.signature, c.ppq, c.seconds, true));
        EXPECT_EQ (timing.bpm, c.expectedBpm) << c.what;
        EXPECT_EQ (timing.numerator, c.expectedNumerator) << c.what;
        EXPECT_EQ (timing.denominator, c.expectedDenominator) << c.what;
        EXPECT_EQ (timing.ppqPosition, c.expectedPpq) << c.what;
        EXPECT_EQ (timing.hasTimeInSeconds, c.expectSeconds) << c.what;
        EXPECT_TRUE (timing.isPlaying) << c.what;
        // Whatever the host sent, the derived values must come out finite and positive.
        EXPECT_TRUE (std::isfinite (timing.barSeconds()) && timing.barSeconds() > 0.0) << c.what;
        EXPECT_TRUE (std::isfinite (timing.tripRateHz (0.5f))) << c.what;
    }
}

TEST (HostTiming, SyncedRatesFollowTempoSignatureAndNoteLength)
{
    HostTiming timing; // 120 BPM, 4/4: a bar lasts 2 s

    // "Trip Speed" 0.5 is index 12 (1/3 bar): 1 / (2 s x 1/3) = 1.5 Hz.
    EXPECT_DOUBLE_EQ (timing.tripRateHz (0.5f), 1.5);
    // 1/8 bar per step: 1 / (0.125 x 2 s) = 4 steps per second.
    EXPECT_FLOAT_EQ (timing.sequencerStepRate (HostTiming::barsForSyncValue (0.66f)), 4.0f);

    timing.bpm = 90.0;
    timing.numerator = 6;
    timing.denominator = 8; // a bar of three quarter notes at 90 BPM: 2 s
    EXPECT_DOUBLE_EQ (timing.barSeconds(), 2.0);
    // 7/25 = 0.28 lands on index 7, which is one bar.
    EXPECT_DOUBLE_EQ (timing.tripRateHz (7.0f / 25.0f), 0.5); // one bar per cycle
}

TEST (HostTiming, EverySyncPositionPlaysItsOwnNoteLength)
{
    const double bars[] = { 64, 32, 16, 8, 4, 3, 2, 1, 3.0 / 4, 2.0 / 3, 1.0 / 2, 3.0 / 8, 1.0 / 3,
                            1.0 / 4, 3.0 / 16, 1.0 / 6, 1.0 / 8, 3.0 / 32, 1.0 / 12, 1.0 / 16, 3.0 / 64,
                            1.0 / 24, 1.0 / 32, 3.0 / 128, 1.0 / 48, 1.0 / 64 };

    for (int i = 0; i < 26; ++i)
    {
        // The stored position of a typed note length, computed the way a float parameter holds it.
        const auto stored = static_cast<float> (i) * 0.04f;
        // The float product need not equal i/25 exactly, yet index i must still come back.
        EXPECT_DOUBLE_EQ (HostTiming::barsForSyncValue (stored), bars[i]) << "index " << i;
    }

    // Between two positions the longer note of the lower index plays.
    EXPECT_DOUBLE_EQ (HostTiming::barsForSyncValue (0.5f), 1.0 / 3.0);
    // 0.999 x 25 = 24.975, which falls back to index 24, 1/48 bar.
    EXPECT_DOUBLE_EQ (HostTiming::barsForSyncValue (0.999f), 1.0 / 48.0);

    // Out of range or NaN, the value plays 1/8 bar, the same length as index 16.
    for (auto outside : { -0.1f, 1.1f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_DOUBLE_EQ (HostTiming::barsForSyncValue (outside), 1.0 / 8.0) << outside;
}

TEST (LineSelectorTable, CutoffsInterpolateAcrossTheWidth)
{
    struct Case
    {
        int index;
        float width;
        float highPass, lowPass;
    };

    const Case cases[] = {
        { 0, 0.3f, 20.0f, 20000.0f },     // OUT: the whole band
        { 1, 0.0f, 150.0f, 19959.0f },
        { 1, 1.0f, 450.0f, 16059.0f },
        { 2, 0.25f, 571.5f, 14880.5f },
        { 3, 0.5f, 1331.0f, 10942.5f },
        { 4, 1.0f, 3329.0f, 6040.0f },
        { 9, 0.0f, 1792.0f, 9768.0f },    // beyond D holds D
    };

    for (const auto& c : cases)
    {
        // Index 0 passes the whole band at any width. For index 1 the high-pass runs from 150 Hz
        // at width 0 to 450 Hz at width 1, and the low-pass from 19959 Hz down to 16059 Hz.
        const auto cutoffs = LineSelectorTable::cutoffsFor (c.index, c.width);
        EXPECT_FLOAT_EQ (cutoffs.highPassHz, c.highPass) << "index " << c.index << " width " << c.width;
        EXPECT_FLOAT_EQ (cutoffs.lowPassHz, c.lowPass) << "index " << c.index << " width " << c.width;
    }
}
