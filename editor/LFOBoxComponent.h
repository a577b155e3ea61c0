#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/dsp/LfoOscillator.h"
#include "ui/ParameterLockMenu.h"

// The Trip section's wave box: one cycle of the Trip wave at the Trip phase.
//
// A horizontal drag sets the phase (one host gesture from press to release),
// a click opens the menu of the ten shapes, the wheel steps through them and
// any other button offers the lock menu. Shape choices and wheel steps go to
// the window as a change message, lock requests as action messages. Every
// user edit starts a 200 ms hold-off; while it runs the window's poll leaves
// the box alone. The preview comes from the box's own oscillator, so it draws
// without audio running.
class LFOBoxComponent : public juce::Component,
                        public juce::AsyncUpdater,
                        public juce::ChangeBroadcaster,
                        public juce::ActionBroadcaster,
                        public juce::Timer
{
public:
    static constexpr double previewRate = 20.0;
    static constexpr double previewSampleRate = 44100.0;
    static constexpr int previewLength = 2205;
    static constexpr int holdOffMs = 200;
    static constexpr float twoPi = 6.2831855f;
    static constexpr int numWaves = 10;

    // Lock menu item ids.
    enum LockItem
    {
        lockItem = 5,
        unlockItem = 6,
        lockAllItem = 7,
        unlockAllItem = 8
    };
    static constexpr vorel::ParameterLockMenu::ItemIds lockItemIds { lockItem, unlockItem, lockAllItem, unlockAllItem };

    LFOBoxComponent();
    ~LFOBoxComponent() override;

    // Both repaint through the asynchronous update when the value changes.
    void setWaveIndex (int newIndex);
    void setPhase (float newPhaseRadians);

    // 0 background, 1 outline, 2 wave line, 3 fill under the wave.
    void setBoxColour (int index, juce::Colour colour);

    void updatePreview();

    void buildWaveMenu();
    void handleWaveMenuResult (int result);
    void buildLockMenu();
    void handleLockMenuResult (int result);

    // Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // AsyncUpdater
    void handleAsyncUpdate() override;

    // Timer
    void timerCallback() override;

    juce::CriticalSection previewLock;
    juce::Colour backgroundColour;
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour lineColour { 0xff8a2be2 };
    juce::Colour fillColour { 0xffab67ea };
    LfoOscillator oscillator;
    juce::AudioBuffer<float> previewBuffer;
    std::atomic<int> waveIndex { 0 };
    std::atomic<float> previewGain { 1.0f };
    std::atomic<float> previewWidth { 0.5f };
    std::atomic<float> phase { 0.0f };
    float phaseAtDown = 0.0f;
    juce::PopupMenu waveMenu;
    bool nonLeftPress = false;
    bool movedSincePress = false;
    bool gestureActive = false;
    bool lockMenuEnabled = true;
    bool locked = false;
    juce::Image lockImage;
    juce::ImageComponent lockBadge;
    juce::PopupMenu lockMenu;
    juce::AudioProcessorParameter* tripPhaseParameter = nullptr;

private:
    void showMenu (juce::PopupMenu& menu, bool isWaveMenu);
    void userEdited();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOBoxComponent)
};
