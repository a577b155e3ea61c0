#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include <juce_core/juce_core.h>

namespace vorel
{
// A path walked the way the kernel walks it, one piece at a time: each folder
// is opened from the one before (never by its text again), a link's text is
// read and walked on from the link's own folder, and ".." climbs from the
// folder actually reached. What it ends on stays open, so whatever the caller
// creates, opens or renames there (openat, renameat) happens in that very
// folder, whatever the path's text names by then.
//
// A link is followed only where the kernel's link protection lets this process
// follow it (fs.protected_symlinks=1), whatever the machine's setting: a link in
// a sticky folder that anyone may write, such as /tmp, is followed only when it
// belongs to the process's user or to the folder's owner. Anyone can plant a
// link there; following it would let them choose which file we read or replace.
class WalkedPath
{
public:
    struct Options
    {
        // Follow a link that is the path's last piece; otherwise the link itself
        // is what the walk ends on.
        bool followLastLink = true;

        // Make every folder that is missing on the way, the last piece included,
        // with this mode (less the umask); also where a link leads nowhere yet.
        bool makeMissingFolders = false;
        mode_t folderMode = 0777;
    };

    // The two ways of walking other than the plain one.
    static Options keepingLastLink() { Options o; o.followLastLink = false; return o; }
    static Options makingFolders (mode_t mode) { Options o; o.makeMissingFolders = true; o.folderMode = mode; return o; }

    // The most links one walk follows, as many as the kernel follows.
    static constexpr int maxLinks = 40;

    // A relative path starts in the current folder.
    explicit WalkedPath (const juce::String& path, Options options);
    explicit WalkedPath (const juce::String& path) : WalkedPath (path, Options {}) {}
    ~WalkedPath();

    WalkedPath (const WalkedPath&) = delete;
    WalkedPath& operator= (const WalkedPath&) = delete;

    // False when the walk stopped short: why() says where and why.
    bool ok() const noexcept { return failure.isEmpty(); }
    const juce::String& why() const noexcept { return failure; }

    // The folder holding the entry the walk ended on, open for *at calls only
    // (O_PATH); -1 when the walk failed.
    int folder() const noexcept { return folderFd; }

    // The entry's name in folder(); empty when the path names the folder itself
    // (the root, or a path ending in "..", "." or "/").
    const std::string& name() const noexcept { return entryName; }

    // Whether the entry is there, and what it is (a followed link's target).
    bool exists() const noexcept { return ok() && entryExists; }
    const struct stat& info() const noexcept { return entryInfo; }
    bool isFolder() const noexcept { return exists() && S_ISDIR (entryInfo.st_mode); }
    bool isRegular() const noexcept { return exists() && S_ISREG (entryInfo.st_mode); }

    // True when the path's last piece was a link, followed to get here.
    bool lastPieceWasLink() const noexcept { return followedLastLink; }

    // True when that link was one of /proc's links to an open object other than
    // a folder (a file open in some process, even one deleted since, a pipe, a
    // namespace): the entry is what is open, which lies in no folder that could
    // take a new file in its place. Such an object that holds no file's bytes (a namespace, a
    // pidfd) has no kind in info(): it is neither a file nor a folder.
    bool isOpenObject() const noexcept { return throughOpenObject; }

    // The entry's canonical path: from the root, no links, no "." or "..".
    const juce::File& file() const noexcept { return canonical; }

    // Opens the entry (never through a link: O_NOFOLLOW is added, except to pass
    // through to an open object, which must still be the one walked to); -1 with
    // errno set when it cannot be.
    int open (int flags, mode_t mode = 0) const;

    // What a kind of entry is called in messages: "a folder", "a pipe", "a device"...
    static juce::String describe (mode_t mode);

private:
    void walk (const juce::String& path, const Options& options);
    void fail (const juce::String& reason);
    bool enter (int newFolder);
    bool followOpenObject (const std::string& piece, const std::string& linkText, bool isLast,
                           std::vector<std::string>& folders);

    int folderFd = -1;
    std::string entryName;
    bool entryExists = false;
    struct stat entryInfo {};
    bool followedLastLink = false;
    bool throughOpenObject = false;
    juce::File canonical;
    juce::String failure;
};
} // namespace vorel
