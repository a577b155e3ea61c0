#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/ComboboxSubmenu.h"

class VexaProcessor;

// What the preset bar's buttons do: step through the presets, load the box's
// choice, save the current state as a preset through a save dialog, and move the
// current preset to the trash after a confirmation. The main window owns one and
// forwards its buttons' clicks and the preset box's change messages here.
//
// A preset path from outside (a host's state, the box) is trusted nowhere: a
// file is loaded, offered to save over or deleted only when the preset box
// vouches for it (a regular preset file inside the presets folder). Every dialog
// answers asynchronously, and its answer reaches this object only while the
// owning component still exists.
//
// The dialogs, alerts and trash are std::function members, so that tests can
// answer them.
class PresetBarActions
{
public:
    // The save dialog lives in chooserSlot (the owner's) while it is open.
    PresetBarActions (VexaProcessor& processorToUse, vorel::ComboboxSubmenu& presetBoxToUse,
                      juce::Component& ownerComponent, std::unique_ptr<juce::FileChooser>& chooserSlot);
    ~PresetBarActions();

    void previousPreset();
    void nextPreset();

    // The box's choice (after a change message): loads it, or, when it is not a
    // preset that loads, says so and shows the preset that was current before.
    // True when the preset was loaded.
    bool loadChosenPreset();

    void savePresetAs();
    void confirmDeletePreset();

    // Where the save dialog starts: the current preset when the box vouches for it
    // and it is not a factory preset, else the user folder of the presets folder
    // with the current preset's file name.
    juce::File getSaveStartFile() const;

    // Runs the save dialog; calls back with the chosen file, or with a default
    // File when it was cancelled.
    std::function<void (const juce::File& start, std::function<void (const juce::File&)> onChosen)> chooseSaveFile;
    // A question with OK and Cancel; calls back with true for OK.
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer)> askOkCancel;
    // A message with a single button.
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    std::function<juce::Result (const juce::File&)> moveToTrash;

    // The dialogs' answers.
    void onSaveFileChosen (const juce::File& chosen);
    void deletePreset (const juce::File& captured);

private:
    void saveTo (const juce::File& target);
    void launchNativeSaveDialog (const juce::File& start, std::function<void (const juce::File&)> onChosen);

    VexaProcessor& processor;
    vorel::ComboboxSubmenu& presetBox;
    // The component that owns this object: a dialog's answer reaches this object
    // only while it lives.
    juce::Component::SafePointer<juce::Component> owner;

    // Kept alive while its dialog is open; a new save replaces it.
    std::unique_ptr<juce::FileChooser>& fileChooser;

    JUCE_DECLARE_NON_COPYABLE (PresetBarActions)
};
