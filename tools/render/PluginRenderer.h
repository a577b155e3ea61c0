#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 module the way a host does and runs audio through it.
class PluginRenderer
{
public:
    // Returns an empty error on success. The plug-in runs with as many input and
    // output channels as the audio has when it takes that layout, otherwise in
    // stereo; getNumChannels then says which.
    juce::String load (const juce::File& bundle, double sampleRate, int blockSize, int numChannels);

    // Processes the first getNumChannels() channels of the buffer in place, in
    // blocks of the prepared size.
    void process (juce::AudioBuffer<float>& audio);

    juce::AudioPluginInstance& getInstance() { return *instance; }
    int getNumChannels() const noexcept { return numChannels; }

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int preparedBlockSize = 0;
    int numChannels = 0;
};
