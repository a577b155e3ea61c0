#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/BypassCrossfade.h"
#include "core/SettingsStore.h"

// The framework's processor base: the answers every product gives the same way,
// the state shared by the processor, the state functions and the editor, and the
// 20 ms bypass crossfade run at the end of every processed block.
//
// juce::AudioProcessor is a virtual base, so the most-derived class constructs it
// (with its bus properties); this class never does.
class VorelProcessor : public virtual juce::AudioProcessor
{
public:
    VorelProcessor();
    ~VorelProcessor() override;

    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }

    // One program, which program changes leave alone. Hosts list it by name (an
    // empty one shows as a blank entry, and some hosts refuse it), so it carries
    // the name of the current preset.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    // A preset's name as a host shows it: the last part of its path (either
    // separator), without the extension.
    static juce::String presetDisplayName (const juce::String& presetPath);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Applies a bypass state: starts the fade into or out of bypass.
    virtual void setBypassed (bool shouldBeBypassed);

    // The end-of-chain crossfade between the processed block and the dry copy.
    // Once the fade into bypass has finished it outputs the dry copy and sets
    // fullyBypassed, after which the chain is skipped altogether.
    void applyBypassCrossfade (juce::AudioBuffer<float>& processed, juce::AudioBuffer<float>& dry, int numSamples) noexcept;

    // Puts the crossfade where the bypass state last applied leads, with no fade
    // left to run: fully bypassed when bypassed, processing when not. For the
    // first block after a preparation or a reset, when nothing has played that a
    // fade could start from.
    void settleBypass() noexcept;

    BypassCrossfade crossfade;
    bool bypassed = false;
    bool fullyBypassed = false;

    double uiScale = 1.0;
    float brightness = 0.0f;
    float contrast = 0.0f;

    // The preset name and the lock list are written on the message thread (the
    // editor, preset loading) and by a restored host state, and read when the host
    // saves its state, which it may do on a thread of its own: they only ever pass
    // as copies, under a lock.
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    juce::StringArray getParameterLockNames() const;
    juce::String getParameterLockText() const;
    bool isParameterLocked (const juce::String& parameterName) const;

    // Each sets the names and their joined text together and returns the list's
    // new generation, which counts every change, so an open editor can tell that
    // a list it did not write (a restored state) has arrived.
    int setParameterLockNames (const juce::StringArray& names);
    int setParameterLockText (const juce::String& text);
    int getParameterLockGeneration() const noexcept { return parameterLockGeneration.load(); }

    double currentSampleRate = 44100.0;
    int currentBlockSize = 256;
    juce::AudioBuffer<float> workBuffer;
    juce::AudioBuffer<float> dryBuffer;

    std::atomic<bool> parametersChanged { false };

    int uiRefreshIntervalMs = 55;
    bool swapMouseButtons = false;
    bool openGLEnabled = false;

    SettingsStore settingsStore;
    juce::Random random { 1 };

private:
    mutable juce::CriticalSection textLock;
    juce::String presetName;
    juce::StringArray parameterLockNames;
    juce::String parameterLockText;
    std::atomic<int> parameterLockGeneration { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelProcessor)
};
