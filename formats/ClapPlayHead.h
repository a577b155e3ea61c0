#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "formats/clap/ClapAbi.h"

// The host's CLAP transport, seen by the processor as a JUCE play head: the
// tempo and position that the synced LFO and sequencer follow. The position is
// that of the first sample of the part of the block being processed.
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    ClapPlayHead() = default;

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    // A block's transport, or none when the host gives none (free running).
    void setTransport (const clap_event_transport_t* transport) noexcept;

    // Where, within the block, the part being processed starts.
    void setOffset (int samplesIntoBlock) noexcept { offset = samplesIntoBlock; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    clap_event_transport_t current {};
    bool hasTransport = false;
    double sampleRate = 44100.0;
    int offset = 0;
};
