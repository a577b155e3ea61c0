/*
 * Turns a block's CLAP transport into JUCE play-head positions. setTransport copies the host's
 * struct, so the host's pointer need not outlive the call. getPosition builds a PositionInfo from
 * that copy and fills only the fields whose flags are set. Beat and second positions are moved
 * forward by the offset given through setOffset, converted with the sample rate, so each sub-block
 * reports the time of its own first sample.
 */
#include "formats/ClapPlayHead.h"

#include <cmath>

void ClapPlayHead::setTransport (const clap_event_transport_t* transport) noexcept
{
    // A null transport clears the flag but leaves the last copy in place; getPosition then ignores
    // it.
    hasTransport = transport != nullptr;

    if (hasTransport)
        current = *transport;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    // An empty result means free running.
    if (! hasTransport)
        return {};

    // CLAP beat and second times are integers scaled by 2^31, e.g. a song_pos_beats of 2^32 is
    // beat 2.0.
    const auto beatFactor = static_cast<double> (CLAP_BEATTIME_FACTOR);
    const auto secondFactor = static_cast<double> (CLAP_SECTIME_FACTOR);
    const auto flags = current.flags;
    // A sample rate of zero or less gives no shift instead of a division by zero.
    const auto secondsIntoBlock = sampleRate > 0.0 ? offset / sampleRate : 0.0;

    PositionInfo info;
    info.setIsPlaying ((flags & CLAP_TRANSPORT_IS_PLAYING) != 0);
    info.setIsRecording ((flags & CLAP_TRANSPORT_IS_RECORDING) != 0);
    info.setIsLooping ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0);

    if ((flags & CLAP_TRANSPORT_HAS_TEMPO) != 0)
        info.setBpm (current.tempo);

    if ((flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) != 0)
        info.setTimeSignature (TimeSignature { current.tsig_num, current.tsig_denom });

    if ((flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) != 0)
    {
        // Without a tempo the beat position is not shifted. Example: at 120 bpm with offset 256 at
        // 48000 Hz, 2 beats per second times 0.00533 s adds about 0.0107 beats.
        const auto beatsPerSecond = (flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 ? current.tempo / 60.0 : 0.0;
        info.setPpqPosition (static_cast<double> (current.song_pos_beats) / beatFactor + secondsIntoBlock * beatsPerSecond);
        // The bar start is not shifted by the offset.
        info.setPpqPositionOfLastBarStart (static_cast<double> (current.bar_start) / beatFactor);
        info.setBarCount (current.bar_number);

        if ((flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE) != 0)
            info.setLoopPoints (LoopPoints { static_cast<double> (current.loop_start_beats) / beatFactor,
                                             static_cast<double> (current.loop_end_beats) / beatFactor });
    }

    if ((flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE) != 0)
    {
        const auto seconds = static_cast<double> (current.song_pos_seconds) / secondFactor + secondsIntoBlock;
        info.setTimeInSeconds (seconds);
        // Samples come from the shifted seconds, e.g. 1.5 s at 48000 Hz gives 72000.
        info.setTimeInSamples (static_cast<juce::int64> (std::llround (seconds * sampleRate)));
    }

    return info;
}
