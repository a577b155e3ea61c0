#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VexaProcessor;

// The editor the host opens: the fixed canvas, scaled by the processor's zoom.
class VexaEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int canvasWidth = 1171;
    static constexpr int canvasHeight = 487;

    explicit VexaEditor (VexaProcessor&);
    ~VexaEditor() override;

    void paint (juce::Graphics&) override;

private:
    VexaProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaEditor)
};
