#include <gtest/gtest.h>

#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "IllFormedNames.h"
#include "SystemCallSpy.h"
#include "TestHelpers.h"
#include "core/SettingsStore.h"
#include "ui/ComboboxSubmenu.h"
#include "ui/LinkOpener.h"

using vorel::ComboboxSubmenu;

namespace
{
juce::File presetsFolder()
{
    return SettingsStore().getPresetsFolder();
}

juce::File makeFile (const juce::File& folder, const juce::String& relativePath)
{
    const auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText ("<Vexa_SETTINGS/>"));
    return file;
}

void makeLink (const juce::File& link, const juce::File& target)
{
    link.getParentDirectory().createDirectory();
    ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

// The menu as text: items by name (with their id), submenus as name[...], a
// separator as "|".
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            parts.add ("|");
        else if (item.subMenu != nullptr)
            parts.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }

    return parts.joinIntoString (" ");
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

class PresetBox : public testing::Test
{
protected:
    void SetUp() override
    {
        root = presetsFolder();
        root.deleteRecursively();
        root.createDirectory();

        outside = juce::File::createTempFile ("vexa-outside");
        outside.createDirectory();

        box.addChangeListener (&changes);
        box.openFolder = [this] (const juce::File& folder)
        {
            openedFolders.add (folder.getFullPathName());
            return true;
        };
    }

    void TearDown() override
    {
        box.removeChangeListener (&changes);
        root.deleteRecursively();
        outside.deleteRecursively();
    }

    // Delivers the box's asynchronous change messages and returns how many came.
    int deliveredChanges()
    {
        box.dispatchPendingMessages();
        return std::exchange (changes.count, 0);
    }

    juce::String pathOf (const juce::String& relativePath) const { return root.getChildFile (relativePath).getFullPathName(); }

    juce::File root, outside;
    ComboboxSubmenu box;
    ChangeCounter changes;
    juce::StringArray openedFolders;
};
} // namespace

TEST_F (PresetBox, ScanIsDepthFirstFollowsEachFolderOnceAndListsOnlyPresets)
{
    makeFile (root, "A/x.qmp");
    makeFile (root, "A/B/y.qmp");
    makeFile (root, "z.qmp");

    // Not presets: another extension, no extension, the extension in capitals, a
    // folder named like a preset.
    makeFile (root, "A/notes.txt");
    makeFile (root, "A/B/y");
    makeFile (root, "A/B/Y.QMP");
    root.getChildFile ("A/folder.qmp").createDirectory();

    // A loop back to the top, a link to a folder outside and a second link to
    // that same folder: each folder is listed once.
    makeLink (root.getChildFile ("A/B/loop"), root);
    makeFile (outside, "w.qmp");
    makeLink (root.getChildFile ("Linked"), outside);
    makeLink (root.getChildFile ("Same again"), outside);

    box.rebuildMenu (false);

    const auto outsideName = outside.getFileName();
    EXPECT_EQ (describe (box.getMenu()),
               "A[B[y=1] folder.qmp[] x=2] " + outsideName + "[w=3] z=4 | Open presets folder=99999");

    const juce::StringArray expectedPaths { pathOf ("A/B/y.qmp"), pathOf ("A/x.qmp"),
                                            outside.getChildFile ("w.qmp").getFullPathName(), pathOf ("z.qmp") };
    EXPECT_EQ (box.getPresetPaths(), expectedPaths);
    EXPECT_EQ (box.getNextItemId(), 5);
}

// A preset folder linked with ".." in its text, below a Documents folder that is
// itself a link: the scan lists the folder the system leads to, not the one a
// reading of the text from the Documents link's own place would name.
TEST_F (PresetBox, AFolderLinkWithDotDotIsFollowedWhereTheSystemLeads)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents");
    ASSERT_TRUE (documents.deleteRecursively());
    ASSERT_TRUE (outside.getChildFile ("Documents").createDirectory());
    makeLink (documents, outside.getChildFile ("Documents"));
    root = presetsFolder();
    ASSERT_EQ (root, outside.getChildFile ("Documents/Quillmoor/Presets/Vexa"));

    ASSERT_EQ (symlink ("../../../../Shared/Bank", root.getChildFile ("Bank").getFullPathName().toRawUTF8()), 0);
    const auto preset = makeFile (outside, "Shared/Bank/Kept.qmp");
    const auto decoy = makeFile (documents.getParentDirectory(), "Shared/Bank/Decoy.qmp");

    box.rebuildMenu (false);

    EXPECT_EQ (describe (box.getMenu()), "Bank[Kept=1] | Open presets folder=99999");
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (preset.getFullPathName()));

    decoy.getParentDirectory().getParentDirectory().deleteRecursively();
    documents.deleteFile();
}

TEST_F (PresetBox, NamesSortNaturallyAndKeepInnerDots)
{
    for (const auto* name : { "Preset 10.qmp", "preset 2.qmp", "Bank.v2.qmp", "bass.qmp", ".qmp", "A1.qmp" })
        makeFile (root, name);

    root.getChildFile ("Folder 10").createDirectory();
    root.getChildFile ("folder 9").createDirectory();

    box.rebuildMenu (false);

    EXPECT_EQ (describe (box.getMenu()),
               "folder 9[] Folder 10[] A1=1 Bank.v2=2 bass=3 preset 2=4 Preset 10=5 | Open presets folder=99999");
}

TEST_F (PresetBox, AnEmptyOrMissingFolderOffersOnlyOpeningIt)
{
    box.rebuildMenu (false);
    EXPECT_EQ (describe (box.getMenu()), "Open presets folder=99999");

    box.selectNextPreset();
    box.selectPreviousPreset();
    EXPECT_EQ (box.getCurrentIndex(), 0);
    EXPECT_EQ (deliveredChanges(), 0);

    box.handleMenuResult (ComboboxSubmenu::openFolderItemId);
    EXPECT_EQ (openedFolders, juce::StringArray (root.getFullPathName()));
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (PresetBox, ShowPresetNamesThePresetAndMakesItCurrent)
{
    makeFile (root, "A/first.qmp");
    makeFile (root, "Init.qmp");
    makeFile (root, "Lead.qmp");
    makeFile (root, "A/notes.txt");
    // A backslash is an ordinary character of a file name here, not a separator.
    makeFile (root, "Mid\\Side.qmp");

    struct Case
    {
        const char* name;
        juce::String path;
        bool textOnly;
        int indexBefore;
        juce::String text;
        int index;
    };

    const Case cases[] = {
        // The Init preset itself, not the first item of the scan.
        { "Init", "Init", false, 0, "Init", 2 },
        { "listed preset", pathOf ("Lead.qmp"), false, 0, "Lead", 3 },
        { "backslash in the name", pathOf ("Mid\\Side.qmp"), false, 0, "Mid\\Side", 4 },
        { "existing file not in the list", pathOf ("A/notes.txt"), false, 2, "notes", 0 },
        { "missing file keeps the index", pathOf ("Gone.qmp"), false, 2, "Gone", 2 },
        { "folder keeps the index", root.getFullPathName(), false, 3, root.getFileName(), 3 },
        { "relative text keeps the index", "../../etc/passwd", false, 1, "passwd", 1 },
        { "empty path keeps the index", "", false, 1, "", 1 },
        { "text only", "Some text.qmp", true, 3, "Some text.qmp", 3 },
    };

    for (const auto& c : cases)
    {
        if (c.indexBefore > 0)
            box.handleMenuResult (c.indexBefore);
        else
            box.showPreset (pathOf ("A/notes.txt"), false);

        deliveredChanges();
        ASSERT_EQ (box.getCurrentIndex(), c.indexBefore) << c.name;

        box.showPreset (c.path, c.textOnly);
        EXPECT_EQ (box.getText(), c.text) << c.name;
        EXPECT_EQ (box.getCurrentIndex(), c.index) << c.name;
        EXPECT_EQ (deliveredChanges(), 0) << c.name;
    }
}

TEST_F (PresetBox, InitWithoutAnInitPresetSelectsNothing)
{
    makeFile (root, "A.qmp");
    box.showPreset ("Init", false);

    EXPECT_EQ (box.getText(), "Init");
    EXPECT_EQ (box.getCurrentIndex(), 0);
    EXPECT_EQ (box.getCurrentPresetPath(), juce::String());
}

TEST_F (PresetBox, StepsWrapAroundAndAnnounceEachChoice)
{
    makeFile (root, "Sub/a.qmp");
    makeFile (root, "b.qmp");
    makeFile (root, "c.qmp");
    const auto unlisted = makeFile (root, "readme.txt");
    box.rebuildMenu (false);

    struct Step
    {
        const char* name;
        int from;
        bool forward;
        int to;
    };

    const Step steps[] = {
        { "next from none", 0, true, 1 },
        { "next", 1, true, 2 },
        { "next from the last wraps", 3, true, 1 },
        { "previous", 3, false, 2 },
        { "previous from the first wraps", 1, false, 3 },
        { "previous from none", 0, false, 3 },
    };

    for (const auto& step : steps)
    {
        if (step.from == 0)
            box.showPreset (unlisted.getFullPathName(), false);
        else
            box.handleMenuResult (step.from);

        deliveredChanges();
        ASSERT_EQ (box.getCurrentIndex(), step.from) << step.name;

        if (step.forward)
            box.selectNextPreset();
        else
            box.selectPreviousPreset();

        EXPECT_EQ (box.getCurrentIndex(), step.to) << step.name;
        EXPECT_EQ (box.getCurrentPresetPath(), box.getPresetPaths()[step.to - 1]) << step.name;
        EXPECT_EQ (box.getText(), juce::File (box.getCurrentPresetPath()).getFileNameWithoutExtension()) << step.name;
        EXPECT_EQ (deliveredChanges(), 1) << step.name;
        EXPECT_TRUE (describe (box.getMenu()).contains ("=" + juce::String (step.to) + "*")) << step.name;
    }
}

TEST_F (PresetBox, DeferredRebuildDropsTheCurrentItemUntilTheListIsFresh)
{
    makeFile (root, "a.qmp");
    const auto doomed = makeFile (root, "b.qmp");
    makeFile (root, "c.qmp");
    box.showPreset (doomed.getFullPathName(), false);
    ASSERT_EQ (box.getCurrentIndex(), 2);

    doomed.deleteFile();
    box.rebuildMenu (true);

    EXPECT_EQ (box.getCurrentIndex(), -1);
    EXPECT_EQ (box.getCurrentPresetPath(), juce::String());
    EXPECT_TRUE (box.isTimerRunning());
    EXPECT_EQ (box.getPresetPaths().size(), 3) << "the old list until the timer fires";

    box.timerCallback();
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (pathOf ("a.qmp"), pathOf ("c.qmp")));
    EXPECT_EQ (box.getCurrentIndex(), -1);

    // Stepping while the rebuild is still pending starts from a fresh list.
    box.rebuildMenu (true);
    box.selectNextPreset();
    EXPECT_EQ (box.getCurrentPresetPath(), pathOf ("a.qmp"));
    EXPECT_FALSE (box.isTimerRunning());
}

TEST_F (PresetBox, ChoosingAPresetThatVanishedSelectsNothing)
{
    makeFile (root, "a.qmp");
    const auto gone = makeFile (root, "b.qmp");
    box.rebuildMenu (false);

    gone.deleteFile();
    box.handleMenuResult (2);

    EXPECT_EQ (box.getCurrentIndex(), 0);
    EXPECT_EQ (box.getCurrentPresetPath(), juce::String());
    EXPECT_EQ (deliveredChanges(), 1) << "the window hears of the choice and reports that it did not load";
}

TEST_F (PresetBox, ScanStopsAtItsDepthAndSizeBounds)
{
    auto folder = root;

    for (int level = 1; level <= ComboboxSubmenu::maxFolderDepth + 4; ++level)
    {
        folder = folder.getChildFile ("L" + juce::String (level));
        makeFile (folder, "p" + juce::String (level) + ".qmp");
    }

    box.rebuildMenu (false);
    EXPECT_EQ (box.getPresetPaths().size(), ComboboxSubmenu::maxFolderDepth);
    EXPECT_TRUE (box.getPresetPaths()[0].endsWith ("/p" + juce::String (ComboboxSubmenu::maxFolderDepth) + ".qmp"));

    root.deleteRecursively();
    root.createDirectory();

    for (int i = 0; i < ComboboxSubmenu::maxPresetItems + 3; ++i)
        ASSERT_TRUE (root.getChildFile ("p" + juce::String (i) + ".qmp").create());

    box.rebuildMenu (false);
    EXPECT_EQ (box.getPresetPaths().size(), ComboboxSubmenu::maxPresetItems);
    EXPECT_EQ (box.getNextItemId(), ComboboxSubmenu::maxPresetItems + 1);
}

// stat calls /proc's namespace objects regular files, but they hold no preset
// and nothing loads from them: a link to one is not listed.
TEST_F (PresetBox, ALinkToANamespaceIsNoPreset)
{
    makeFile (root, "Kept.qmp");
    makeLink (root.getChildFile ("Namespace.qmp"), juce::File ("/proc/self/ns/net"));

    box.rebuildMenu (false);

    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (pathOf ("Kept.qmp")));
}

TEST_F (PresetBox, TrustsOnlyRegularPresetFilesOfTheScannedTree)
{
    const auto listed = makeFile (root, "Sub/Listed.qmp");
    const auto viaLink = makeFile (outside, "Linked/Far.qmp");
    makeLink (root.getChildFile ("Shared"), outside.getChildFile ("Linked"));
    const auto stranger = makeFile (outside, "Stranger.qmp");
    makeLink (root.getChildFile ("Alias.qmp"), stranger);
    makeFile (root, "Sub/Text.txt");
    root.getChildFile ("Dir.qmp").createDirectory();
    ASSERT_EQ (mkfifo (root.getChildFile ("Pipe.qmp").getFullPathName().toRawUTF8(), 0600), 0);

    box.rebuildMenu (false);

    struct Case { const char* name; juce::String path; bool trusted; };
    const Case cases[] = {
        { "listed preset", listed.getFullPathName(), true },
        { "preset behind a folder link", root.getChildFile ("Shared/Far.qmp").getFullPathName(), true },
        { "the link's target as listed", viaLink.getFullPathName(), true },
        { "file link leading outside, as listed", root.getChildFile ("Alias.qmp").getFullPathName(), true },
        { "outside the folder", stranger.getFullPathName(), false },
        { "dot-dot out of the folder", root.getFullPathName() + juce::String::repeatedString ("/..", 32) + stranger.getFullPathName(), false },
        { "not a preset", pathOf ("Sub/Text.txt"), false },
        { "folder", pathOf ("Dir.qmp"), false },
        { "pipe", pathOf ("Pipe.qmp"), false },
        { "missing", pathOf ("Missing.qmp"), false },
        { "relative", "Sub/Listed.qmp", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (box.isTrustedPresetPath (c.path), c.trusted) << c.name;

    // The list holds what loads: the link, never the pipe or the folder.
    EXPECT_TRUE (box.getPresetPaths().contains (root.getChildFile ("Alias.qmp").getFullPathName()));
    EXPECT_FALSE (box.getPresetPaths().contains (pathOf ("Pipe.qmp")));
    EXPECT_FALSE (box.getPresetPaths().contains (pathOf ("Dir.qmp")));
}

// A name that is not UTF-8 cannot be held by a juce::String: read with U+FFFD in
// place of its ill-formed bytes, it would name nothing on disk, or a file of
// that very name. Such files and folders are left out, and a real file or
// folder named with U+FFFD is listed once.
TEST_F (PresetBox, NamesThatAreNotUtf8AreLeftOut)
{
    const juce::MemoryBlock preset ("<Vexa_SETTINGS/>", 16);
    ill_formed_names::RawTree odd (root);

    for (const auto& c : ill_formed_names::cases())
    {
        ASSERT_TRUE (odd.makeFile (c.bytes + ".qmp", preset)) << c.what;
        ASSERT_TRUE (odd.makeFolder (c.bytes)) << c.what;
        ASSERT_TRUE (odd.makeFile (c.bytes + "/inside.qmp", preset)) << c.what;
    }

    const auto replacement = juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    makeFile (root, "Sub/c.qmp");
    makeFile (root, "a.qmp");
    makeFile (root, "B.qmp");
    makeFile (root, replacement + ".qmp");
    makeFile (root, replacement + "/twin.qmp");

    box.rebuildMenu (false);

    // The natural order puts a name starting with a symbol first.
    EXPECT_EQ (describe (box.getMenu()),
               replacement + "[twin=1] Sub[c=2] " + replacement + "=3 a=4 B=5 | Open presets folder=99999");
    const juce::StringArray listed { pathOf (replacement + "/twin.qmp"), pathOf ("Sub/c.qmp"), pathOf (replacement + ".qmp"),
                                     pathOf ("a.qmp"), pathOf ("B.qmp") };
    EXPECT_EQ (box.getPresetPaths(), listed);

    // The steps go round the listed presets only, both ways.
    for (const bool forward : { true, false })
    {
        box.rebuildMenu (true);

        for (int step = 1; step <= listed.size() + 1; ++step)
        {
            if (forward)
                box.selectNextPreset();
            else
                box.selectPreviousPreset();

            const auto expected = forward ? (step - 1) % listed.size() : (listed.size() - step + listed.size()) % listed.size();
            EXPECT_EQ (box.getCurrentPresetPath(), listed[expected]) << (forward ? "next " : "previous ") << step;
            EXPECT_EQ (deliveredChanges(), 1) << (forward ? "next " : "previous ") << step;
        }
    }
}

TEST (FolderOpener, OpensOnlyExistingFoldersThroughTheLauncher)
{
    juce::StringArray launched;
    vorel::LinkOpener::ScopedLauncher launcher ([&launched] (const juce::String& address)
    {
        launched.add (address);
        return true;
    });

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    EXPECT_TRUE (vorel::LinkOpener::openFolder (folder));
    EXPECT_FALSE (vorel::LinkOpener::openFolder (folder.getChildFile ("no such folder")));
    EXPECT_FALSE (vorel::LinkOpener::openFolder (juce::File (VEXA_SOURCE_DIR).getChildFile ("CMakeLists.txt")));
    EXPECT_EQ (launched, juce::StringArray (folder.getFullPathName()));
}

int numberOfSubmenus (const juce::PopupMenu& menu)
{
    int folders = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        folders += it.getItem().subMenu != nullptr ? 1 : 0;

    return folders;
}

// A library of many small packs is listed whole, the user's own presets after
// it included, and the steps reach every one of them.
TEST_F (PresetBox, ALibraryOfManyFoldersIsListedWhole)
{
    for (int artist = 1; artist <= 30; ++artist)
        for (int pack = 1; pack <= 10; ++pack)
            ASSERT_TRUE (root.getChildFile (juce::String::formatted ("Factory/Artist %02d/Pack %02d/Sound.qmp", artist, pack)).create());

    const auto own = makeFile (root, "User/My own sound.qmp");

    box.rebuildMenu (false);

    EXPECT_EQ (box.getPresetPaths().size(), 301);
    EXPECT_EQ (numberOfSubmenus (box.getMenu()), 332);
    EXPECT_EQ (box.getPresetPaths()[299], pathOf ("Factory/Artist 30/Pack 10/Sound.qmp"));
    EXPECT_EQ (box.getPresetPaths().strings.getLast(), own.getFullPathName());

    box.selectPreviousPreset();
    EXPECT_EQ (box.getCurrentPresetPath(), own.getFullPathName());
}

// A link to the presets folder itself or to a folder that holds it (the root,
// the home, Documents) would list the whole menu inside itself again, and much
// else: it is not followed. A link to /proc/self is, and costs no more than a
// library; the presets stay listed.
TEST_F (PresetBox, ALinkToAFolderHoldingThePresetsFolderIsNotFollowed)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    makeFile (root, "A first/Kept.qmp");
    makeLink (root.getChildFile ("B root"), juce::File ("/"));
    ASSERT_EQ (symlink ("/.", root.getChildFile ("C root again").getFullPathName().toRawUTF8()), 0);
    makeLink (root.getChildFile ("D home"), home);
    makeLink (root.getChildFile ("E documents"), home.getChildFile ("Documents"));
    makeLink (root.getChildFile ("F itself"), root);
    ASSERT_EQ (symlink ("..", root.getChildFile ("G parent").getFullPathName().toRawUTF8()), 0);
    makeLink (root.getChildFile ("H process"), juce::File ("/proc/self"));
    makeFile (root, "Top.qmp");

    // /proc/self/cwd leads to the current folder: one of the test's own, so that
    // no preset of wherever the tests run turns up.
    const auto formerFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (outside.setAsCurrentWorkingDirectory());
    box.rebuildMenu (false);
    formerFolder.setAsCurrentWorkingDirectory();

    EXPECT_TRUE (describe (box.getMenu()).startsWith ("A first[Kept=1] " + juce::String (getpid()) + "[")) << describe (box.getMenu());
    EXPECT_LT (numberOfSubmenus (box.getMenu()), ComboboxSubmenu::maxScannedFolders);
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (pathOf ("A first/Kept.qmp"), pathOf ("Top.qmp")));
}

// A link to something that is no library (a huge sample collection) costs no
// more than a large library: of the folders behind links that hold no preset,
// the scan lists a budget's worth and then enters no more behind links. The
// presets folder's own folders after the link are listed all the same.
TEST_F (PresetBox, ALinkToATreeThatIsNoLibraryCostsABudgetAndHidesNothingAfterIt)
{
    static_assert (ComboboxSubmenu::maxScannedFolders / 2 >= 4 * ComboboxSubmenu::maxPresetItems,
                   "a library of the most presets the menu holds needs no more folders behind links than that");
    const auto collection = outside.getChildFile ("collection");

    for (int i = 0; i < 20010; ++i)
        ASSERT_TRUE (collection.getChildFile ("d" + juce::String (i)).createDirectory());

    makeLink (root.getChildFile ("A collection"), collection);
    makeFile (root, "User/Own.qmp");
    makeFile (root, "Top.qmp");

    box.rebuildMenu (false);

    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (pathOf ("User/Own.qmp"), pathOf ("Top.qmp")));

    juce::PopupMenu::MenuItemIterator first (box.getMenu());
    ASSERT_TRUE (first.next());
    ASSERT_EQ (first.getItem().text, "collection");
    ASSERT_NE (first.getItem().subMenu, nullptr);
    EXPECT_EQ (numberOfSubmenus (*first.getItem().subMenu), ComboboxSubmenu::maxEmptyLinkedFolders);
    EXPECT_EQ (numberOfSubmenus (box.getMenu()), ComboboxSubmenu::maxEmptyLinkedFolders + 2);
}

// The budget is for folders that hold no preset: a pack behind a link whose
// folders all hold presets is listed whole, however many folders it has, and
// so are a few empty ones beside them.
TEST_F (PresetBox, APackBehindALinkIsListedWhole)
{
    const auto pack = outside.getChildFile ("Pack");
    const auto folders = ComboboxSubmenu::maxEmptyLinkedFolders + 20;

    for (int i = 0; i < folders; ++i)
        ASSERT_TRUE (pack.getChildFile ("Bank " + juce::String (i) + "/Sound.qmp").create());

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (pack.getChildFile ("Empty " + juce::String (i)).createDirectory());

    makeLink (root.getChildFile ("Pack"), pack);
    makeFile (root, "User/Own.qmp");

    box.rebuildMenu (false);

    EXPECT_EQ (box.getPresetPaths().size(), folders + 1);
    EXPECT_EQ (numberOfSubmenus (box.getMenu()), folders + 3 + 2);
    EXPECT_EQ (box.getPresetPaths().strings.getLast(), pathOf ("User/Own.qmp"));
}

// A link whose text passes through another link and then climbs with ".."
// is followed where the system leads it: from where the inner link led.
TEST_F (PresetBox, ALinkThroughALinkAndDotDotIsFollowedWhereTheSystemLeads)
{
    const auto preset = makeFile (outside, "far/Z/Found.qmp");
    const auto decoy = makeFile (root, "Z/Decoy.qmp");
    ASSERT_TRUE (outside.getChildFile ("far/deep").createDirectory());
    makeLink (root.getChildFile ("lnk"), outside.getChildFile ("far/deep"));
    ASSERT_EQ (symlink ("lnk/../Z", root.getChildFile ("C").getFullPathName().toRawUTF8()), 0);

    box.rebuildMenu (false);

    // Each folder is shown under the name of the folder it is.
    EXPECT_EQ (describe (box.getMenu()), "Z[Found=1] deep[] Z[Decoy=2] | Open presets folder=99999");
    EXPECT_EQ (box.getPresetPaths(), juce::StringArray (preset.getFullPathName(), decoy.getFullPathName()));
}

// A folder that may be read but not searched (a pack left 0644 by a chmod -R)
// lists nothing: none of its presets or sub-folders could be opened.
TEST_F (PresetBox, AFolderThatCannotBeSearchedListsNothing)
{
    struct Case
    {
        const char* name;
        juce::String refused;
        juce::String menu;
    };

    const Case cases[] = {
        { "a pack", "A/Pack", "A[Pack[]] B[z=1] | Open presets folder=99999" },
        { "the presets folder", "", "Open presets folder=99999" },
    };

    for (const auto& c : cases)
    {
        makeFile (root, "A/Pack/Sub/y.qmp");
        makeFile (root, "A/Pack/x.qmp");
        makeFile (root, "B/z.qmp");

        const auto refused = c.refused.isEmpty() ? root : root.getChildFile (c.refused);
        testing_helpers::SystemCallSpy spy (refused);
        spy.refuseSearches();
        box.rebuildMenu (false);

        EXPECT_EQ (describe (box.getMenu()), c.menu) << c.name;
    }
}

// Some network and FUSE file systems list names without their kinds: each
// entry is then looked at by itself, and the menu is the one of any other disk.
TEST_F (PresetBox, AListingThatGivesNoKindsListsTheSameMenu)
{
    makeFile (root, "A/B/y.qmp");
    makeFile (root, "A/x.qmp");
    makeFile (root, "A/notes.txt");
    root.getChildFile ("A/folder.qmp").createDirectory();
    makeFile (root, "z.qmp");
    makeFile (outside, "Pack/w.qmp");
    makeLink (root.getChildFile ("Linked"), outside.getChildFile ("Pack"));
    makeLink (root.getChildFile ("Alias.qmp"), outside.getChildFile ("Pack/w.qmp"));
    ASSERT_TRUE (testing_helpers::makePipe (root.getChildFile ("Pipe.qmp")));

    box.rebuildMenu (false);
    const auto withKinds = describe (box.getMenu());
    const auto paths = box.getPresetPaths();
    ASSERT_EQ (paths.size(), 5) << withKinds;

    testing_helpers::SystemCallSpy spy (root);
    spy.hideEntryKinds();
    box.rebuildMenu (false);

    EXPECT_EQ (describe (box.getMenu()), withKinds);
    EXPECT_EQ (box.getPresetPaths(), paths);
}

// In a sticky presets folder that anyone may write, a link another user planted
// is listed only where the kernel's link rule lets this process follow it
// (whatever the machine's setting): what is listed loads.
TEST_F (PresetBox, ALinkIsListedOnlyWhereTheKernelsLinkRuleLetsItBeFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making another user's links takes root";

    const auto target = makeFile (outside, "Pack/Far.qmp");

    for (const auto& c : testing_helpers::linkRuleCases())
    {
        root.deleteRecursively();
        ASSERT_TRUE (testing_helpers::makeLinkRuleFolder (root, c)) << c.what;
        ASSERT_TRUE (testing_helpers::plantLink (root, "Alias.qmp", target.getFullPathName(), c)) << c.what;
        ASSERT_TRUE (testing_helpers::plantLink (root, "Linked", target.getParentDirectory().getFullPathName(), c)) << c.what;
        makeFile (root, "Own.qmp");

        box.rebuildMenu (false);

        const auto menu = juce::String (c.followed ? "Pack[Far=1] Alias=2 Own=3" : "Own=1") + " | Open presets folder=99999";
        EXPECT_EQ (describe (box.getMenu()), menu) << c.what;
        EXPECT_EQ (box.isTrustedPresetPath (pathOf ("Alias.qmp")), c.followed) << c.what;
    }
}

// With Documents a link to another disk, the home no longer lies on the presets
// folder's real path: a link to it, or to any folder the presets folder's path
// passes through as named or as it really lies, is not followed all the same.
TEST_F (PresetBox, ALinkToAFolderOnThePresetsFoldersPathAsNamedIsNotFollowed)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto documents = home.getChildFile ("Documents");
    ASSERT_TRUE (documents.deleteRecursively());
    ASSERT_TRUE (outside.getChildFile ("Disk/Documents").createDirectory());
    makeLink (documents, outside.getChildFile ("Disk/Documents"));
    root = presetsFolder();
    ASSERT_EQ (root, outside.getChildFile ("Disk/Documents/Quillmoor/Presets/Vexa"));

    makeFile (home, "Stray.qmp");
    makeFile (outside, "Disk/Other/Stray.qmp");
    makeLink (root.getChildFile ("Home"), home);
    makeLink (root.getChildFile ("Documents"), documents);
    makeLink (root.getChildFile ("Disk"), outside.getChildFile ("Disk"));
    makeLink (root.getChildFile ("Maker"), documents.getChildFile ("Quillmoor"));
    makeFile (root, "Kept.qmp");

    box.rebuildMenu (false);

    EXPECT_EQ (describe (box.getMenu()), "Kept=1 | Open presets folder=99999");

    home.getChildFile ("Stray.qmp").deleteFile();
    documents.deleteFile();
}

// A bind mount is the folder it mounts, under another path: with Documents a
// bind mount of a folder kept elsewhere, a link to that folder is a link to a
// folder holding the presets folder, and is not followed.
TEST_F (PresetBox, ALinkToTheFolderBehindABindMountOnThePresetsFoldersPathIsNotFollowed)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Documents");
    const auto kept = outside.getChildFile ("Kept documents");
    ASSERT_TRUE (kept.createDirectory());
    ASSERT_TRUE (documents.createDirectory());

    const auto target = documents.getFullPathName().toStdString();

    if (mount (kept.getFullPathName().toRawUTF8(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a bind mount takes root and a system that allows mounts: " << std::strerror (errno);

    // Unmounted before the fixture deletes anything, so that nothing is deleted through the mount.
    struct Unmount
    {
        ~Unmount() { umount2 (path.c_str(), MNT_DETACH); }
        std::string path;
    } unmount { target };

    root = presetsFolder();
    ASSERT_TRUE (root.isAChildOf (documents));
    makeFile (root, "Kept.qmp");
    makeLink (root.getChildFile ("Elsewhere"), kept);

    box.rebuildMenu (false);

    EXPECT_EQ (describe (box.getMenu()), "Kept=1 | Open presets folder=99999");
}
