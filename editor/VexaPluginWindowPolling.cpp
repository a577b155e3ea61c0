#include "editor/VexaPluginWindow.h"

#include "engine/VexaProcessor.h"
#include "ui/VorelKnob.h"

namespace
{
void sendGesture (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
} // namespace

void VexaPluginWindow::timerCallback (int timerId)
{
    if (timerId == pollTimerId)
    {
        pollProcessor();
    }
    else if (timerId == lockRestoreTimerId)
    {
        stopTimer (lockRestoreTimerId);
        restoreLockBadges();
    }
}

void VexaPluginWindow::pollProcessor()
{
    updateDisplays();
}

//==============================================================================
void VexaPluginWindow::sliderDragStarted (juce::Slider*) {}
void VexaPluginWindow::sliderValueChanged (juce::Slider*) {}
void VexaPluginWindow::sliderDragEnded (juce::Slider*) {}
void VexaPluginWindow::buttonClicked (juce::Button*) {}
void VexaPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetBox)
    {
        presetActions.loadChosenPreset();

        for (auto* knob : knobs)
            knob->updateFromParameter();

        for (auto* button : buttons)
            button->updateFromParameter();
    }
}

//==============================================================================
void VexaPluginWindow::actionListenerCallback (const juce::String&) {}
void VexaPluginWindow::updateParameterLockList() {}
void VexaPluginWindow::restoreLockBadges() {}
void VexaPluginWindow::lockAllControls() {}
void VexaPluginWindow::unlockAllControls() {}

//==============================================================================
void VexaPluginWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();
    const auto area = sticker.getBounds();

    // Edges excluded on all four sides.
    if (position.x > area.getX() && position.x < area.getRight()
        && position.y > area.getY() && position.y < area.getBottom())
    {
        stickerHeld = true;
        sendGesture (*processor.easterEgg, 1.0f);
        sticker.setAlpha (0.45f);
    }
}

void VexaPluginWindow::mouseUp (const juce::MouseEvent&)
{
    // Only the release of a press that began on the sticker lets it go: any other
    // release on the canvas would send the host a gesture for nothing.
    if (! std::exchange (stickerHeld, false))
        return;

    sendGesture (*processor.easterEgg, 0.0f);
    sticker.setAlpha (1.0f);
}
