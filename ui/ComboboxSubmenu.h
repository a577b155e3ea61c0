#pragma once

#include <functional>
#include <set>

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/FolderListing.h"
#include "core/SettingsStore.h"

namespace vorel
{
// The preset box of the header bar: a label with the current preset's name that
// opens a menu of every preset in the presets folder, one submenu per sub-folder.
// It keeps the path behind each menu item and the id of the current one, and
// tells its listeners with a change message when the user picked or stepped to a
// preset; they then load getCurrentPresetPath.
//
// Preset items have ids 1, 2, 3, ... in scan order; the item with id n has its
// path at index n - 1. The scan is depth first: a sub-folder's sub-folders come
// before its own presets, which come before those of the folder above.
//
// Message thread only.
class ComboboxSubmenu : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    ComboboxSubmenu();
    ~ComboboxSubmenu() override;

    static constexpr int openFolderItemId = 99999;

    // The scan's bounds: folders nested deeper than this are left out, and the
    // menu holds at most this many presets. Each folder is scanned at most once,
    // known by its device and inode, and a link to the presets folder or to a
    // folder holding it (the root, the home, Documents, as named or where they
    // really lie) is not followed at all.
    static constexpr int maxFolderDepth = 16;
    static constexpr int maxPresetItems = 5000;

    // A link to a tree that is no library (a sample collection, /usr) costs no
    // more than a large library: folders behind links that hold no preset in
    // their whole tree are listed up to this many, then no further folder behind
    // a link is entered. A pack behind a link, all of whose folders hold presets,
    // is listed whole, and the presets folder's own folders are always listed.
    static constexpr int maxEmptyLinkedFolders = 250;

    // A last guard that no library reaches (it would need eight folders of its
    // own for every preset): folders behind links may take only half of it, so
    // that whatever they lead to, the presets folder's own folders are listed.
    static constexpr int maxScannedFolders = 8 * maxPresetItems;

    static constexpr int deferredRebuildMs = 1000;

    // Rebuilds the menu from the disk; deferred, it first drops the current item
    // and rebuilds a second later (after a preset was deleted).
    void rebuildMenu (bool deferred);

    // Rebuilds the menu, then shows the preset at path and makes it current. With
    // textOnly the label shows the text as it is and nothing else changes. "Init"
    // makes the Init preset of the presets folder current.
    void showPreset (const juce::String& path, bool textOnly);

    // A chosen menu item; also how the previous and next actions select a preset.
    void handleMenuResult (int id);

    // Step forward or back through the list with wrap-around. Both do nothing while
    // the list is empty.
    void selectNextPreset();
    void selectPreviousPreset();

    // The path of the current preset; empty when there is none.
    juce::String getCurrentPresetPath() const;

    void setMenuLookAndFeel (juce::LookAndFeel* newLookAndFeel);

    // The id of the current preset: 1 .. getNextItemId() - 1, 0 for none, -1 while a
    // deferred rebuild is pending.
    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNextItemId() const noexcept { return nextItemId; }
    bool hasPresets() const noexcept { return ! presetPaths.isEmpty(); }
    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    juce::String getText() const { return label.getText(); }

    // Where the scan starts (the settings store's presets folder).
    juce::File getPresetsFolder() const;

    // True for what the last scan listed while it is still a regular file or a
    // link to one (a link is deleted as a link, its target untouched), and for
    // any other path from outside that is a regular preset file lying, on
    // canonical paths, inside the presets folder or directly in a folder that
    // the last scan listed (a linked sub-folder's target among them): the only
    // files that the window's preset actions load, save over or delete.
    bool isTrustedPresetPath (const juce::String& path) const;

    // How "Open presets folder" shows the folder; tests replace it.
    std::function<bool (const juce::File&)> openFolder;

    void mouseDown (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void timerCallback() override;

private:
    // Lists the folder: the sub-folders' submenus first, then its presets under
    // listedFolder; canonicalFolder is where the folder really is, from the root
    // and without links, and behindLink tells that a link led to it.
    void scanFolder (juce::PopupMenu& target, FolderListing& listing, const juce::File& listedFolder,
                     const juce::File& canonicalFolder, int depth, bool behindLink);
    void scanSubFolder (juce::PopupMenu& target, const FolderListing& parent, const juce::File& parentFolder,
                        const FolderListing::Entry& entry, int depth, bool behindLink);
    void addPresetItems (juce::PopupMenu& target, const FolderListing& listing, const juce::File& listedFolder);
    void findFoldersOnPresetsPath (int presetsFolderFd);
    bool mayEnterFolder (bool behindLink) const noexcept;
    bool isScannedFolder (const juce::String& path) const;
    bool isFull() const noexcept { return presetPaths.size() >= maxPresetItems; }
    void openPresetsFolder();
    void selectPreset (int id);
    void finishPendingRebuild();
    void tickCurrentItem();

    juce::Label label;
    juce::PopupMenu menu;
    juce::StringArray presetPaths;
    int nextItemId = 1;
    int currentIndex = 0;
    SettingsStore settings;
    std::set<FolderListing::Identity> scannedFolders, foldersOnPresetsPath;
    int foldersScanned = 0;
    int emptyLinkedFolders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboboxSubmenu)
};
} // namespace vorel
