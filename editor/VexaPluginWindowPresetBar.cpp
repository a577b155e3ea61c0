#include "editor/VexaPluginWindow.h"

#include "editor/ControlRandomiser.h"
#include "editor/NoticesPanel.h"
#include "engine/VexaProcessor.h"
#include "ui/VorelKnob.h"

void VexaPluginWindow::previousPreset()
{
    presetActions.previousPreset();
}

void VexaPluginWindow::nextPreset()
{
    presetActions.nextPreset();
}

void VexaPluginWindow::savePresetAs()
{
    presetActions.savePresetAs();
}

void VexaPluginWindow::confirmDeletePreset()
{
    presetActions.confirmDeletePreset();
}

void VexaPluginWindow::randomiseControls()
{
    const auto knobTarget = [] (vorel::VorelKnob* knob)
    {
        return ControlRandomiser::Knob { knob->randomiserLocked,
                                         [knob] (double value) { knob->setValue (value, juce::sendNotification); } };
    };

    const auto switchTarget = [] (vorel::VorelButton* button)
    {
        return ControlRandomiser::Switch { button->locked,
                                           [button] (bool on) { button->setToggleState (on, juce::sendNotification); } };
    };

    ControlRandomiser randomiser;

    // The level knobs and the limiter are found by the parameter they drive.
    for (auto* knob : knobs)
    {
        randomiser.knobs.push_back (knobTarget (knob));

        if (knob->parameter == processor.input)
            randomiser.input = knobTarget (knob);
        else if (knob->parameter == processor.output)
            randomiser.output = knobTarget (knob);
        else if (knob->parameter == processor.mix)
            randomiser.mix = knobTarget (knob);
    }

    for (auto* button : buttons)
    {
        randomiser.switches.push_back (switchTarget (button));

        if (button->parameter == processor.outputLimiter)
            randomiser.outputLimiter = switchTarget (button);
    }

    // The LFO box's lock covers the wave and the phase and shows in the lock list.
    randomiser.waveLocked = processor.isParameterLocked (processor.tripWave->getName (50));
    randomiser.numWaves = processor.tripWave->choices.size();

    // Stored as the plain index, past the host and the parameter's own callback:
    // the box shows it at the next poll and the chain takes it up with the next
    // change of any parameter.
    randomiser.setWave = [wave = processor.tripWave] (int index) { wave->index.store (static_cast<float> (index)); };

    randomiser.run (rng);
    updateDisplays();
}

void VexaPluginWindow::showNotices()
{
    NoticesPanel::show (notificationWindow, notificationBadge, processor.notifications, settings);
}
