#pragma once

#include <set>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

namespace vorel
{
// One open folder, read once through its descriptor: its sub-folders and the
// files with one extension, each in natural order (digits by value, case
// ignored), and who the folder is (its device and inode), which no path text
// tells reliably: a link, a bind mount or a moved folder gives one folder many
// names.
//
// Entries are told apart by the kinds the listing gives; one is looked at by
// itself only where the file system gives no kind, and where a link must be
// followed to tell what it leads to. Names that are not UTF-8 are left out: a
// juce::String cannot hold them, so they could name nothing that loads. Hidden
// files are left out, hidden folders are not.
//
// A folder that may be read but not searched lists nothing: none of its
// entries can be opened or looked at, so nothing in it would load. The kernel
// decides, so that a process that may search anything (root) sees everything.
class FolderListing
{
public:
    using Identity = std::pair<dev_t, ino_t>;

    struct Entry
    {
        juce::String name;
        bool isLink;
    };

    static Identity identityOf (const struct stat& info) noexcept { return { info.st_dev, info.st_ino }; }

    // Takes over the descriptor, which must be open for reading (-1 for a folder
    // that could not be opened), and learns who the folder is; nothing is listed
    // until read is called.
    explicit FolderListing (int folderFd);
    ~FolderListing();

    FolderListing (const FolderListing&) = delete;
    FolderListing& operator= (const FolderListing&) = delete;

    // False when the folder could not be opened or looked at: it then has no
    // identity and lists nothing.
    bool isOpen() const noexcept { return fd >= 0; }
    Identity identity() const noexcept { return id; }
    int descriptor() const noexcept { return fd; }

    // Lists the folder once; files count only with the extension, matched as
    // the file system matches names, case and all.
    void read (const std::string& fileExtension);

    // The sub-folders one at a time, in order; null after the last. A caller
    // that stops early has paid for the order of no more than it took: a folder
    // of twenty thousand sub-folders of which only the first few are wanted is
    // not sorted whole.
    const Entry* nextFolder();

    const std::vector<Entry>& files() const noexcept { return fileEntries; }

    // Adds who the open folder is and who every folder above it is, climbing
    // ".." to the root: where it really lies, whatever path led to it.
    static void addHoldingFolders (int folderFd, std::set<Identity>& into);

    // Adds who each folder is that a leading part of the path leads to ("/a",
    // "/a/b", ...), every link on the way followed as the system follows it: the
    // folders a path passes through as named, which need not hold where it ends.
    static void addFoldersOnPath (const juce::String& path, std::set<Identity>& into);

private:
    void add (const char* name, unsigned char type, const std::string& fileExtension);

    int fd = -1;
    bool searchable = false, wasRead = false;
    Identity id {};
    std::vector<Entry> folderEntries, fileEntries;
    size_t foldersLeft = 0;
};
} // namespace vorel
