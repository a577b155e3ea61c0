#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 module the way a host does and runs audio through it.
class PluginRenderer
{
public:
    // Returns an empty error on success.
    juce::String load (const juce::File& bundle, double sampleRate, int blockSize);

    // A value that reads as a plain number from 0 to 1 is normalised; anything
    // else is handed to the plug-in as parameter text.
    juce::String setParameter (const juce::String& name, const juce::String& value);

    // Processes the whole buffer in place, in blocks of the prepared size.
    void process (juce::AudioBuffer<float>& audio);

    juce::AudioPluginInstance& getInstance() { return *instance; }

private:
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int preparedBlockSize = 0;
};
