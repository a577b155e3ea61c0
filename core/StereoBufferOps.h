#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Adds the first numSamples of channels 0 and 1 of source into destination.
// Both buffers must hold at least two channels.
inline void addStereo (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source, int numSamples) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::add (destination.getWritePointer (ch), source.getReadPointer (ch), numSamples);

    destination.setNotClear();
    source.setNotClear();
}
