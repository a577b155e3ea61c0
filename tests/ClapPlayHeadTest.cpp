/*
 * Tests that ClapPlayHead turns a CLAP transport event into a playhead position. Without a
 * transport there is no position, and passing null takes it away again. Fixed-point beat and
 * second timelines become plain numbers, and a sample offset within a block moves the position
 * forward. Only the fields whose flags the host sets are reported. The helper builds a playing
 * transport at 120 bpm in 3/8.
 */
#include <gtest/gtest.h>

#include "formats/ClapPlayHead.h"

namespace
{
// Sets every flag the position needs, with the last bar starting at beat 8 as bar 2, so each
// getter has a value to check.
clap_event_transport_t playingAt120 (double beats, double seconds)
{
    clap_event_transport_t t {};
    t.header.size = sizeof (t);
    t.header.type = CLAP_EVENT_TRANSPORT;
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
            | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    // The cast to the fixed-point types truncates, so the test positions are chosen to convert
    // exactly.
    t.song_pos_beats = static_cast<clap_beattime> (beats * CLAP_BEATTIME_FACTOR);
    t.song_pos_seconds = static_cast<clap_sectime> (seconds * CLAP_SECTIME_FACTOR);
    t.tempo = 120.0;
    t.bar_start = static_cast<clap_beattime> (8.0 * CLAP_BEATTIME_FACTOR);
    t.bar_number = 2;
    t.tsig_num = 3;
    t.tsig_denom = 8;
    return t;
}
} // namespace

TEST (ClapPlayHead, WithoutTransportThereIsNoPosition)
{
    ClapPlayHead head;
    EXPECT_FALSE (head.getPosition().hasValue());

    const auto t = playingAt120 (0.0, 0.0);
    head.setTransport (&t);
    EXPECT_TRUE (head.getPosition().hasValue());

    // Passing null removes the transport, so the position becomes empty again.
    head.setTransport (nullptr);
    EXPECT_FALSE (head.getPosition().hasValue());
}

TEST (ClapPlayHead, ConvertsTheHostsFixedPointTimeline)
{
    ClapPlayHead head;
    head.setSampleRate (48000.0);
    const auto t = playingAt120 (9.5, 4.75);
    head.setTransport (&t);

    const auto info = *head.getPosition();
    EXPECT_TRUE (info.getIsPlaying());
    EXPECT_FALSE (info.getIsRecording());
    EXPECT_FALSE (info.getIsLooping());
    EXPECT_DOUBLE_EQ (*info.getBpm(), 120.0);
    EXPECT_DOUBLE_EQ (*info.getPpqPosition(), 9.5);
    EXPECT_DOUBLE_EQ (*info.getPpqPositionOfLastBarStart(), 8.0);
    EXPECT_EQ (*info.getBarCount(), 2);
    EXPECT_DOUBLE_EQ (*info.getTimeInSeconds(), 4.75);
    // 4.75 s at 48000 Hz is 228000 samples.
    EXPECT_EQ (*info.getTimeInSamples(), 228000);
    EXPECT_EQ (info.getTimeSignature()->numerator, 3);
    EXPECT_EQ (info.getTimeSignature()->denominator, 8);
    EXPECT_FALSE (info.getLoopPoints().hasValue());
}

TEST (ClapPlayHead, LaterSectionsOfABlockAreFurtherOn)
{
    // 24000 samples at 48 kHz and 120 bpm: half a second, one beat.
    ClapPlayHead head;
    head.setSampleRate (48000.0);
    const auto t = playingAt120 (2.0, 1.0);
    head.setTransport (&t);
    // The position moves by the offset: 2.0 + 1 beat = 3.0 ppq, 1.0 + 0.5 = 1.5 s, and 1.5 × 48000
    // = 72000 samples.
    head.setOffset (24000);

    const auto info = *head.getPosition();
    EXPECT_DOUBLE_EQ (*info.getPpqPosition(), 3.0);
    EXPECT_DOUBLE_EQ (*info.getTimeInSeconds(), 1.5);
    EXPECT_EQ (*info.getTimeInSamples(), 72000);
}

TEST (ClapPlayHead, ReportsOnlyWhatTheHostGives)
{
    ClapPlayHead head;
    head.setSampleRate (44100.0);

    // Stopped, looping, with tempo only.
    clap_event_transport_t t {};
    // No timeline or time-signature flags are set, so those fields stay empty even though the
    // zeroed struct holds values; IS_PLAYING is unset, so it reports stopped.
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_LOOP_ACTIVE | CLAP_TRANSPORT_IS_RECORDING;
    t.tempo = 90.0;
    head.setTransport (&t);

    auto info = *head.getPosition();
    EXPECT_FALSE (info.getIsPlaying());
    EXPECT_TRUE (info.getIsRecording());
    EXPECT_TRUE (info.getIsLooping());
    EXPECT_DOUBLE_EQ (*info.getBpm(), 90.0);
    EXPECT_FALSE (info.getPpqPosition().hasValue());
    EXPECT_FALSE (info.getTimeInSeconds().hasValue());
    EXPECT_FALSE (info.getTimeSignature().hasValue());

    // Loop points come with the beat timeline.
    t.flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
    // Loop bounds are also in fixed-point beats; they appear only once the beats-timeline flag is
    // set.
    t.loop_start_beats = 4 * CLAP_BEATTIME_FACTOR;
    t.loop_end_beats = 12 * CLAP_BEATTIME_FACTOR;
    head.setTransport (&t);

    info = *head.getPosition();
    ASSERT_TRUE (info.getLoopPoints().hasValue());
    EXPECT_DOUBLE_EQ (info.getLoopPoints()->ppqStart, 4.0);
    EXPECT_DOUBLE_EQ (info.getLoopPoints()->ppqEnd, 12.0);
}
