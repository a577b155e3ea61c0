#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/VorelParameterChoice.h"
#include "ui/ParameterLockMenu.h"

namespace vorel
{
// The editor's rotary control: one frame of a vertical filmstrip per value.
//
// A knob bound to a parameter reports drags, double-clicks and wheel steps as
// slider changes; the window that listens turns them into host gestures, and
// its poll brings host changes back through updateFromParameter. The only
// direct write to the parameter is a value typed into the entry bubble. Lock
// requests and the hover name go out as action messages. A knob without a
// parameter is a plain filmstrip display with range 0..1.
class VorelKnob : public juce::Slider,
                  public juce::ActionBroadcaster
{
public:
    class VorelBubbleKnob;
    class VorelBubbleEditValueKnob;

    explicit VorelKnob (const juce::String& knobName);
    ~VorelKnob() override;

    // Binds (or, with null, leaves unbound), sizes and places the knob.
    void setup (juce::AudioProcessorParameter* parameterToUse, const juce::Image& filmstripImage,
                int numFrames, int x, int y);

    // The slider range; returns the span.
    double setKnobRange (double minimum, double maximum, double interval);

    void setFilmstrip (const juce::Image& image, int numFrames);
    void setKnobBounds (int x, int y);

    // The pictures hold two pixels per screen pixel: re-sizes the knob and
    // puts the lock badge in place.
    void applyImageScale();

    // Host to screen, without notifying back; a held knob is left alone.
    void updateFromParameter();

    void setLocked (bool shouldBeLocked);

    void buildContextMenu();
    void handleMenuResult (int itemId);

    // Component
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;

    // Slider
    juce::String getTextFromValue (double value) override;

    // The frame paint draws for the current value; may lie outside the strip.
    int getFrameIndex() const;

    // Menu item ids.
    enum MenuItem
    {
        lockItem = 1,
        unlockItem = 2,
        lockAllItem = 3,
        unlockAllItem = 4,
        editValueItem = 8
    };
    static constexpr ParameterLockMenu::ItemIds lockItemIds { lockItem, unlockItem, lockAllItem, unlockAllItem };

    int imageScale = 1;
    bool mouseHeld = false;
    bool valueEntryEnabled = false;
    int editBubbleWidth = -1;
    bool lockMenuEnabled = false;
    bool locked = false;
    juce::ImageComponent lockBadge;
    juce::Image lockImage;
    bool randomiserLockEnabled = false;
    bool randomiserLocked = false;
    int frameWidth = 0;
    int frameHeight = 0;
    bool swapMouseButtons = false;
    juce::Image filmstrip;
    int frameCount = 0;
    int lastFrame = 0;
    double rangeSpan = 1.0;
    juce::PopupMenu contextMenu;
    juce::String parameterName;
    juce::AudioProcessorParameter* parameter = nullptr;
    int bubbleMode = 1;
    float bubbleAlpha = 0.95f;
    std::unique_ptr<VorelBubbleKnob> bubble;
    std::unique_ptr<VorelBubbleEditValueKnob> editBubble;
    float bubbleOffsetX = 0.0f;
    float bubbleOffsetY = 0.0f;
    juce::Component* bubbleParent = nullptr;
    bool useDisplayIndexSource = false;
    VorelParameterChoice* displayIndexSource = nullptr;

private:
    bool canEnterValue() const noexcept { return valueEntryEnabled && parameter != nullptr; }
    juce::String valueEntryText() const;
    void openValueEntry();
    void showValueBubble (bool startHideTimerWhenShown, int hideDelayMs);
    void restartEditBubbleTimer (int milliseconds);

    bool sliderPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelKnob)
};

// The value label that fades in next to a knob while it is worked.
class VorelKnob::VorelBubbleKnob : public juce::Component,
                                   public juce::Timer
{
public:
    VorelBubbleKnob (VorelKnob& ownerKnob, float alpha);
    ~VorelBubbleKnob() override;

    void setText (const juce::String& newText);
    void fadeIn();

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::ComponentAnimator animator;
    VorelKnob& owner;
    juce::Font font;
    juce::String text;
    float targetAlpha;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelBubbleKnob)
};

// The box below a knob in which the user types a value for its parameter.
class VorelKnob::VorelBubbleEditValueKnob : public juce::Component,
                                            public juce::Timer,
                                            public juce::TextEditor::Listener
{
public:
    VorelBubbleEditValueKnob (VorelKnob& ownerKnob, float alpha);
    ~VorelBubbleEditValueKnob() override;

    void setText (const juce::String& newText);
    void focusEditor();
    void fadeIn();
    void fadeOut();

    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

    VorelKnob& owner;
    juce::TextEditor editor;
    float targetAlpha;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelBubbleEditValueKnob)
};
} // namespace vorel
