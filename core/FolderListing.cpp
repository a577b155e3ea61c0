#include "core/FolderListing.h"

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/WalkedPath.h"

namespace vorel
{
namespace
{
// Names that differ only in case keep a fixed order.
bool comesBefore (const juce::String& a, const juce::String& b)
{
    const auto order = a.compareNatural (b);
    return order != 0 ? order < 0 : a.compare (b) < 0;
}

// The heap's order: the entry that comes first is on top.
bool comesAfter (const FolderListing::Entry& a, const FolderListing::Entry& b)
{
    return comesBefore (b.name, a.name);
}
} // namespace

FolderListing::FolderListing (int folderFd) : fd (folderFd)
{
    if (fd < 0)
        return;

    // Even "." is a name looked up in the folder, which takes the right to
    // search it: one call tells who the folder is and whether it may be searched.
    struct stat info {};

    if (::fstatat (fd, ".", &info, 0) == 0)
    {
        searchable = true;
    }
    else if (errno != EACCES || ::fstat (fd, &info) != 0)
    {
        ::close (fd);
        fd = -1;
        return;
    }

    id = identityOf (info);
}

FolderListing::~FolderListing()
{
    if (fd >= 0)
        ::close (fd);
}

void FolderListing::read (const std::string& fileExtension)
{
    if (! searchable || wasRead)
        return;

    wasRead = true;

    // Straight from the descriptor, as many entries a call as fit: a directory
    // stream would first look the open folder over again (fstat, fcntl), two
    // calls a folder for nothing. A read that fails lists what came before it.
    alignas (struct dirent64) char buffer[32768];

    for (;;)
    {
        const auto got = ::getdents64 (fd, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        for (ssize_t at = 0; at < got;)
        {
            const auto* entry = reinterpret_cast<const struct dirent64*> (buffer + at);
            add (entry->d_name, entry->d_type, fileExtension);
            at += entry->d_reclen;
        }
    }

    std::sort (fileEntries.begin(), fileEntries.end(), [] (const Entry& a, const Entry& b) { return comesBefore (a.name, b.name); });
    std::make_heap (folderEntries.begin(), folderEntries.end(), comesAfter);
    foldersLeft = folderEntries.size();
}

const FolderListing::Entry* FolderListing::nextFolder()
{
    if (foldersLeft == 0)
        return nullptr;

    // Each one taken goes behind those still in the heap, where it stays put.
    std::pop_heap (folderEntries.begin(), folderEntries.begin() + static_cast<std::ptrdiff_t> (foldersLeft), comesAfter);
    return &folderEntries[--foldersLeft];
}

void FolderListing::add (const char* name, unsigned char type, const std::string& fileExtension)
{
    const std::string_view bytes (name);

    if (bytes == "." || bytes == ".." || ! FileNames::isUtf8 (name))
        return;

    struct stat info {};

    if (type == DT_UNKNOWN)
    {
        if (::fstatat (fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;

        type = IFTODT (info.st_mode);
    }

    // A save writes its new file aside under a hidden name first.
    const auto hasExtension = bytes.front() != '.' && bytes.size() >= fileExtension.size()
                              && bytes.substr (bytes.size() - fileExtension.size()) == fileExtension;

    if (type == DT_LNK)
    {
        // Where the kernel finds nothing to list, neither does a walk, which
        // follows the same links or fewer; what it does find the caller walks.
        if (::fstatat (fd, name, &info, 0) != 0)
            return;

        if (S_ISDIR (info.st_mode))
            folderEntries.push_back ({ juce::String::fromUTF8 (name), true });
        else if (S_ISREG (info.st_mode) && hasExtension)
            fileEntries.push_back ({ juce::String::fromUTF8 (name), true });
    }
    else if (type == DT_DIR)
    {
        folderEntries.push_back ({ juce::String::fromUTF8 (name), false });
    }
    else if (type == DT_REG && hasExtension)
    {
        fileEntries.push_back ({ juce::String::fromUTF8 (name), false });
    }
}

void FolderListing::addHoldingFolders (int folderFd, std::set<Identity>& into)
{
    auto here = ::fcntl (folderFd, F_DUPFD_CLOEXEC, 0);
    Identity below {};

    while (here >= 0)
    {
        struct stat info {};

        // The root is its own parent.
        if (::fstat (here, &info) != 0 || identityOf (info) == below)
            break;

        below = identityOf (info);
        into.insert (below);

        const auto parent = ::openat (here, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close (here);
        here = parent;
    }

    if (here >= 0)
        ::close (here);
}

void FolderListing::addFoldersOnPath (const juce::String& path, std::set<Identity>& into)
{
    if (! FileNames::isAbsolutePath (path))
        return;

    for (int end = 0; end >= 0; end = path.indexOfChar (end + 1, '/'))
    {
        const WalkedPath walked (end == 0 ? juce::String ("/") : path.substring (0, end));

        if (walked.isFolder())
            into.insert (identityOf (walked.info()));
    }

    const WalkedPath whole (path);

    if (whole.isFolder())
        into.insert (identityOf (whole.info()));
}
} // namespace vorel
