#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 module the way a host does and runs audio through it.
class PluginRenderer
{
public:
    // Returns an empty error on success. The plug-in runs with as many input and
    // output channels as the audio has when it takes that layout, otherwise in
    // stereo; getNumChannels then says which. It is not prepared yet, so that
    // its parameters can be set first.
    juce::String load (const juce::File& bundle, double sampleRate, int blockSize, int numChannels);

    // Prepares the plug-in for the rate and block size it was loaded with. A host
    // restores a saved project's settings before this, and preparing settles
    // every parameter's glide at its value, so the first sample is already what
    // the settings ask for and the latency is the one they give.
    void prepare();

    // Processes the first getNumChannels() channels of the buffer in place, in
    // blocks of the prepared size.
    void process (juce::AudioBuffer<float>& audio);

    juce::AudioPluginInstance& getInstance() { return *instance; }
    int getNumChannels() const noexcept { return numChannels; }

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double rate = 0.0;
    int preparedBlockSize = 0;
    int numChannels = 0;
};
