#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/ParameterLockMenu.h"

namespace vorel
{
// The editor's image switch: an off picture and an on picture.
//
// Bound to a parameter it latches (each press flips it; the listening window
// turns the click into a host gesture) or, when momentary, holds its
// parameter at 1 from press to release and writes that itself. Unbound it is
// a push button that lights while pressed, or a plain toggle when its owner
// lets clicks toggle it. Bound switches offer the lock menu and show the
// padlock badge while locked.
class VorelButton : public juce::ImageButton,
                    public juce::ActionBroadcaster,
                    public juce::Timer
{
public:
    VorelButton();
    ~VorelButton() override;

    void setup (juce::AudioProcessorParameter* parameterToUse, const juce::Image& offImage,
                const juce::Image& onImage, int x, int y);
    void setupUnbound (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                       juce::Button::Listener* listener = nullptr);

    void setButtonImages (const juce::Image& offImage, const juce::Image& onImage, float opacity);

    // Image pixels per screen pixel (1 to 3; anything else counts as 1).
    void setImageScale (int scale);

    // Host to screen, without notifying back.
    void updateFromParameter();

    void addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener);

    void buildContextMenu();
    void handleMenuResult (int itemId);

    // The picture shown: the down image while on, else the normal one.
    juce::Image getCurrentImage() const;

    // Component
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

    // Timer
    void timerCallback() override;

    enum MenuItem
    {
        lockItem = 1,
        unlockItem = 2,
        lockAllItem = 3,
        unlockAllItem = 4
    };
    static constexpr ParameterLockMenu::ItemIds lockItemIds { lockItem, unlockItem, lockAllItem, unlockAllItem };

    int imageScale = 1;
    int fullWidth = 1;
    int fullHeight = 1;
    bool momentary = false;
    juce::ImageComponent lockBadge;
    juce::Image lockImage;
    juce::PopupMenu contextMenu;
    bool lockMenuEnabled = false;
    bool locked = false;
    bool swapMouseButtons = false;
    juce::AudioProcessorParameter* parameter = nullptr;

protected:
    // ImageButton
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    // Sends the momentary parameter back to 0 once per press.
    void releaseMomentary (bool notifyListeners);
    void sendParameterValue (float value);

    bool momentaryHeld = false;
    int momentaryPresses = 0;
    bool litWhilePressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelButton)
};
} // namespace vorel
