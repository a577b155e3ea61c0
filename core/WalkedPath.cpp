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

// /proc's links to open files (/proc/self/fd/0, where /dev/stdin leads) name a
// pipe, a socket or another object without a path by a text such as
// "pipe:[1234]"; the kernel follows them to the object itself, not by their text.
bool isLinkToAnObjectWithoutAPath (int folder, const std::string& linkText)
{
    if (linkText.front() == '/' || linkText.substr (0, linkText.find ('/')).find (':') == std::string::npos)
        return false;

    struct statfs fileSystem {};
    return ::fstatfs (folder, &fileSystem) == 0 && fileSystem.f_type == PROC_SUPER_MAGIC;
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
        auto currentPieces = piecesOf (current + 1);
        folders.assign (currentPieces.begin(), currentPieces.end());

        if (folders.size() == 1 && folders.front().empty())
            folders.clear();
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

            if (isLinkToAnObjectWithoutAPath (folderFd, targetText))
            {
                if (! isLast)
                {
                    fail (textOf (here) + " is not a folder");
                    return;
                }

                entryName = piece;
                entryExists = ::fstatat (folderFd, piece.c_str(), &entryInfo, 0) == 0;
                followedLastLink = true;
                break;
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

int WalkedPath::open (int flags, mode_t mode) const
{
    if (! ok())
    {
        errno = ENOENT;
        return -1;
    }

    if (entryName.empty())
        return ::openat (folderFd, ".", flags | O_CLOEXEC, mode);

    return ::openat (folderFd, entryName.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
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

    return S_ISLNK (mode) ? "a link" : "neither a file nor a folder";
}
} // namespace vorel
