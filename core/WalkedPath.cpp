#include "core/WalkedPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "core/FileNames.h"

namespace vorel
{
namespace
{
constexpr int folderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// A folder made on the way may be gone again by the time it is looked at
// (another process removed it); each is made this many times at most.
constexpr int maxMakeAttempts = 8;

std::deque<std::string> piecesOf (const std::string& text)
{
    std::deque<std::string> pieces;
    size_t start = 0;

    for (;;)
    {
        const auto slash = text.find ('/', start);
        pieces.push_back (text.substr (start, slash == std::string::npos ? std::string::npos : slash - start));

        if (slash == std::string::npos)
            return pieces;

        start = slash + 1;
    }
}

// The folders of a path from the root, one piece each.
std::vector<std::string> foldersOf (const std::string& absolutePath)
{
    const auto pieces = piecesOf (absolutePath.substr (1));
    std::vector<std::string> folders (pieces.begin(), pieces.end());

    if (folders.size() == 1 && folders.front().empty())
        folders.clear();

    return folders;
}

std::string joined (const std::vector<std::string>& folders, const std::string& name)
{
    std::string path;

    for (const auto& folder : folders)
        path += "/" + folder;

    if (! name.empty())
        path += "/" + name;

    return path.empty() ? "/" : path;
}

juce::String textOf (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.c_str());
}

juce::String reasonOf (int error)
{
    return juce::String (std::strerror (error)).toLowerCase();
}

// The kernel's rule for following a link (fs.protected_symlinks=1): always when
// it is the process's own, otherwise not in a sticky folder that others may
// write, unless the folder's owner made it.
bool mayFollow (const struct stat& folder, const struct stat& link)
{
    if (link.st_uid == ::geteuid())
        return true;

    if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return true;

    return folder.st_uid == link.st_uid;
}

// /proc's links to open files and the process's other objects (/proc/self/fd/3,
// where /dev/fd/3 and /dev/stdin lead; cwd, root, exe, ns/net) are followed by
// the kernel to the object itself, never by their text: the text of a deleted
// file's link names whatever now lies at "gone.wav (deleted)", and that of a
// pipe or a namespace ("pipe:[1234]") names nothing. Their texts are paths from
// the root or such names; /proc's ordinary links (self, mounts) are relative.
bool isLinkToAnOpenObject (int folder, const std::string& linkText)
{
    if (linkText.front() != '/' && linkText.substr (0, linkText.find ('/')).find (':') == std::string::npos)
        return false;

    struct statfs fileSystem {};
    return ::fstatfs (folder, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
}

// Objects that stat calls regular files but that hold no file's bytes: a
// namespace, a process (a pidfd, on kernels with pidfs), an anonymous inode.
bool isPseudoFile (int object)
{
    constexpr decltype (statfs::f_type) pidfsMagic = 0x50494446;
    struct statfs fileSystem {};

    if (::fstatfs (object, &fileSystem) != 0)
        return true;

    return fileSystem.f_type == NSFS_MAGIC || fileSystem.f_type == pidfsMagic || fileSystem.f_type == ANON_INODE_FS_MAGIC;
}
} // namespace

WalkedPath::WalkedPath (const juce::String& path, Options options)
{
    walk (path, options);

    if (! ok() && folderFd >= 0)
    {
        ::close (folderFd);
        folderFd = -1;
    }
}

WalkedPath::~WalkedPath()
{
    if (folderFd >= 0)
        ::close (folderFd);
}

void WalkedPath::fail (const juce::String& reason)
{
    failure = reason;
}

// Moves on into a newly opened folder.
bool WalkedPath::enter (int newFolder)
{
    if (newFolder < 0)
        return false;

    ::close (folderFd);
    folderFd = newFolder;
    return true;
}

void WalkedPath::walk (const juce::String& path, const Options& options)
{
    if (path.isEmpty())
    {
        fail ("an empty path names no file");
        return;
    }

    const std::string text (path.toRawUTF8());
    auto pieces = piecesOf (text);
    std::vector<std::string> folders;

    if (text.front() == '/')
    {
        folderFd = ::open ("/", folderFlags);
    }
    else
    {
        char current[PATH_MAX];

        if (::getcwd (current, sizeof (current)) == nullptr)
        {
            fail ("the current folder cannot be resolved (" + reasonOf (errno) + ")");
            return;
        }

        // Linux names a current folder outside the process's root "(unreachable)/...".
        if (current[0] != '/')
        {
            fail ("the current folder cannot be resolved (it is outside the process's root)");
            return;
        }

        folderFd = ::open (".", folderFlags);
        folders = foldersOf (current);
    }

    if (folderFd < 0)
    {
        fail ("the folder to start from cannot be opened (" + reasonOf (errno) + ")");
        return;
    }

    int linksFollowed = 0;
    int makeAttempts = 0;

    while (! pieces.empty())
    {
        const auto piece = pieces.front();
        pieces.pop_front();

        if (piece.empty() || piece == ".")
            continue;

        if (piece == "..")
        {
            // From the folder reached, not by dropping a piece of the text: after a
            // link, ".." climbs from wherever the link led.
            if (! folders.empty())
            {
                if (! enter (::openat (folderFd, "..", folderFlags)))
                {
                    fail ("cannot climb out of " + textOf (joined (folders, {})) + " (" + reasonOf (errno) + ")");
                    return;
                }

                folders.pop_back();
            }

            continue;
        }

        const auto isLast = pieces.empty();
        const auto here = joined (folders, piece);
        struct stat info {};

        if (::fstatat (folderFd, piece.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            const auto error = errno;

            if (error != ENOENT)
            {
                fail (textOf (here) + " cannot be looked at (" + reasonOf (error) + ")");
                return;
            }

            if (options.makeMissingFolders)
            {
                if ((::mkdirat (folderFd, piece.c_str(), options.folderMode) != 0 && errno != EEXIST)
                    || ++makeAttempts > maxMakeAttempts)
                {
                    fail ("the folder " + textOf (here) + " cannot be made (" + reasonOf (errno) + ")");
                    return;
                }

                pieces.push_front (piece);
                continue;
            }

            if (isLast)
            {
                entryName = piece;
                break;
            }

            fail ("there is no folder " + textOf (here));
            return;
        }

        makeAttempts = 0;

        if (S_ISLNK (info.st_mode) && (! isLast || options.followLastLink))
        {
            struct stat folderInfo {};

            if (::fstat (folderFd, &folderInfo) != 0 || ! mayFollow (folderInfo, info))
            {
                fail ("the link " + textOf (here) + " is not followed: it belongs to another user, in a shared folder "
                      "that anyone may write");
                return;
            }

            if (++linksFollowed > maxLinks)
            {
                fail (textOf (here) + " leads through too many links (a loop of links?)");
                return;
            }

            char target[PATH_MAX];
            const auto length = ::readlinkat (folderFd, piece.c_str(), target, sizeof (target));

            if (length <= 0 || static_cast<size_t> (length) >= sizeof (target))
            {
                fail ("the link " + textOf (here) + " cannot be read");
                return;
            }

            const std::string targetText (target, static_cast<size_t> (length));

            if (isLinkToAnOpenObject (folderFd, targetText))
            {
                if (! followOpenObject (piece, targetText, isLast, folders))
                    return;

                if (isLast)
                    break;

                continue;
            }

            if (targetText.front() == '/')
            {
                if (! enter (::open ("/", folderFlags)))
                {
                    fail ("the root folder cannot be opened (" + reasonOf (errno) + ")");
                    return;
                }

                folders.clear();
            }

            auto targetPieces = piecesOf (targetText);
            pieces.insert (pieces.begin(), targetPieces.begin(), targetPieces.end());
            followedLastLink = followedLastLink || isLast;
            continue;
        }

        if (isLast)
        {
            entryName = piece;
            entryExists = true;
            entryInfo = info;
            break;
        }

        if (! S_ISDIR (info.st_mode))
        {
            fail (textOf (here) + " is not a folder");
            return;
        }

        if (! enter (::openat (folderFd, piece.c_str(), folderFlags | O_NOFOLLOW)))
        {
            fail ("the folder " + textOf (here) + " cannot be opened (" + reasonOf (errno) + ")");
            return;
        }

        folders.push_back (piece);
    }

    // A path that ends in "/", "." or ".." (or is the root) names the folder reached.
    if (entryName.empty())
    {
        if (::fstat (folderFd, &entryInfo) != 0)
        {
            fail (textOf (joined (folders, {})) + " cannot be looked at (" + reasonOf (errno) + ")");
            return;
        }

        entryExists = true;
    }

    const auto canonicalText = joined (folders, entryName);

    if (! FileNames::isUtf8 (canonicalText.c_str()))
    {
        fail ("\"" + path + "\" leads to a path that is not valid UTF-8");
        return;
    }

    canonical = juce::File::createFileWithoutCheckingPath (juce::String::fromUTF8 (canonicalText.c_str()));
}

// Through one of /proc's links to an open object, as the kernel leads: to the
// object itself. A folder so reached is entered; anything else ends the walk
// on the link, which open() then passes through to the same object.
bool WalkedPath::followOpenObject (const std::string& piece, const std::string& linkText, bool isLast,
                                   std::vector<std::string>& folders)
{
    const auto here = [&] { return textOf (joined (folders, piece)); };
    const auto object = ::openat (folderFd, piece.c_str(), O_PATH | O_CLOEXEC);

    if (object < 0)
    {
        const auto error = errno;

        if (error == ENOENT && isLast)
        {
            entryName = piece;
            return true;
        }

        fail ("what " + here() + " leads to cannot be reached (" + reasonOf (error) + ")");
        return false;
    }

    struct stat info {};

    if (::fstat (object, &info) != 0)
    {
        fail ("what " + here() + " leads to cannot be looked at (" + reasonOf (errno) + ")");
        ::close (object);
        return false;
    }

    // A folder is entered, wherever it lies on the path, and named by the path
    // the kernel gives it, as the current folder is.
    if (S_ISDIR (info.st_mode) && linkText.front() == '/')
    {
        enter (object);
        folders = foldersOf (linkText);
        followedLastLink = followedLastLink || isLast;
        return true;
    }

    if (! isLast)
    {
        ::close (object);
        fail (here() + " is not a folder");
        return false;
    }

    // Kept as no kind at all: neither a file to read nor anything else we name.
    if (S_ISREG (info.st_mode) && isPseudoFile (object))
        info.st_mode &= ~static_cast<mode_t> (S_IFMT);

    ::close (object);
    entryName = piece;
    entryExists = true;
    entryInfo = info;
    followedLastLink = true;
    throughOpenObject = true;
    return true;
}

int WalkedPath::open (int flags, mode_t mode) const
{
    if (! ok())
    {
        errno = ENOENT;
        return -1;
    }

    if (entryName.empty())
        return ::openat (folderFd, ".", flags | O_CLOEXEC, mode);

    if (! throughOpenObject)
        return ::openat (folderFd, entryName.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);

    // The process may have closed that descriptor and opened something else
    // under its number since the walk.
    const auto fd = ::openat (folderFd, entryName.c_str(), (flags & ~O_CREAT) | O_CLOEXEC);
    struct stat info {};

    if (fd >= 0 && (::fstat (fd, &info) != 0 || info.st_dev != entryInfo.st_dev || info.st_ino != entryInfo.st_ino))
    {
        ::close (fd);
        errno = ESTALE;
        return -1;
    }

    return fd;
}

juce::String WalkedPath::describe (mode_t mode)
{
    if (S_ISREG (mode))
        return "a file";

    if (S_ISDIR (mode))
        return "a folder";

    if (S_ISFIFO (mode))
        return "a pipe";

    if (S_ISSOCK (mode))
        return "a socket";

    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";

    if (S_ISLNK (mode))
        return "a link";

    // What an open object that holds no file's bytes is kept as (a namespace).
    return (mode & S_IFMT) == 0 ? "an object of the kernel's" : "neither a file nor a folder";
}
} // namespace vorel
