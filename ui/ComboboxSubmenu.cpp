#include "ui/ComboboxSubmenu.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Names in natural order (digits by value, case ignored); names that differ
// only in case keep a fixed order.
bool comesBefore (const juce::String& a, const juce::String& b)
{
    const auto order = a.compareNatural (b);
    return order != 0 ? order < 0 : a.compare (b) < 0;
}
} // namespace

//==============================================================================
// One folder's sub-folders and presets, read once through the folder already
// open, by the kinds its listing gives: a folder's entries are looked at one by
// one only where the file system tells no kind, and where a link must be
// followed to tell what it leads to. Names that are not UTF-8 are left out: a
// juce::String cannot hold them, so they could name nothing that loads.
struct ComboboxSubmenu::Listing
{
    struct Entry
    {
        juce::String name;
        bool isLink;
    };

    Listing (int folderFd, juce::File canonical) : canonicalFolder (std::move (canonical))
    {
        if (folderFd < 0)
            return;

        folder = ::fdopendir (folderFd);

        if (folder == nullptr)
        {
            ::close (folderFd);
            return;
        }

        while (const auto* entry = ::readdir (folder))
            add (entry->d_name, entry->d_type);

        const auto byName = [] (const Entry& a, const Entry& b) { return comesBefore (a.name, b.name); };
        std::sort (folders.begin(), folders.end(), byName);
        std::sort (presets.begin(), presets.end(), byName);
    }

    ~Listing()
    {
        if (folder != nullptr)
            ::closedir (folder);
    }

    Listing (const Listing&) = delete;
    Listing& operator= (const Listing&) = delete;

    int fd() const noexcept { return folder != nullptr ? ::dirfd (folder) : -1; }

    const juce::File canonicalFolder;
    std::vector<Entry> folders, presets;

private:
    void add (const char* name, unsigned char type)
    {
        const std::string_view bytes (name);

        if (bytes == "." || bytes == ".." || ! FileNames::isUtf8 (name))
            return;

        struct stat info {};

        if (type == DT_UNKNOWN)
        {
            if (::fstatat (fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                return;

            type = IFTODT (info.st_mode);
        }

        // Hidden files are left out: a save writes its new file aside under a
        // hidden name first. The extension is matched as the file system matches
        // names, case and all. Hidden folders are listed.
        static const auto extension = PresetPaths::getExtension().toStdString();
        const auto isPresetName = bytes.front() != '.' && bytes.size() >= extension.size()
                                  && bytes.substr (bytes.size() - extension.size()) == extension;

        if (type == DT_LNK)
        {
            // Where the kernel finds nothing to list, neither does the walk, which
            // follows the same links or fewer; what it does find is walked later.
            if (::fstatat (fd(), name, &info, 0) != 0)
                return;

            if (S_ISDIR (info.st_mode))
                folders.push_back ({ juce::String::fromUTF8 (name), true });
            else if (S_ISREG (info.st_mode) && isPresetName)
                presets.push_back ({ juce::String::fromUTF8 (name), true });
        }
        else if (type == DT_DIR)
        {
            folders.push_back ({ juce::String::fromUTF8 (name), false });
        }
        else if (type == DT_REG && isPresetName)
        {
            presets.push_back ({ juce::String::fromUTF8 (name), false });
        }
    }

    DIR* folder = nullptr;
};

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
    canonicalPresetsFolder.clear();
    const auto root = getPresetsFolder();
    const WalkedPath walkedRoot (root.getFullPathName());

    if (FileNames::isAbsolutePath (root.getFullPathName()) && walkedRoot.isFolder())
    {
        canonicalPresetsFolder = walkedRoot.file().getFullPathName();
        scannedFolders.insert (canonicalPresetsFolder);
        scanFolder (menu, walkedRoot.open (O_RDONLY | O_DIRECTORY), root, walkedRoot.file(), 0);
    }

    if (menu.getNumItems() > 0)
        menu.addSeparator();

    menu.addItem (openFolderItemId, TRANS ("Open presets folder"), true, false);
}

void ComboboxSubmenu::scanFolder (juce::PopupMenu& target, int folderFd, const juce::File& listedFolder,
                                  const juce::File& canonicalFolder, int depth)
{
    const Listing listing (folderFd, canonicalFolder);

    if (depth < maxFolderDepth)
    {
        for (const auto& folder : listing.folders)
        {
            if (isFull() || hasScannedEnoughFolders())
                break;

            scanSubFolder (target, listing, folder.name, folder.isLink, depth);
        }
    }

    addPresetItems (target, listing, listedFolder);
}

// Every folder is scanned at most once, known by its canonical path, so that a
// link back to a folder already listed (a loop, or a second link to the same
// place) is not followed again.
void ComboboxSubmenu::scanSubFolder (juce::PopupMenu& target, const Listing& listing, const juce::String& name,
                                     bool isLink, int depth)
{
    juce::File canonical;
    int fd = -1;

    if (isLink)
    {
        // A link is followed where the system leads it, ".." in its text included,
        // if the kernel's link protection lets it be followed; one that leads to a
        // path that is not UTF-8 is left out, and so is one to a folder that holds
        // the presets folder, which would list the whole menu inside itself again.
        const WalkedPath walked (FileNames::childOf (listing.canonicalFolder, name).getFullPathName());

        if (! walked.isFolder())
            return;

        canonical = walked.file();

        if (isHoldingPresetsFolder (canonical.getFullPathName()) || ! scannedFolders.insert (canonical.getFullPathName()).second)
            return;

        fd = walked.open (O_RDONLY | O_DIRECTORY);
    }
    else
    {
        canonical = FileNames::childOf (listing.canonicalFolder, name);

        if (! scannedFolders.insert (canonical.getFullPathName()).second)
            return;

        fd = ::openat (listing.fd(), name.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }

    // A folder that cannot be read shows as an empty submenu.
    juce::PopupMenu subMenu;
    scanFolder (subMenu, fd, canonical, canonical, depth + 1);
    target.addSubMenu (canonical.getFileName(), subMenu, true);
}

bool ComboboxSubmenu::isHoldingPresetsFolder (const juce::String& canonicalFolder) const
{
    return canonicalFolder == canonicalPresetsFolder || canonicalFolder == "/"
        || canonicalPresetsFolder.startsWith (canonicalFolder + "/");
}

void ComboboxSubmenu::addPresetItems (juce::PopupMenu& target, const Listing& listing, const juce::File& listedFolder)
{
    for (const auto& preset : listing.presets)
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
