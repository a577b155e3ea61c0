#include "ui/ComboboxSubmenu.h"

#include <algorithm>

#include "core/FileNames.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"
#include "ui/LinkOpener.h"
#include "ui/PresetPaths.h"

namespace vorel
{
namespace
{
const juce::Colour textColour (0xffd2d2d2);
constexpr float fontHeight = 14.0f;
constexpr int menuItemHeight = 24;
constexpr int maxMenuColumns = 2;
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

juce::String initPresetName() { return "Init"; }

// Folders and files alike in natural order of their names (digits by value, case
// ignored); names that differ only in case keep a fixed order.
void sortNaturally (juce::Array<juce::File>& entries)
{
    std::stable_sort (entries.begin(), entries.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto nameA = a.getFileName();
        const auto nameB = b.getFileName();
        const auto order = nameA.compareNatural (nameB);
        return order != 0 ? order < 0 : nameA.compare (nameB) < 0;
    });
}
} // namespace

ComboboxSubmenu::ComboboxSubmenu()
    : openFolder ([] (const juce::File& folder) { return LinkOpener::openFolder (folder); })
{
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (fontHeight, juce::Font::plain));
    label.setColour (juce::Label::textColourId, textColour);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    menu.setLookAndFeel (&getLookAndFeel());
}

ComboboxSubmenu::~ComboboxSubmenu()
{
    menu.setLookAndFeel (nullptr);
}

juce::File ComboboxSubmenu::getPresetsFolder() const
{
    return settings.getPresetsFolder();
}

//==============================================================================
void ComboboxSubmenu::rebuildMenu (bool deferred)
{
    if (deferred)
    {
        currentIndex = -1;
        startTimer (deferredRebuildMs);
        return;
    }

    stopTimer();

    menu.clear();
    presetPaths.clear();
    nextItemId = 1;

    scannedFolders.clear();
    const auto root = getPresetsFolder();
    const auto canonicalRoot = RegularFile::canonicalPath (root.getFullPathName());

    if (root.isDirectory() && canonicalRoot.isNotEmpty())
    {
        scannedFolders.insert (canonicalRoot);
        scanFolder (menu, root, 0);
        addPresetItems (menu, root);
    }

    if (menu.getNumItems() > 0)
        menu.addSeparator();

    menu.addItem (openFolderItemId, TRANS ("Open presets folder"), true, false);
}

// Every folder is scanned at most once, known by its canonical path, so that a
// link back to a folder already listed (a loop, or a second link to the same
// place) is not followed again.
void ComboboxSubmenu::scanFolder (juce::PopupMenu& target, const juce::File& folder, int depth)
{
    if (depth >= maxFolderDepth || isFull() || hasScannedEnoughFolders())
        return;

    auto subFolders = folder.findChildFiles (juce::File::findDirectories, false, "*");
    sortNaturally (subFolders);

    for (const auto& subFolder : subFolders)
    {
        if (isFull() || hasScannedEnoughFolders())
            return;

        // A link is followed where the system leads it, ".." in its text included,
        // if the kernel's link protection lets it be followed; one that leads to a
        // path that is not UTF-8 is left out.
        const WalkedPath walked (subFolder.getFullPathName());

        if (! walked.isFolder() || ! scannedFolders.insert (walked.file().getFullPathName()).second)
            continue;

        const auto resolved = walked.file();
        juce::PopupMenu subMenu;
        scanFolder (subMenu, resolved, depth + 1);
        addPresetItems (subMenu, resolved);
        target.addSubMenu (resolved.getFileName(), subMenu, true);
    }
}

void ComboboxSubmenu::addPresetItems (juce::PopupMenu& target, const juce::File& folder)
{
    // Hidden files are left out: a save writes its new file aside under a hidden
    // name first. The wildcard ignores case, the file system does not.
    auto files = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false,
                                        "*" + PresetPaths::getExtension());
    sortNaturally (files);

    for (const auto& file : files)
    {
        if (isFull())
            return;

        // Only what can be loaded is listed: a regular file or a link to one,
        // never a pipe or a device that merely carries the name. A name that is
        // not UTF-8 comes back from the listing with U+FFFD in place of its
        // ill-formed bytes: it names nothing on disk and fails here too, or it
        // names a file that really bears that name, which is listed once.
        const auto path = file.getFullPathName();

        if (! file.getFileName().endsWith (PresetPaths::getExtension())
            || ! RegularFile::isRegular (path)
            || (file.getFileName().containsChar (replacementCharacter) && presetPaths.contains (path)))
            continue;

        const auto id = nextItemId++;
        target.addItem (id, PresetPaths::getDisplayName (path), true, id == currentIndex);
        presetPaths.add (path);
    }
}

//==============================================================================
void ComboboxSubmenu::showPreset (const juce::String& path, bool textOnly)
{
    rebuildMenu (false);

    if (textOnly)
    {
        label.setText (path, juce::dontSendNotification);
        return;
    }

    if (path == initPresetName())
    {
        // The Init preset itself, wherever the scan happened to list it.
        label.setText (initPresetName(), juce::dontSendNotification);
        const auto initFile = FileNames::childOf (getPresetsFolder(), initPresetName() + PresetPaths::getExtension());
        currentIndex = presetPaths.indexOf (initFile.getFullPathName()) + 1;
        tickCurrentItem();
        return;
    }

    label.setText (PresetPaths::getDisplayName (path), juce::dontSendNotification);

    if (RegularFile::isRegular (path))
        currentIndex = presetPaths.indexOf (juce::File (path).getFullPathName()) + 1;

    tickCurrentItem();
}

// The menu was built before the current item was known.
void ComboboxSubmenu::tickCurrentItem()
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();

        if (item.itemID > 0 && item.itemID != openFolderItemId)
            item.isTicked = item.itemID == currentIndex;
    }
}

void ComboboxSubmenu::handleMenuResult (int id)
{
    if (id == openFolderItemId)
    {
        openPresetsFolder();
        return;
    }

    selectPreset (id);
}

// The path is taken before showPreset rescans the disk, and the id then follows
// the path into the new list: after files came or went, the box never names one
// preset while its id points at another.
void ComboboxSubmenu::selectPreset (int id)
{
    currentIndex = id;
    const auto path = getCurrentPresetPath();

    showPreset (path, false);
    currentIndex = path.isEmpty() ? 0 : presetPaths.indexOf (path) + 1;
    tickCurrentItem();
    sendChangeMessage();
}

void ComboboxSubmenu::finishPendingRebuild()
{
    if (currentIndex < 0)
    {
        rebuildMenu (false);
        currentIndex = 0;
    }
}

void ComboboxSubmenu::selectNextPreset()
{
    finishPendingRebuild();

    if (! hasPresets())
        return;

    selectPreset (currentIndex + 1 < nextItemId ? currentIndex + 1 : 1);
}

void ComboboxSubmenu::selectPreviousPreset()
{
    finishPendingRebuild();

    if (! hasPresets())
        return;

    selectPreset (currentIndex - 1 >= 1 ? currentIndex - 1 : nextItemId - 1);
}

juce::String ComboboxSubmenu::getCurrentPresetPath() const
{
    if (currentIndex > 0 && currentIndex < nextItemId)
        return presetPaths[currentIndex - 1];

    return {};
}

bool ComboboxSubmenu::isTrustedPresetPath (const juce::String& path) const
{
    // The user chose it from the list, under this very path: a link to a file
    // kept elsewhere loads, and is deleted as the link it is.
    if (presetPaths.contains (path) && RegularFile::isRegular (path))
        return true;

    if (PresetPaths::isPresetInFolder (path, getPresetsFolder()))
        return true;

    const auto canonical = RegularFile::canonicalPath (path);

    return path.endsWith (PresetPaths::getExtension())
        && canonical.endsWith (PresetPaths::getExtension())
        && RegularFile::isRegular (path)
        && scannedFolders.count (canonical.upToLastOccurrenceOf ("/", false, false)) > 0;
}

void ComboboxSubmenu::openPresetsFolder()
{
    if (openFolder != nullptr)
        openFolder (getPresetsFolder());
}

//==============================================================================
void ComboboxSubmenu::setMenuLookAndFeel (juce::LookAndFeel* newLookAndFeel)
{
    setLookAndFeel (newLookAndFeel);
    menu.setLookAndFeel (newLookAndFeel);
}

void ComboboxSubmenu::mouseDown (const juce::MouseEvent&)
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (maxMenuColumns)
                             .withStandardItemHeight (menuItemHeight);

    menu.showMenuAsync (options, [safeThis = juce::Component::SafePointer<ComboboxSubmenu> (this)] (int result)
    {
        if (safeThis != nullptr && result != 0)
            safeThis->handleMenuResult (result);
    });
}

void ComboboxSubmenu::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

void ComboboxSubmenu::resized()
{
    label.setBounds (getLocalBounds());
}

void ComboboxSubmenu::timerCallback()
{
    rebuildMenu (false);
}
} // namespace vorel
