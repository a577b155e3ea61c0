#pragma once

#include <atomic>
#include <memory>

#include <juce_dsp/juce_dsp.h>

#include "core/VorelProcessor.h"
#include "ui/PluginNotifications.h"
#include "ui/SharedData.h"
#include "ui/VorelLookAndFeel.h"

// The product's processor: created by every format wrapper through
// createPluginFilter, fed with audio, asked for its state and for an editor.
class VexaProcessor : public VorelProcessor
{
public:
    VexaProcessor();
    ~VexaProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The process-wide image store: every live instance shares one; the first
    // instance to find none builds it.
    static std::shared_ptr<SharedData> acquireSharedData();

    double phaseIncrementBase = 1.0;
    double jitterPhase = 0.0;
    double jitterIncrement = 1.0;
    double jitterDepth = 0.0;
    double shifterPhase = 0.0;
    double shifterIncrement = 1.0;

    // Written by the audio thread, read by the editor's poll.
    std::atomic<float> modulatedJitterFreq { 0.5f };
    std::atomic<float> modulatedShifterHz { 0.5f };
    std::atomic<float> modulatedHarmonic2nd { 0.5f };
    std::atomic<float> modulatedHarmonic3rd { 0.5f };
    std::atomic<float> modulatedFeedback { 0.5f };
    std::atomic<float> modulatedNoise { 0.5f };

    bool diodeTemperatureDrift = true;

    // Index 0 passes through; 1 and 2 hold one and two 2x stages.
    juce::OwnedArray<juce::dsp::Oversampling<float>> oversamplers;
    int oversamplingIndex = 0;
    int oversamplingFactor = 1;
    std::atomic<bool> oversamplingChanged { false };

    vorel::PluginNotifications notifications;
    std::unique_ptr<vorel::VorelLookAndFeel> lookAndFeel;
    std::shared_ptr<SharedData> sharedData;

private:
    static BusesProperties makeBusesProperties();
    void createOversamplers();
    void processStereo (juce::AudioBuffer<float>& stereo, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaProcessor)
};
