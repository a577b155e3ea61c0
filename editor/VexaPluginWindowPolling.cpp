#include "editor/VexaPluginWindow.h"

#include "engine/VexaProcessor.h"
#include "ui/VorelKnob.h"

namespace
{
constexpr float twoPi = 6.2831855f;

void sendGesture (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

bool isOn (const juce::AudioProcessorParameter* parameter)
{
    return parameter->getValue() >= 0.5f;
}

juce::String nameOf (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getName (50);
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

void VexaPluginWindow::refreshControls()
{
    for (auto* knob : knobs)
        knob->updateFromParameter();

    for (auto* button : buttons)
        button->updateFromParameter();
}

void VexaPluginWindow::pollProcessor()
{
    auto& p = processor;
    refreshControls();

    // Unless the user has just edited the box and it holds its own values.
    if (! lfoBox.isTimerRunning())
    {
        lfoBox.setWaveIndex (p.tripWave->getIndex());
        lfoBox.setPhase (p.tripPhase->getValue() * twoPi);
    }

    for (int n = 0; n < VexaProcessor::numSequencerSteps; ++n)
        stepButtons[static_cast<size_t> (n)].setToggleState (p.sequencerSteps[n].load() != 0, juce::dontSendNotification);

    // While the Trip LFO modulates a value, its knob shows the modulated value;
    // the next poll's refresh puts the parameter value back first, so the knob
    // returns to it as soon as the modulation stops.
    if (isOn (p.tripEnable))
    {
        struct Row
        {
            vorel::VorelKnob& knob;
            juce::AudioProcessorParameter* condition;
            juce::AudioProcessorParameter* amount;
            const std::atomic<float>& shown;
        };

        const Row rows[] = {
            { jitterFreqKnob, p.jitter, p.tripJitterFreq, p.modulatedJitterFreq },
            { freqShifterHzKnob, p.freqShifter, p.tripFreqShifter, p.modulatedShifterHz },
            { harmonic2ndKnob, p.harmonic2ndBypass, p.tripHarmonic2nd, p.modulatedHarmonic2nd },
            { harmonic3rdKnob, p.harmonic3rdBypass, p.tripHarmonic3rd, p.modulatedHarmonic3rd },
            { feedbackKnob, nullptr, p.tripFeedback, p.modulatedFeedback },
            { noiseKnob, nullptr, p.tripNoise, p.modulatedNoise },
        };

        for (const auto& row : rows)
            if ((row.condition == nullptr || isOn (row.condition)) && row.amount->getValue() != 0.5f
                && ! row.knob.isMouseButtonDown())
                row.knob.setValue (static_cast<double> (row.shown.load()), juce::dontSendNotification);
    }

    // "Bypass" on means processing: the meter is dark while it is off.
    const auto bypassed = p.bypass->getValue() < 0.5f ? 1 : 0;

    if (bypassed != meterBypassShown)
    {
        meterBypassShown = bypassed;
        const auto images = p.sharedData->getImages();
        outputMeter.setup (nullptr, bypassed != 0 ? images->meterBypassedImage : images->meterImage,
                           bypassed != 0 ? 1 : 129, 518, 85);
    }

    if (bypassed != 0)
    {
        outputMeter.setValue (0.0, juce::dontSendNotification);
        limiterLight.setValue (0.0, juce::dontSendNotification);
    }
    else
    {
        const auto level = 2.0 * static_cast<double> (p.meterFollower.getMeterValue());
        outputMeter.setValue (level, juce::dontSendNotification);
        limiterLight.setValue (isOn (p.outputLimiter) && level >= 0.1 ? (level - 0.0707) * 1.2832028 : 0.0,
                               juce::dontSendNotification);
    }

    // Synced rates move in note lengths: 26 positions.
    const auto applySync = [] (vorel::VorelKnob& knob, juce::AudioProcessorParameter* sync, bool& shown,
                               const juce::AudioProcessorParameter* rate)
    {
        if (isOn (sync) == shown)
            return;

        shown = isOn (sync);
        knob.setKnobRange (0.0, 1.0, shown ? 0.04 : 1.0 / rate->getNumSteps());
    };

    applySync (tripSpeedKnob, p.tripSync, tripSyncShown, p.tripSpeed);
    applySync (sequencerRateKnob, p.sequencerSync, sequencerSyncShown, p.sequencerRate);

    notificationsButton.setToggleState (notificationWindow.isVisible(), juce::dontSendNotification);

    // A lock list that arrived from elsewhere (a restored host state) reaches the
    // badges; the first one waits for the delayed restore after the build.
    if (p.getParameterLockGeneration() != lockGenerationShown && ! isTimerRunning (lockRestoreTimerId))
        restoreLockBadges();

    updateDisplays();
}

//==============================================================================
void VexaPluginWindow::sliderDragStarted (juce::Slider* slider)
{
    if (auto* knob = dynamic_cast<vorel::VorelKnob*> (slider); knob != nullptr && knob->parameter != nullptr)
    {
        knobGesturesOpen.addIfNotAlreadyThere (knob);
        knob->parameter->beginChangeGesture();
    }
}

void VexaPluginWindow::sliderValueChanged (juce::Slider* slider)
{
    // Drags bring their own gesture; typed values and wheel steps go without.
    if (auto* knob = dynamic_cast<vorel::VorelKnob*> (slider); knob != nullptr && knob->parameter != nullptr)
        knob->parameter->setValueNotifyingHost (static_cast<float> (knob->getValue()));
}

void VexaPluginWindow::sliderDragEnded (juce::Slider* slider)
{
    if (auto* knob = dynamic_cast<vorel::VorelKnob*> (slider); knob != nullptr && knob->parameter != nullptr)
    {
        knobGesturesOpen.removeFirstMatchingValue (knob);
        knob->parameter->endChangeGesture();
    }
}

void VexaPluginWindow::buttonClicked (juce::Button* clicked)
{
    // The momentary buttons drive their parameters themselves while held.
    if (clicked == &phaseHitButton || clicked == &ampHitButton || clicked == &dropOutButton)
        return;

    if (auto* button = dynamic_cast<vorel::VorelButton*> (clicked); button != nullptr && button->parameter != nullptr)
        sendGesture (*button->parameter, button->getToggleState() ? 1.0f : 0.0f);
}

void VexaPluginWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &presetBox)
    {
        presetActions.loadChosenPreset();
        refreshControls();
    }
    else if (source == &lfoBox)
    {
        sendGesture (*processor.tripPhase, lfoBox.phase.load() / twoPi);

        const auto& range = processor.tripWave->getNormalisableRange();
        sendGesture (*processor.tripWave,
                     range.convertTo0to1 (range.snapToLegalValue (static_cast<float> (lfoBox.waveIndex.load()))));
    }
}

//==============================================================================
void VexaPluginWindow::actionListenerCallback (const juce::String& message)
{
    if (message == "LockParameterUpdate")
    {
        // A list restored since the widgets last showed one goes onto them first,
        // so the rebuilt list keeps it as well as the change just made.
        if (processor.getParameterLockGeneration() != lockGenerationShown)
            restoreLockBadges();

        updateParameterLockList();
    }
    else if (message == "LockParameterAll")
    {
        lockAllControls();
    }
    else if (message == "unLockParameterAll")
    {
        unlockAllControls();
    }
}

juce::StringArray VexaPluginWindow::collectLockedNames() const
{
    juce::StringArray names;

    for (auto* knob : knobs)
        if (knob->parameter != nullptr && knob->locked)
            names.add (nameOf (*knob->parameter));

    for (auto* button : buttons)
        if (button->parameter != nullptr && button->locked)
            names.add (nameOf (*button->parameter));

    if (lfoBox.locked)
    {
        names.add (nameOf (*processor.tripWave));
        names.add (nameOf (*processor.tripPhase));
    }

    return names;
}

void VexaPluginWindow::updateParameterLockList()
{
    lockNamesShown = collectLockedNames();
    lockGenerationShown = processor.setParameterLockNames (lockNamesShown);
}

void VexaPluginWindow::restoreLockBadges()
{
    // The generation first: a list that changes meanwhile is applied again by the
    // next poll.
    const auto generation = processor.getParameterLockGeneration();
    const auto listed = processor.getParameterLockNames();

    // A control whose flag differs from what the widgets last showed was changed
    // by the user a moment ago (its message is still on its way): it keeps that.
    const auto follows = [this] (bool locked, const juce::String& name) { return locked == lockNamesShown.contains (name); };

    for (auto* knob : knobs)
        if (knob->parameter != nullptr && follows (knob->locked, nameOf (*knob->parameter)))
            knob->setLocked (listed.contains (nameOf (*knob->parameter)));

    for (auto* button : buttons)
    {
        if (button->parameter != nullptr && button->lockMenuEnabled
            && follows (button->locked, nameOf (*button->parameter)))
        {
            button->locked = listed.contains (nameOf (*button->parameter));
            button->lockBadge.setVisible (button->locked);
        }
    }

    if (lfoBox.lockMenuEnabled && follows (lfoBox.locked, nameOf (*processor.tripWave)))
    {
        lfoBox.locked = listed.contains (nameOf (*processor.tripWave));
        lfoBox.lockBadge.setVisible (lfoBox.locked);
    }

    lockNamesShown = collectLockedNames();
    lockGenerationShown = generation;
}

void VexaPluginWindow::lockAllControls()
{
    for (auto* knob : knobs)
        knob->setLocked (true);

    for (auto* button : buttons)
    {
        button->locked = true;

        if (button->lockMenuEnabled)
            button->lockBadge.setVisible (true);
    }

    if (lfoBox.lockMenuEnabled)
    {
        lfoBox.locked = true;
        lfoBox.lockBadge.setVisible (true);
    }

    updateParameterLockList();
}

void VexaPluginWindow::unlockAllControls()
{
    for (auto* knob : knobs)
        knob->setLocked (false);

    // A control without a lock menu (the power switch, a step) stays locked.
    for (auto* button : buttons)
    {
        button->locked = ! button->lockMenuEnabled;

        if (button->lockMenuEnabled)
            button->lockBadge.setVisible (false);
    }

    if (lfoBox.lockMenuEnabled)
    {
        lfoBox.locked = false;
        lfoBox.lockBadge.setVisible (false);
    }

    updateParameterLockList();
}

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

    // A press on the canvas closes the typed-value bubbles.
    for (auto* knob : knobs)
        if (knob->editBubble != nullptr)
            knob->editBubble->startTimer (100);
}

void VexaPluginWindow::mouseUp (const juce::MouseEvent&)
{
    // Only the release of a press that began on the sticker lets it go: any other
    // release on the canvas would send the host a gesture for nothing.
    if (std::exchange (stickerHeld, false))
        releaseSticker();
}

void VexaPluginWindow::releaseSticker()
{
    sendGesture (*processor.easterEgg, 0.0f);
    sticker.setAlpha (1.0f);
}
