#include "ui/ComboboxSubmenu.h"

#include <fcntl.h>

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

juce::String initPresetName() { return "Init"; }
} // namespace

//==============================================================================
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
    foldersOnPresetsPath.clear();
    foldersScanned = 0;
    emptyLinkedFolders = 0;
    const auto root = getPresetsFolder();
    const WalkedPath walkedRoot (root.getFullPathName());

    if (FileNames::isAbsolutePath (root.getFullPathName()) && walkedRoot.isFolder())
    {
        FolderListing listing (walkedRoot.open (O_RDONLY | O_DIRECTORY));

        if (listing.isOpen())
        {
            findFoldersOnPresetsPath (listing.descriptor());
            scannedFolders.insert (listing.identity());
            scanFolder (menu, listing, root, walkedRoot.file(), 0, false);
        }
    }

    if (menu.getNumItems() > 0)
        menu.addSeparator();

    menu.addItem (openFolderItemId, TRANS ("Open presets folder"), true, false);
}

// A link to any of these folders would list the whole menu inside itself again,
// and much else. They are known by who they are, not by their paths: the home
// need not lie on the presets folder's real path (Documents can be a link to
// another disk), and a bind mount of a folder is that very folder.
void ComboboxSubmenu::findFoldersOnPresetsPath (int presetsFolderFd)
{
    FolderListing::addHoldingFolders (presetsFolderFd, foldersOnPresetsPath);
    FolderListing::addFoldersOnPath (juce::SystemStats::getEnvironmentVariable ("HOME", {}), foldersOnPresetsPath);
    FolderListing::addFoldersOnPath (settings.getPresetsFolderAsNamed(), foldersOnPresetsPath);
}

void ComboboxSubmenu::scanFolder (juce::PopupMenu& target, FolderListing& listing, const juce::File& listedFolder,
                                  const juce::File& canonicalFolder, int depth, bool behindLink)
{
    static const auto extension = PresetPaths::getExtension().toStdString();
    listing.read (extension);

    if (depth < maxFolderDepth)
    {
        // Behind a link, once no further folder may be entered, the rest of the
        // folder's sub-folders are not even put in order.
        while (! isFull() && (! behindLink || mayEnterFolder (true)))
        {
            const auto* folder = listing.nextFolder();

            if (folder == nullptr)
                break;

            scanSubFolder (target, listing, canonicalFolder, *folder, depth, behindLink);
        }
    }

    addPresetItems (target, listing, listedFolder);
}

// Folders behind links are entered only while they have not cost too much; the
// presets folder's own ones always are, up to the last guard.
bool ComboboxSubmenu::mayEnterFolder (bool behindLink) const noexcept
{
    if (behindLink)
        return emptyLinkedFolders < maxEmptyLinkedFolders && foldersScanned < maxScannedFolders / 2;

    return foldersScanned < maxScannedFolders;
}

// Every folder is scanned at most once, known by who it is, so that a link back
// to a folder already listed (a loop, or a second link to the same place) is
// not followed again.
void ComboboxSubmenu::scanSubFolder (juce::PopupMenu& target, const FolderListing& parent, const juce::File& parentFolder,
                                     const FolderListing::Entry& entry, int depth, bool behindLink)
{
    const auto linked = behindLink || entry.isLink;

    if (! mayEnterFolder (linked))
        return;

    juce::File canonical;
    int fd = -1;

    if (entry.isLink)
    {
        // A link is followed where the system leads it, ".." in its text included,
        // if the kernel's link protection lets it be followed; one that leads to a
        // path that is not UTF-8 is left out.
        const WalkedPath walked (FileNames::childOf (parentFolder, entry.name).getFullPathName());

        if (! walked.isFolder())
            return;

        const auto identity = FolderListing::identityOf (walked.info());

        if (foldersOnPresetsPath.count (identity) > 0 || ! scannedFolders.insert (identity).second)
            return;

        canonical = walked.file();
        fd = walked.open (O_RDONLY | O_DIRECTORY);
    }
    else
    {
        canonical = FileNames::childOf (parentFolder, entry.name);
        fd = ::openat (parent.descriptor(), entry.name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    FolderListing listing (fd);

    // A bind mount in the tree can make one of the presets folder's own folders
    // any other; one that cannot be opened shows as an empty submenu.
    if (listing.isOpen() && ! entry.isLink
        && (foldersOnPresetsPath.count (listing.identity()) > 0 || ! scannedFolders.insert (listing.identity()).second))
        return;

    ++foldersScanned;
    const auto presetsBefore = presetPaths.size();
    juce::PopupMenu subMenu;
    scanFolder (subMenu, listing, canonical, canonical, depth + 1, linked);
    target.addSubMenu (canonical.getFileName(), subMenu, true);

    if (linked && presetPaths.size() == presetsBefore)
        ++emptyLinkedFolders;
}

void ComboboxSubmenu::addPresetItems (juce::PopupMenu& target, const FolderListing& listing, const juce::File& listedFolder)
{
    for (const auto& preset : listing.files())
    {
        if (isFull())
            return;

        // A link is listed only where it leads to a regular file through links the
        // kernel's link protection lets this process follow: what can be loaded.
        const auto path = FileNames::childOf (listedFolder, preset.name).getFullPathName();

        if (preset.isLink && ! RegularFile::isRegular (path))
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
        && isScannedFolder (canonical.upToLastOccurrenceOf ("/", false, false));
}

bool ComboboxSubmenu::isScannedFolder (const juce::String& path) const
{
    const WalkedPath folder (path);
    return folder.isFolder() && scannedFolders.count (FolderListing::identityOf (folder.info())) > 0;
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
