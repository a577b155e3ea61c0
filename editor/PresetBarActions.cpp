/*
 * Carries out the preset bar's commands against the processor and the preset box. Loading, saving
 * over and deleting each first ask the box's isTrustedPresetPath about the path; deleting asks
 * twice, when it puts the question and again when the answer comes. Saving is a chain of calls:
 * savePresetAs picks a start file and runs chooseSaveFile, whose answer goes to onSaveFileChosen,
 * which may ask askOkCancel before saveTo writes the file. The constructor fills the four hooks
 * with JUCE dialogs and the user trash.
 */
#include "editor/PresetBarActions.h"

#include "core/FileNames.h"
#include "core/RegularFile.h"
#include "editor/PresetBarTexts.h"
#include "engine/VexaProcessor.h"
#include "ui/PresetPaths.h"
#include "ui/UserTrash.h"

using vorel::FileNames;
using vorel::PresetPaths;
using vorel::RegularFile;

PresetBarActions::PresetBarActions (VexaProcessor& processorToUse, vorel::ComboboxSubmenu& presetBoxToUse,
                                    juce::Component& ownerComponent, std::unique_ptr<juce::FileChooser>& chooserSlot)
    : processor (processorToUse),
      presetBox (presetBoxToUse),
      owner (&ownerComponent),
      fileChooser (chooserSlot)
{
    // Defaults only: any hook may be reassigned or cleared later, and every caller checks it
    // against nullptr first.
    chooseSaveFile = [this] (const juce::File& start, std::function<void (const juce::File&)> onChosen)
    {
        launchNativeSaveDialog (start, std::move (onChosen));
    };

    askOkCancel = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> onAnswer)
    {
        // Empty button texts leave JUCE's default OK and Cancel captions.
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, owner,
                                            juce::ModalCallbackFunction::create ([answer = std::move (onAnswer)] (int result)
                                            {
                                                // The modal callback gets 1 for OK and 0 for Cancel
                                                // or a dismissed box, so any non-zero result counts
                                                // as OK.
                                                answer (result != 0);
                                            }));
    };

    showMessage = [] (const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, message);
    };

    moveToTrash = [] (const juce::File& file) { return vorel::UserTrash::moveToTrash (file); };
}

PresetBarActions::~PresetBarActions() = default;

//==============================================================================
void PresetBarActions::previousPreset()
{
    presetBox.selectPreviousPreset();
}

void PresetBarActions::nextPreset()
{
    presetBox.selectNextPreset();
}

bool PresetBarActions::loadChosenPreset()
{
    // Kept so a failed load can put the old name back in both the processor and the box.
    const auto previousName = processor.getPresetName();
    const auto path = presetBox.getCurrentPresetPath();

    // The box's check comes first, so an untrusted path never reaches loadPresetFile.
    if (presetBox.isTrustedPresetPath (path) && processor.loadPresetFile (path))
        return true;

    // Nothing was applied: the name stays the one of the sound that still plays.
    processor.setPresetName (previousName);
    presetBox.showPreset (previousName, false);

    if (showMessage != nullptr)
        showMessage (PresetBarTexts::loadFailedTitle.toString(),
                     PresetBarTexts::loadFailedText.toString() + (path.isEmpty() ? juce::String ("-") : path));

    return false;
}

//==============================================================================
juce::File PresetBarActions::getSaveStartFile() const
{
    const auto current = presetBox.getCurrentPresetPath();

    // A vouched-for user preset is offered as it is; one whose path holds the factory marker in
    // any case falls through to the user folder.
    if (presetBox.isTrustedPresetPath (current)
        && ! current.toLowerCase().contains (PresetBarTexts::factoryMarker.toString()))
        return juce::File (current);

    // Otherwise the user folder with the current preset's file name; with no
    // current preset the name is empty and the dialog opens inside the folder.
    const auto userFolder = FileNames::childOf (presetBox.getPresetsFolder(),
                                                PresetBarTexts::userSubFolder.toString().removeCharacters ("/"));
    // The text after the last slash, or the whole path when it holds none: "/x/User/Pad.qmp" gives
    // "Pad.qmp", so the dialog starts on the user folder's "Pad.qmp"; an empty path gives an empty
    // name and the folder alone.
    const auto fileName = current.fromLastOccurrenceOf ("/", false, false);
    return FileNames::isPlainName (fileName) ? FileNames::childOf (userFolder, fileName) : userFolder;
}

void PresetBarActions::savePresetAs()
{
    if (chooseSaveFile == nullptr)
        return;

    // A dialog given a folder that does not exist would take its name for the
    // file name: the user folder is made first.
    const auto start = getSaveStartFile();

    // Only with no current preset is start the folder itself; otherwise start is a file, and the
    // default dialog creates its parent.
    if (presetBox.getCurrentPresetPath().isEmpty())
        start.createDirectory();

    // A cancelled dialog still answers, with a default File that onSaveFileChosen ignores.
    chooseSaveFile (start, [safeOwner = owner, this] (const juce::File& chosen)
    {
        if (safeOwner != nullptr)
            onSaveFileChosen (chosen);
    });
}

void PresetBarActions::launchNativeSaveDialog (const juce::File& start, std::function<void (const juce::File&)> onChosen)
{
    // The dialog opens in an existing folder even when the user folder is new.
    start.getParentDirectory().createDirectory();

    // Assigning into the owner's slot destroys any earlier chooser and keeps this one alive after
    // the call returns, as launchAsync needs.
    fileChooser = std::make_unique<juce::FileChooser> (PresetBarTexts::saveDialogTitle.toString(), start,
                                                       PresetBarTexts::saveDialogPattern.toString());

    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    fileChooser->launchAsync (flags, [answer = std::move (onChosen)] (const juce::FileChooser& chooser)
    {
        // getResult gives a default File when the user cancels.
        answer (chooser.getResult());
    });
}

void PresetBarActions::onSaveFileChosen (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    const auto target = PresetPaths::withPresetExtension (chosen);

    // A folder or other non-regular entry at the target stops the save with a message instead of
    // writing over it.
    if (target.exists() && ! RegularFile::isRegular (target.getFullPathName()))
    {
        if (showMessage != nullptr)
            showMessage (PresetBarTexts::saveFailedTitle.toString(),
                         PresetBarTexts::notAFileText.toString() + target.getFullPathName());
        return;
    }

    // The dialog asked about the name as typed; with the extension added the name
    // may be an existing preset's, which is not replaced without asking.
    if (target != chosen && target.exists())
    {
        if (askOkCancel != nullptr)
            askOkCancel (PresetBarTexts::replaceTitle.toString(),
                         PresetBarTexts::replaceQuestion.toString() + target.getFileName(),
                         [safeOwner = owner, this, target] (bool replace)
                         {
                             if (safeOwner != nullptr && replace)
                                 saveTo (target);
                         });
        return;
    }

    // Reached when the name needed no extension, since the dialog already asked, or when no file
    // of that name exists.
    saveTo (target);
}

void PresetBarActions::saveTo (const juce::File& target)
{
    const auto path = target.getFullPathName();
    // An empty string means success; any other text is the error shown to the user.
    const auto error = processor.savePresetFile (path);

    if (error.isNotEmpty())
    {
        if (showMessage != nullptr)
            showMessage (PresetBarTexts::saveFailedTitle.toString(), error);

        return;
    }

    // Only after a successful save do the box and the processor take the full path as the preset's
    // name.
    presetBox.showPreset (path, false);
    processor.setPresetName (path);
}

//==============================================================================
void PresetBarActions::confirmDeletePreset()
{
    // The file is fixed now: whatever the box shows by the time the user answers,
    // the answer is about this one.
    const auto path = presetBox.getCurrentPresetPath();

    // Without the question hook nothing is deleted: a delete never happens unasked.
    if (! presetBox.isTrustedPresetPath (path) || askOkCancel == nullptr)
        return;

    const juce::File captured (path);

    askOkCancel (PresetBarTexts::deleteTitle.toString(),
                 PresetBarTexts::deleteQuestion.toString() + PresetPaths::getDisplayName (path) + "?",
                 [safeOwner = owner, this, captured] (bool confirmed)
                 {
                     if (safeOwner != nullptr && confirmed)
                         deletePreset (captured);
                 });
}

void PresetBarActions::deletePreset (const juce::File& captured)
{
    // Checked again: the file may have been replaced while the question was open.
    if (! presetBox.isTrustedPresetPath (captured.getFullPathName()))
        return;

    // With no trash hook the delete fails with a message instead of removing the file some other
    // way.
    const auto result = moveToTrash != nullptr ? moveToTrash (captured)
                                               : juce::Result::fail ("There is no trash.");

    if (result.failed() && showMessage != nullptr)
        showMessage (PresetBarTexts::deleteFailedTitle.toString(), result.getErrorMessage());

    // Rebuilt after a failure too, so the menu lists the folder as it now is.
    presetBox.rebuildMenu (true);
}
