/*
 * Tests the preset bar's save, load, step and delete actions against real files in a temporary
 * data home. The fixture points XDG_DATA_HOME at a fresh temporary path, so that the presets
 * folder and the trash checked by the tests lie under it. The actions' dialog, question and
 * message hooks are replaced by lambdas that only record the request. Each test calls an action
 * and then settles its pending dialog through choose() or answer(), in that order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "ChainTestHelpers.h"
#include "IllFormedNames.h"
#include "core/SettingsStore.h"
#include "editor/PresetBarActions.h"
#include "editor/PresetBarTexts.h"
#include "engine/VexaProcessor.h"
#include "ui/ComboboxSubmenu.h"

namespace
{
// One recorded OK/Cancel request, holding the callback that the action waits on until answer()
// calls it.
struct Question
{
    juce::String title, message;
    std::function<void (bool)> answer;
};

class PresetBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is restored in TearDown; an empty old value is treated as unset.
        if (const auto* old = std::getenv ("XDG_DATA_HOME"))
            previousDataHome = juce::String::fromUTF8 (old);

        // Only the path name is used here, as the data home; the trash checks later look under it.
        dataHome = juce::File::createTempFile ("vexa-data");
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);

        // Read after the variable is changed, then emptied and recreated so every test starts with
        // no presets.
        root = SettingsStore().getPresetsFolder();
        root.deleteRecursively();
        root.createDirectory();

        processor = std::make_unique<VexaProcessor>();
        owner = std::make_unique<juce::Component>();
        // chooser stays null, because chooseSaveFile is replaced below and no real file chooser is
        // opened.
        actions = std::make_unique<PresetBarActions> (*processor, box, *owner, chooser);

        // Records where the dialog would open and keeps the callback. A second call before
        // choose() would overwrite the first callback.
        actions->chooseSaveFile = [this] (const juce::File& start, std::function<void (const juce::File&)> onChosen)
        {
            dialogStarts.add (start.getFullPathName());
            pendingChoice = std::move (onChosen);
        };
        // Questions are queued; answer() settles the newest one first.
        actions->askOkCancel = [this] (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)
        {
            questions.push_back ({ title, message, std::move (answer) });
        };
        // Stored as "title: message", the form that the message checks compare against.
        actions->showMessage = [this] (const juce::String& title, const juce::String& message)
        {
            messages.add (title + ": " + message);
        };
    }

    void TearDown() override
    {
        // Destroyed before owner and processor, because the actions were built from references to
        // both.
        actions.reset();
        owner.reset();
        processor.reset();
        root.deleteRecursively();
        dataHome.deleteRecursively();

        if (previousDataHome.isNotEmpty())
            setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");
    }

    // Writes the processor's current state under root, creating the parent folder first; an empty
    // string from savePresetFile means success.
    juce::File savedPreset (const juce::String& relativePath)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_EQ (processor->savePresetFile (file.getFullPathName()), juce::String());
        return file;
    }

    void choose (const juce::File& file)
    {
        ASSERT_TRUE (pendingChoice != nullptr);
        // exchange empties pendingChoice before the call, so a callback that opens a new dialog is
        // not overwritten afterwards.
        std::exchange (pendingChoice, nullptr) (file);
    }

    void answer (bool ok)
    {
        ASSERT_FALSE (questions.empty());
        // The question is copied and popped before its callback runs, so a callback that asks
        // again pushes onto a clean queue.
        auto question = questions.back();
        questions.pop_back();
        question.answer (ok);
    }

    // The files/ part of the trash layout under the data home, where moved items appear under
    // their own names.
    juce::File trashed (const juce::String& name) const { return dataHome.getChildFile ("Trash/files").getChildFile (name); }

    chain_testing::SharedStoreKeeper keeper;
    juce::String previousDataHome;
    juce::File dataHome, root;
    std::unique_ptr<VexaProcessor> processor;
    // The box is a plain member, so it outlives the owner component that one test destroys.
    vorel::ComboboxSubmenu box;
    std::unique_ptr<juce::Component> owner;
    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<PresetBarActions> actions;

    juce::StringArray dialogStarts, messages;
    std::function<void (const juce::File&)> pendingChoice;
    std::vector<Question> questions;
};
} // namespace

TEST_F (PresetBarTest, SaveDialogStartsOnlyOnAPresetTheBoxVouchesFor)
{
    const auto mine = savedPreset ("Mine/Lead.qmp");
    const auto factory = savedPreset ("Factory/Bass.qmp");
    // The sub-folder text is appended to the root path as raw text, so its value must carry the
    // separators around "User".
    const auto userFolder = root.getFullPathName() + PresetBarTexts::userSubFolder.toString();

    struct Case { const char* name; juce::String shown; juce::String start; };
    // An own preset opens at itself. A factory preset opens at the same file name in the user
    // folder, so saving cannot overwrite it. With no preset path, the dialog opens in the user
    // folder itself.
    const Case cases[] = {
        { "own preset", mine.getFullPathName(), mine.getFullPathName() },
        { "factory preset", factory.getFullPathName(), userFolder + "Bass.qmp" },
        { "no current preset", "Init", root.getChildFile ("User").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        box.showPreset (c.shown, false);
        actions->savePresetAs();
        EXPECT_EQ (dialogStarts.strings.getLast(), c.start) << c.name;
        // An empty file cancels, which also clears the pending choice before the next round.
        choose ({});
    }

    // With no current preset the dialog opens in the user folder, which exists
    // by then, so that no "User" stands in the name field.
    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    // Opening the dialog created the folder but wrote nothing into it.
    EXPECT_EQ (root.getChildFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    EXPECT_TRUE (messages.isEmpty());
    EXPECT_TRUE (questions.empty());
}

TEST_F (PresetBarTest, SaveAddsTheExtensionAndNamesTheNewPreset)
{
    const juce::String oldName = processor->getPresetName();

    actions->savePresetAs();
    choose (root.getChildFile ("New Lead"));

    const auto file = root.getChildFile ("New Lead.qmp");
    EXPECT_TRUE (file.existsAsFile());
    // The processor keeps the full path as the preset name, while the box shows only the bare name
    // without extension.
    EXPECT_EQ (processor->getPresetName(), file.getFullPathName());
    EXPECT_EQ (box.getText(), "New Lead");
    EXPECT_EQ (box.getCurrentPresetPath(), file.getFullPathName());
    EXPECT_TRUE (messages.isEmpty());

    // Cancelling changes nothing.
    actions->savePresetAs();
    choose ({});
    EXPECT_EQ (processor->getPresetName(), file.getFullPathName());
    // The cancelled second dialog left the name from the first save.
    EXPECT_NE (oldName, processor->getPresetName());
}

TEST_F (PresetBarTest, SaveAsksBeforeReplacingAPresetThatOnlyTheExtensionNamed)
{
    const auto existing = root.getChildFile ("Pad.qmp");
    ASSERT_TRUE (existing.replaceWithText ("old preset"));

    // The first round declines and keeps the old text; the second round accepts and replaces it.
    for (const bool replace : { false, true })
    {
        actions->savePresetAs();
        // The dialog was given "Pad" with no extension, so the clash with Pad.qmp is only found
        // after the extension is added, and the action has to ask itself.
        choose (root.getChildFile ("Pad"));

        ASSERT_EQ (questions.size(), 1u);
        EXPECT_EQ (questions[0].title, PresetBarTexts::replaceTitle.toString());
        answer (replace);

        // After the declined round the file still holds "old preset"; after the accepted round it
        // holds the new save.
        EXPECT_EQ (existing.loadFileAsString() == "old preset", ! replace);
        EXPECT_EQ (processor->getPresetName() == existing.getFullPathName(), replace);
    }
}

TEST_F (PresetBarTest, FailedSaveSaysSoAndChangesNothing)
{
    const auto blocker = root.getChildFile ("Blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file, not a folder"));
    root.getChildFile ("Folder.qmp").createDirectory();
    const auto nameBefore = processor->getPresetName();

    struct Case { const char* name; juce::File chosen; juce::String messageStart; };
    // One write fails because the parent path is a file, the other because the target is a folder.
    // Both must end in one save-failed message.
    const Case cases[] = {
        { "parent is a file", blocker.getChildFile ("Lead.qmp"), PresetBarTexts::saveFailedTitle.toString() + ": " },
        { "target is a folder", root.getChildFile ("Folder.qmp"), PresetBarTexts::saveFailedTitle.toString() + ": " },
    };

    for (const auto& c : cases)
    {
        messages.clear();
        actions->savePresetAs();
        choose (c.chosen);

        ASSERT_EQ (messages.size(), 1) << c.name;
        EXPECT_TRUE (messages[0].startsWith (c.messageStart)) << c.name << ": " << messages[0];
        EXPECT_EQ (processor->getPresetName(), nameBefore) << c.name;
        // The box index stays at 0, where it was before the failed save.
        EXPECT_EQ (box.getCurrentIndex(), 0) << c.name;
    }

    EXPECT_TRUE (root.getChildFile ("Folder.qmp").isDirectory());
}

TEST_F (PresetBarTest, DeleteMovesExactlyTheConfirmedPresetToTheTrash)
{
    const auto doomed = savedPreset ("A.qmp");
    const auto other = savedPreset ("B.qmp");
    box.showPreset (doomed.getFullPathName(), false);

    actions->confirmDeletePreset();
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0].title, PresetBarTexts::deleteTitle.toString());
    EXPECT_EQ (questions[0].message, PresetBarTexts::deleteQuestion.toString() + "A?");

    // The box moves on while the question is open; the answer is still about A.
    box.selectNextPreset();
    ASSERT_EQ (box.getCurrentPresetPath(), other.getFullPathName());
    answer (true);

    EXPECT_FALSE (doomed.exists());
    EXPECT_TRUE (other.existsAsFile());
    EXPECT_TRUE (trashed ("A.qmp").existsAsFile());
    // The freedesktop trash keeps a .trashinfo record beside each moved item.
    EXPECT_TRUE (dataHome.getChildFile ("Trash/info/A.qmp.trashinfo").existsAsFile());
    // The deleted preset was the one on show, so afterwards the box selects no item.
    EXPECT_EQ (box.getCurrentIndex(), -1);
    EXPECT_TRUE (messages.isEmpty());

    // Cancelled: nothing moves.
    box.showPreset (other.getFullPathName(), false);
    actions->confirmDeletePreset();
    answer (false);
    EXPECT_TRUE (other.existsAsFile());
}

TEST_F (PresetBarTest, DeleteRefusesWhatIsNotAPresetOfTheFolderAndReportsATrashFailure)
{
    // A path that came from outside and names a file elsewhere: no question at all.
    const auto stranger = juce::File::createTempFile (".qmp");
    ASSERT_TRUE (stranger.replaceWithText ("not ours"));
    box.showPreset (stranger.getFullPathName(), false);
    actions->confirmDeletePreset();
    EXPECT_TRUE (questions.empty());
    // Calling deletePreset directly, with no question, must also leave the file alone.
    actions->deletePreset (stranger);
    EXPECT_TRUE (stranger.existsAsFile());
    stranger.deleteFile();

    // The trash refuses: the preset stays and the user hears why.
    const auto kept = savedPreset ("Kept.qmp");
    // The trash hook is replaced, so the failure comes from here and its reason reaches the
    // message text unchanged.
    actions->moveToTrash = [] (const juce::File&) { return juce::Result::fail ("trash is full"); };
    box.showPreset (kept.getFullPathName(), false);
    actions->confirmDeletePreset();
    answer (true);

    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (messages, juce::StringArray (PresetBarTexts::deleteFailedTitle.toString() + ": trash is full"));
}

// A preset kept elsewhere and linked into the folder is listed, loads, and is
// deleted as the link: the trash receives the link and the file stays. A pipe
// named like a preset is not listed at all.
TEST_F (PresetBarTest, ALinkedPresetLoadsAndIsDeletedAsTheLink)
{
    const auto elsewhere = juce::File::createTempFile ("vexa-elsewhere");
    elsewhere.createDirectory();
    // Saved at 0.25 and then moved to 1.0, so only a load from the linked file can bring 0.25
    // back.
    processor->mix->setValueNotifyingHost (0.25f);
    const auto target = elsewhere.getChildFile ("Kept.qmp");
    ASSERT_EQ (processor->savePresetFile (target.getFullPathName()), juce::String());
    processor->mix->setValueNotifyingHost (1.0f);

    const auto link = root.getChildFile ("Linked.qmp");
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    // A named pipe with a preset name, which must not be listed.
    ASSERT_EQ (mkfifo (root.getChildFile ("Pipe.qmp").getFullPathName().toRawUTF8(), 0600), 0);

    box.rebuildMenu (false);
    // Only the link is listed; the pipe is left out.
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (link.getFullPathName()));

    // Menu item ids start at 1 for the first path, as the indexOf + 1 step further down shows.
    box.handleMenuResult (1);
    ASSERT_TRUE (actions->loadChosenPreset());
    EXPECT_FLOAT_EQ (processor->mix->getValue(), 0.25f);
    EXPECT_TRUE (messages.isEmpty());

    actions->confirmDeletePreset();
    ASSERT_EQ (questions.size(), 1u);
    answer (true);

    EXPECT_FALSE (link.isSymbolicLink());
    // The trash holds the link itself, not a copy of the file it points to.
    EXPECT_TRUE (trashed ("Linked.qmp").isSymbolicLink());
    EXPECT_TRUE (target.existsAsFile()) << "the target is not touched";
    EXPECT_TRUE (messages.isEmpty());

    elsewhere.deleteRecursively();
}

TEST_F (PresetBarTest, APresetThatDoesNotLoadKeepsTheOldNameAndSaysSo)
{
    const auto good = savedPreset ("Good.qmp");
    const auto broken = root.getChildFile ("Broken.qmp");
    // Text that is not a preset, so loading it must fail.
    ASSERT_TRUE (broken.replaceWithText ("not a preset"));

    box.showPreset (good.getFullPathName(), false);
    box.handleMenuResult (box.getCurrentIndex());
    ASSERT_TRUE (actions->loadChosenPreset());
    ASSERT_EQ (processor->getPresetName(), good.getFullPathName());

    // Menu item ids are index + 1, so this picks the broken preset.
    box.handleMenuResult (box.getPresetPaths().indexOf (broken.getFullPathName()) + 1);
    EXPECT_FALSE (actions->loadChosenPreset());

    // The failed load leaves the processor, the box text and the box path on Good.
    EXPECT_EQ (processor->getPresetName(), good.getFullPathName());
    EXPECT_EQ (box.getText(), "Good");
    EXPECT_EQ (box.getCurrentPresetPath(), good.getFullPathName());
    ASSERT_EQ (messages.size(), 1);
    EXPECT_TRUE (messages[0].startsWith (PresetBarTexts::loadFailedTitle.toString()));
}

// Both dialogs are opened, then the owner component is destroyed before either is answered.
TEST_F (PresetBarTest, DialogAnswersAfterTheWindowIsGoneDoNothing)
{
    const auto preset = savedPreset ("Late.qmp");
    box.showPreset (preset.getFullPathName(), false);

    actions->savePresetAs();
    actions->confirmDeletePreset();
    owner.reset();

    // Both late answers must do nothing: no file is saved and nothing is deleted.
    choose (root.getChildFile ("Too late"));
    answer (true);

    EXPECT_FALSE (root.getChildFile ("Too late.qmp").exists());
    EXPECT_TRUE (preset.existsAsFile());
}

// Files and folders whose names are not UTF-8, presets all of them, lie beside
// the ordinary presets: the steps, the loads and the trash deal with the
// ordinary ones only and leave the others where they are.
TEST_F (PresetBarTest, PresetsWhoseNamesAreNotUtf8AreNeitherSteppedToNorTrashed)
{
    const auto first = savedPreset ("A.qmp");
    const auto second = savedPreset ("B.qmp");
    juce::MemoryBlock preset;
    ASSERT_TRUE (first.loadFileAsData (preset));

    // Writes names as raw bytes under root, including names that are not valid UTF-8.
    ill_formed_names::RawTree odd (root);
    std::vector<std::string> oddNames;

    for (const auto& c : ill_formed_names::cases())
    {
        // Each case adds a top-level preset file, plus a folder holding another preset file.
        ASSERT_TRUE (odd.makeFile (c.bytes + ".qmp", preset)) << c.what;
        ASSERT_TRUE (odd.makeFolder (c.bytes)) << c.what;
        ASSERT_TRUE (odd.makeFile (c.bytes + "/Inside.qmp", preset)) << c.what;
        oddNames.insert (oddNames.end(), { c.bytes + ".qmp", c.bytes + "/Inside.qmp" });
    }

    box.rebuildMenu (false);
    // Stepping forward wraps around: A, B, then A again, because only the two ordinary presets
    // take part.
    const juce::String forward[] = { first.getFullPathName(), second.getFullPathName(), first.getFullPathName() };

    for (const auto& expected : forward)
    {
        actions->nextPreset();
        EXPECT_EQ (box.getCurrentPresetPath(), expected);
        EXPECT_TRUE (actions->loadChosenPreset());
    }

    actions->previousPreset();
    ASSERT_EQ (box.getCurrentPresetPath(), second.getFullPathName());
    EXPECT_TRUE (actions->loadChosenPreset());

    actions->confirmDeletePreset();
    ASSERT_EQ (questions.size(), 1u);
    answer (true);

    EXPECT_FALSE (second.exists());
    EXPECT_TRUE (trashed ("B.qmp").existsAsFile());
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_TRUE (messages.isEmpty());

    // Runs the box's timer by hand, after which only A is listed.
    box.timerCallback();
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (first.getFullPathName()));

    for (const auto& name : oddNames)
        EXPECT_TRUE (odd.exists (name)) << name;

    // Only B went to the trash; every preset with an ill-formed name stayed where it was.
    EXPECT_EQ (dataHome.getChildFile ("Trash/files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
