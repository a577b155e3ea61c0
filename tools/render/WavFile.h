#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What the render tool reads and writes: the samples with the format the output
// keeps.
struct RenderAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
    int bitsPerSample = 24;
    int channelsInFile = 2; // of which samples holds the first two at most
};

// The render tool's WAV files.
class WavFile
{
public:
    // Reads a WAV file whole, of its channels the first two. A file cut short of
    // what its header says is read as long as it is, and one whose header says it
    // holds nothing followed by audio (as a recording stopped before its header was
    // finished leaves it) is read to its end; warning then says so. On false, error
    // says why.
    static bool read (const juce::File& file, RenderAudio& audio, juce::String& error, juce::String& warning);

    // Replaces the file whole, as the plug-in saves its own; empty on success,
    // otherwise why.
    static juce::String write (const juce::File& file, const RenderAudio& audio);

    // "2 channels, 24-bit, 48000 Hz, 3.00 s"
    static juce::String describe (const RenderAudio& audio);
};
