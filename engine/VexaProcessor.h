#pragma once

#include <atomic>
#include <memory>

#include <juce_dsp/juce_dsp.h>

#include "core/RampedValue.h"
#include "core/VorelParameterBool.h"
#include "core/VorelParameterChoice.h"
#include "core/VorelParameterFloat.h"
#include "core/VorelProcessor.h"
#include "engine/ProcessorState.h"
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

    // State, presets and clipboard: see ProcessorState.
    std::unique_ptr<juce::XmlElement> createStateXml() const { return state.createStateXml(); }
    void applyStateXml (const juce::XmlElement* xml, bool fromPresetFile) { state.applyStateXml (xml, fromPresetFile); }
    void loadPresetFile (const juce::String& path) { state.loadPresetFile (path); }
    juce::String savePresetFile (const juce::String& path) const { return state.savePresetFile (path); }
    void loadInitPreset() { state.loadInitPreset(); }
    void copyStateToClipboard() const { state.copyStateToClipboard(); }
    void pasteStateFromClipboard() { state.pasteStateFromClipboard(); }

    // The process-wide image store: every live instance shares one; the first
    // instance to find none builds it.
    static std::shared_ptr<SharedData> acquireSharedData();

    // The change callback of every parameter, on whatever thread sets a value:
    // it only raises the flags the audio thread consumes at its next block.
    void onParameterChanged (const juce::String& name, float value) noexcept;

    // The 47 parameters in host order; addParameter owns them.
    vorel::VorelParameterFloat* jitterDeg = nullptr;
    vorel::VorelParameterFloat* jitterFreq = nullptr;
    vorel::VorelParameterBool* jitter = nullptr;
    vorel::VorelParameterFloat* freqShifterHz = nullptr;
    vorel::VorelParameterBool* freqShifterDirection = nullptr;
    vorel::VorelParameterBool* freqShifter = nullptr;
    vorel::VorelParameterFloat* freqShifterLeakage = nullptr;
    vorel::VorelParameterFloat* harmonic2nd = nullptr;
    vorel::VorelParameterBool* harmonic2ndBypass = nullptr;
    vorel::VorelParameterFloat* harmonic3rd = nullptr;
    vorel::VorelParameterBool* harmonic3rdPhase = nullptr;
    vorel::VorelParameterBool* harmonic3rdBypass = nullptr;
    vorel::VorelParameterChoice* lineSelector = nullptr;
    vorel::VorelParameterFloat* lineSelectorWidth = nullptr;
    vorel::VorelParameterFloat* lineSelectorHpQ = nullptr;
    vorel::VorelParameterFloat* lineSelectorLpQ = nullptr;
    vorel::VorelParameterFloat* feedback = nullptr;
    vorel::VorelParameterFloat* feedbackLp = nullptr;
    vorel::VorelParameterBool* outputLimiter = nullptr;
    vorel::VorelParameterBool* sequencerEnable = nullptr;
    vorel::VorelParameterBool* sequencerSync = nullptr;
    vorel::VorelParameterFloat* sequencerRate = nullptr;
    vorel::VorelParameterFloat* sequencerVolume = nullptr;
    vorel::VorelParameterChoice* sequencerLength = nullptr;
    vorel::VorelParameterBool* sequencerTrigger = nullptr;
    vorel::VorelParameterFloat* noise = nullptr;
    vorel::VorelParameterBool* noiseEnv = nullptr;
    vorel::VorelParameterFloat* input = nullptr;
    vorel::VorelParameterFloat* output = nullptr;
    vorel::VorelParameterFloat* mix = nullptr;
    vorel::VorelParameterBool* phaseHit = nullptr;
    vorel::VorelParameterBool* ampHit = nullptr;
    vorel::VorelParameterBool* dropOut = nullptr;
    vorel::VorelParameterBool* easterEgg = nullptr;
    vorel::VorelParameterChoice* tripWave = nullptr;
    vorel::VorelParameterFloat* tripPhase = nullptr;
    vorel::VorelParameterFloat* tripSpeed = nullptr;
    vorel::VorelParameterFloat* tripJitterFreq = nullptr;
    vorel::VorelParameterFloat* tripFreqShifter = nullptr;
    vorel::VorelParameterFloat* tripHarmonic2nd = nullptr;
    vorel::VorelParameterFloat* tripHarmonic3rd = nullptr;
    vorel::VorelParameterFloat* tripFeedback = nullptr;
    vorel::VorelParameterFloat* tripNoise = nullptr;
    vorel::VorelParameterBool* tripSync = nullptr;
    vorel::VorelParameterBool* tripEnable = nullptr;
    vorel::VorelParameterBool* bypass = nullptr;
    vorel::VorelParameterChoice* oversampling = nullptr;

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

    // The sequencer's step switches, 1 = on; written by the editor and the state,
    // read by the audio thread.
    static constexpr int numSequencerSteps = 8;
    int sequencerSteps[numSequencerSteps] {};

    // Hand-over from the state functions, which run on the host's or the message
    // thread beside the audio thread, to the audio thread, which alone touches the
    // DSP objects and the preset fade. consumeStateRequests, at the start of every
    // block, carries them out; prepareToPlay drops them, as it clears the states
    // and settles the fade itself.
    //  - presetFadeRequest: holdPresetFade while a state is being applied (the
    //    input is silenced and stays silent), then startPresetFade once it is
    //    complete (the fade jumps to 0 and ramps back to 1 over its length).
    //  - dspResetRequested: clear the filter, diode and feedback states, as
    //    releaseResources does.
    enum PresetFadeRequest { noPresetFadeRequest, holdPresetFade, startPresetFade };
    RampedValue presetFade;
    std::atomic<int> presetFadeRequest { noPresetFadeRequest };
    std::atomic<bool> dspResetRequested { false };

    // Index 0 passes through; 1 and 2 hold one and two 2x stages.
    juce::OwnedArray<juce::dsp::Oversampling<float>> oversamplers;
    int oversamplingIndex = 0;
    int oversamplingFactor = 1;
    std::atomic<bool> oversamplingChanged { false };

    vorel::PluginNotifications notifications;
    std::unique_ptr<vorel::VorelLookAndFeel> lookAndFeel;
    std::shared_ptr<SharedData> sharedData;

    ProcessorState state { *this };

private:
    void consumeStateRequests() noexcept;
    static BusesProperties makeBusesProperties();
    void createOversamplers();
    void createParameters();
    void processStereo (juce::AudioBuffer<float>& stereo, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaProcessor)
};
