#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_dsp/juce_dsp.h>

#include "core/VorelParameterBool.h"
#include "core/VorelParameterChoice.h"
#include "core/VorelParameterFloat.h"
#include "core/RampedValue.h"
#include "core/VorelProcessor.h"
#include "engine/ChainTestSeam.h"
#include "engine/ProcessorState.h"
#include "engine/HostTiming.h"
#include "engine/PulseSequencer.h"
#include "engine/dsp/BiquadFilter.h"
#include "engine/dsp/BiquadLanes.h"
#include "engine/dsp/DiodeStage.h"
#include "engine/dsp/DryDelayLine.h"
#include "engine/dsp/EnvelopeFollower.h"
#include "engine/dsp/HilbertAllpassNetwork.h"
#include "engine/dsp/SmoothedLfo.h"
#include "engine/dsp/StateVariableFilter.h"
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
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    // Everything derived from parameter values that the chain does not work out
    // per sample; runs at the start of the block after any parameter change.
    void updateParameters();

    // Sizes the two-channel work and dry buffers for a block size.
    void prepareWorkBuffers (int numSamples);

    // The whole effect on channels 0 and 1 of a two-channel buffer, numSamples
    // at most the prepared block size.
    void processChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    juce::AudioProcessorEditor* createEditor() override;

    // The current preset's name, or the built-in default name when there is none.
    const juce::String getProgramName (int index) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // State, presets and clipboard: see ProcessorState.
    std::unique_ptr<juce::XmlElement> createStateXml() const { return state.createStateXml(); }
    void applyStateXml (const juce::XmlElement* xml, bool fromPresetFile) { state.applyStateXml (xml, fromPresetFile); }
    bool loadPresetFile (const juce::String& path) { return state.loadPresetFile (path); }
    juce::String savePresetFile (const juce::String& path) const { return state.savePresetFile (path); }
    void loadInitPreset() { state.loadInitPreset(); }
    void copyStateToClipboard() const { state.copyStateToClipboard(); }
    bool pasteStateFromClipboard() { return state.pasteStateFromClipboard(); }

    // The process-wide image store: every live instance shares one; the first
    // instance to find none builds it.
    static std::shared_ptr<SharedData> acquireSharedData();

    // Reads the mouse-button swap, the accelerated-drawing flag, the editor zoom,
    // brightness and contrast from the settings files, and asks for re-tinted
    // shared pictures when brightness or contrast is not zero (every reader of
    // the pictures waits for them; this does not).
    void loadAppearanceSettings();

    // Writes the zoom, brightness and contrast to the product settings file;
    // true when the file was written.
    bool saveUiSettings();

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


    // The two increments are read by the editor to show the shift frequency, so
    // they are atomics; the chain keeps working copies for the block and stores
    // them back once at its end.
    std::atomic<double> phaseIncrementBase { 1.0 };
    double jitterPhase = 0.0;
    double jitterIncrement = 1.0;
    double jitterDepth = 0.0;
    double shifterPhase = 0.0;
    std::atomic<double> shifterIncrement { 1.0 };
    HilbertAllpassNetwork jitterHilbert;
    HilbertAllpassNetwork shifterHilbert;

    // Written by the audio thread at the end of each block, read by the editor's poll.
    std::atomic<float> modulatedJitterFreq { 0.5f };
    std::atomic<float> modulatedShifterHz { 0.5f };
    std::atomic<float> modulatedHarmonic2nd { 0.5f };
    std::atomic<float> modulatedHarmonic3rd { 0.5f };
    std::atomic<float> modulatedFeedback { 0.5f };
    std::atomic<float> modulatedNoise { 0.5f };

    DiodeStage diode;
    // Fixed high shelves of the two harmonic paths, one lane per path and
    // channel: 2nd left, 2nd right, 3rd left, 3rd right.
    BiquadLanes harmonicPreShelves, harmonicPostShelvesA, harmonicPostShelvesB;
    // The paths' output gains, in the same lanes.
    BiquadLanes::Lanes harmonicGains = BiquadLanes::pairs (0.9179098f, 0.9161361f);

    // Room for a block at the highest oversampling while it goes through the
    // stages one after the other: the four harmonic lanes, then the per-sample
    // weights, the 3rd's polarity and the drift.
    enum StageScratchChannel { weight2Lane = BiquadLanes::numLanes, weight3Lane, polarityLane, driftLane, numStageScratchChannels };
    static constexpr int maxOversamplingFactor = 4;
    juce::AudioBuffer<float> stageScratch;
    // Samples between two updates of the diode's drifting temperature while the
    // block goes stage by stage.
    static constexpr int driftInterval = 8;

    // Flipped by the editor, read by the audio thread once per block.
    std::atomic<bool> diodeTemperatureDrift { true };
    SmoothedLfo driftLfo;

    BiquadFilter feedbackLowPass;
    float feedbackMemory[2] {};

    static constexpr float plainNoiseScale = 4.656613e-10f; // 2^-31
    float noiseScale = plainNoiseScale;
    std::uint32_t noiseState[2] { 0x67452301u, 0xefcdab89u };

    StateVariableFilter selectorHighPass;
    StateVariableFilter selectorLowPass;

    PulseSequencer pulseSequencer;

    SmoothedLfo easterEggLfo;
    SmoothedLfo tripLfo;

    // The sequencer's step switches, 1 = on; written by the editor and the state,
    // read by the audio thread. They live in the sequencer, as atomics.
    static constexpr int numSequencerSteps = 8;
    std::atomic<int> (&sequencerSteps)[numSequencerSteps] = pulseSequencer.sequencerSteps;

    // Hand-over from the state functions, which run on the host's or the message
    // thread beside the audio thread, to the audio thread, which alone touches the
    // DSP objects and the preset fade. consumeStateRequests, at the start of every
    // block (after a re-preparation for "Oversampling"), carries them out; prepareToPlay drops them, as it clears the states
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
    DryDelayLine dryDelay;
    // Read by the editor for its menu ticks.
    std::atomic<int> oversamplingIndex { 0 };
    int oversamplingFactor = 1;
    std::atomic<bool> oversamplingChanged { false };

    EnvelopeFollower meterFollower;
    EnvelopeFollower noiseFollower;

    // Set by the reference tests only; see ChainTestSeam.
    ChainTestSeam testSeam;

    vorel::PluginNotifications notifications;

    // The look-and-feel the editor uses, built on first use. Only the message
    // thread, or a thread holding its lock, may ask for it: building a
    // look-and-feel writes a process-wide font hook, and hosts build processors
    // on several threads at once.
    vorel::VorelLookAndFeel& getLookAndFeel();

    std::shared_ptr<SharedData> sharedData;

    ProcessorState state { *this };

private:
    void consumeStateRequests() noexcept;
    static BusesProperties makeBusesProperties();
    void createOversamplers();
    void createParameters();
    void initialiseChain();

    // What prepareToPlay does once the buffers and oversamplers are allocated:
    // the audio thread runs it alone after an "Oversampling" change.
    void prepareProcessing() noexcept;
    // Clears the filter, Hilbert, feedback and oscillator states (what reset does
    // for the host, without marking the next block as a first one).
    void clearChainStates() noexcept;
    // Nothing has played since the host prepared or reset the processor, so
    // neither the bypass crossfade nor the dry delay's glide has a sound to start
    // from: both start where the first block asks them to be. (The parameters'
    // glides were settled by the preparation itself.)
    void settleForFirstBlock (int latency) noexcept;
    int oversamplerLatency() const noexcept;
    void syncToHost (const HostTiming& timing) noexcept;
    void processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost);
    // Applies "Bypass" and the host's own bypass together.
    void applyBypassState();
    void routeAndProcess (juce::AudioBuffer<float>& buffer, int numInputs, int numOutputs) noexcept;
    void processStages (float* left, float* right, int numSamples) noexcept;
    void processHarmonicsStageByStage (float* left, float* right, int numSamples, bool drift) noexcept;
    void passDelayedDry (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void runChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // Whether the host reports playing in the current block; "SYNC" clicks need it.
    bool hostIsPlaying = false;

    // Whether the host's own bypass is on: it calls processBlockBypassed instead
    // of processBlock while it is. Touched only by the audio thread (and read by
    // a preparation, while no block runs).
    bool hostBypassed = false;

    // Set by prepareToPlay and reset, which the host calls while no block runs;
    // the next block, which knows the host's bypass and the latest "Bypass",
    // settles on them and clears it.
    bool settleOnNextBlock = true;

    std::unique_ptr<vorel::VorelLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaProcessor)
};
