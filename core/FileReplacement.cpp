#include "core/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/FilePermissions.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"

namespace vorel
{
namespace
{
// Tries for a free temporary name; each name is random, so a clash is rare.
constexpr int maxNameAttempts = 100;

// A new file is asked for with what JUCE's streams ask for; the kernel then
// takes away what the umask or the folder's default ACL says, as for any
// program's new file. Nothing changes that mode afterwards: a file system that
// refuses a change of mode still takes a new file.
constexpr mode_t newFileMode = 0644;

// A file that replaces another starts as its owner's alone, until it has taken
// the old file's owner and mode.
constexpr mode_t replacingMode = 0600;

juce::String systemReason (int error)
{
    return juce::String (std::strerror (error)).toLowerCase();
}

bool failed (juce::String* why, const juce::String& reason)
{
    if (why != nullptr)
        *why = reason;

    return false;
}

// The replaced file's owner and group, where this process may give them, then
// its ACL and mode; the set-id bits and the permissions of an owner or group
// that could not be kept are not handed to whoever has the file instead. Where
// the file system refuses the ACL or the mode, the new file stays as private as
// it was made, and goes on only if that lets nobody do more than before, the
// owner and group it has now counted, whatever the change of owner said.
bool takeOwnerAndPermissions (int fd, const struct stat& replaced, const FilePermissions& permissions)
{
    auto mode = replaced.st_mode & 07777;
    bool ownerKept = true, groupKept = true;

    if (::fchown (fd, replaced.st_uid, replaced.st_gid) != 0)
    {
        ownerKept = replaced.st_uid == ::geteuid();
        groupKept = ::fchown (fd, static_cast<uid_t> (-1), replaced.st_gid) == 0;
    }

    if (! ownerKept)
        mode &= ~static_cast<mode_t> (S_ISUID);

    if (! groupKept)
        mode &= ~static_cast<mode_t> (S_IRWXG | S_ISGID);

    // The ACL first: giving one sets the mode's permission bits from it, and
    // the mode then sets its mask as it does the group bits of a file without.
    // For a group not kept the ACL comes with that mask already empty, so a file
    // system that keeps ACLs but refuses a change of mode gives it nothing too.
    const auto given = groupKept ? permissions : permissions.withNothingForItsGroupClass();

    if (given.giveAccessListTo (fd) && ::fchmod (fd, mode) == 0)
        return true;

    const auto error = errno;
    const auto now = FilePermissions::ofOpenFile (fd);
    errno = error;
    return now.has_value() && now->grantNoMoreThan (permissions);
}

// The old file as read through a descriptor checked to be the very file the
// walk found.
struct OldFile
{
    struct stat info {};
    std::optional<FilePermissions> permissions;
};

// Why this process may not write the old file, as the kernel itself judges it
// (the ACL, a security module, an immutable file, a read-only file system and
// root's leave all counted); empty when it may. A file its user made read-only
// stays as it is, as cp leaves it. The kernel is asked by opening the walked
// entry for writing, as cp does, writing nothing: faccessat would ask a system
// call of its own (faccessat2) that a kernel before 5.8 lacks and an older
// seccomp profile refuses, and the C library then judges by the mode alone,
// ACLs not counted, or refuses every file. Where old is given, the file's
// status and permissions are read through that descriptor once it has been
// checked to be the file the walk found: a file that someone who may write the
// folder swapped in meanwhile passes on neither its permissions nor its leave.
juce::String whyNotWritable (const WalkedPath& target, OldFile* old)
{
    // Never waiting on a lock or a device, never a controlling terminal.
    const auto fd = target.open (O_WRONLY | O_NONBLOCK | O_NOCTTY);

    if (fd < 0)
    {
        const auto error = errno;
        const auto readOnly = error == EACCES || error == EPERM || error == EROFS;
        return juce::String (readOnly ? "it is read-only (" : "it cannot be written (") + systemReason (error) + ")";
    }

    struct stat opened {};
    juce::String refusal;

    if (::fstat (fd, &opened) != 0)
    {
        refusal = "it cannot be looked at (" + systemReason (errno) + ")";
    }
    else if (! S_ISREG (opened.st_mode) || opened.st_dev != target.info().st_dev || opened.st_ino != target.info().st_ino)
    {
        refusal = "another process put something else in its place meanwhile";
    }
    else if (old != nullptr)
    {
        old->info = opened;
        old->permissions = FilePermissions::ofOpenFile (fd, opened);

        if (! old->permissions.has_value())
            refusal = "the old file's permissions cannot be read (" + systemReason (errno) + ")";
    }

    ::close (fd);
    return refusal;
}

juce::String noFileCanBeMade (int error)
{
    return "no file can be made in its folder (" + systemReason (error) + ")";
}

// True when the open file holds exactly the bytes.
bool holdsExactly (int fd, const void* data, size_t numBytes)
{
    struct stat info {};

    if (::fstat (fd, &info) != 0 || static_cast<unsigned long long> (info.st_size) != numBytes)
        return false;

    char chunk[16384];
    const auto* expected = static_cast<const char*> (data);

    for (size_t offset = 0; offset < numBytes;)
    {
        const auto wanted = juce::jmin (sizeof (chunk), numBytes - offset);
        const auto got = ::pread (fd, chunk, wanted, static_cast<off_t> (offset));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0 || std::memcmp (chunk, expected + offset, static_cast<size_t> (got)) != 0)
            return false;

        offset += static_cast<size_t> (got);
    }

    return true;
}

// An open temporary file in the target's folder, removed unless it is renamed.
struct Aside
{
    explicit Aside (const WalkedPath& target) : folder (target.folder())
    {
        const auto mode = target.exists() ? replacingMode : newFileMode;
        juce::Random random;

        for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
        {
            // A short name of a fixed length, whatever the target's, so that a target
            // whose name takes the whole of what the folder allows can be saved too.
            name = ".vexa-" + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16).toStdString();
            fd = ::openat (folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

            if (fd < 0 && errno != EEXIST)
                break;
        }

        if (fd < 0)
            name.clear();
    }

    ~Aside()
    {
        closeFile();

        if (! renamed && ! name.empty())
            ::unlinkat (folder, name.c_str(), 0);
    }

    Aside (const Aside&) = delete;
    Aside& operator= (const Aside&) = delete;

    bool closeFile()
    {
        const auto closed = fd < 0 || ::close (fd) == 0;
        fd = -1;
        return closed;
    }

    const int folder;
    std::string name;
    int fd = -1;
    bool renamed = false;
};

// Why nothing may take the walked target's place: what is there, or that this
// process may not write it; empty when a replacement may go ahead. Where old
// is given, what the replacement needs of the old file is read into it.
juce::String refusalOf (const juce::File& path, const WalkedPath& target, OldFile* old = nullptr)
{
    if (! FileNames::isAbsolutePath (path.getFullPathName()))
        return "it is not a path from the root";

    if (! target.ok())
        return target.why();

    const juce::String it (target.lastPieceWasLink() ? "it is a link to " : "it is ");

    if (target.name().empty() || target.isFolder())
        return it + "a folder";

    if (target.exists() && ! target.isRegular())
        return it + WalkedPath::describe (target.info().st_mode);

    if (target.isOpenObject())
        return "it is a link to a file open in a process, which no new file can take the place of";

    if (! target.exists() && target.lastPieceWasLink())
        return "it is a link that leads nowhere";

    return target.exists() ? whyNotWritable (target, old) : juce::String();
}
} // namespace

juce::String FileReplacement::whyNotReplaceable (const juce::File& path)
{
    const WalkedPath target (path.getFullPathName());

    if (const auto refusal = refusalOf (path, target); refusal.isNotEmpty())
        return refusal;

    // Whether a file may be made in the folder (its permissions and ACL, a
    // security module, a read-only mount, a full inode table) the kernel says
    // only to one who makes one: the temporary file is made as the replacement
    // makes it, and removed.
    const Aside aside (target);
    return aside.fd < 0 ? noFileCanBeMade (errno) : juce::String();
}

bool FileReplacement::replaceWith (const juce::File& path, const void* data, size_t numBytes, juce::String* why)
{
    if (data == nullptr && numBytes > 0)
        return failed (why, "there is nothing to write");

    // Through a link, the linked file is what gets the content, so the link stays.
    const WalkedPath target (path.getFullPathName());

    OldFile old;

    if (const auto refusal = refusalOf (path, target, &old); refusal.isNotEmpty())
        return failed (why, refusal);

    Aside aside (target);

    if (aside.fd < 0)
        return failed (why, noFileCanBeMade (errno));

    if (old.permissions.has_value() && ! takeOwnerAndPermissions (aside.fd, old.info, *old.permissions))
        return failed (why, "the new file cannot take the old one's permissions (" + systemReason (errno) + ")");

    if (! RegularFile::writeAll (aside.fd, data, numBytes))
        return failed (why, systemReason (errno));

    if (::fsync (aside.fd) != 0)
        return failed (why, "it could not be flushed to the disk (" + systemReason (errno) + ")");

    if (! holdsExactly (aside.fd, data, numBytes))
        return failed (why, "what was written does not read back whole");

    if (! aside.closeFile())
        return failed (why, systemReason (errno));

    if (::renameat (target.folder(), aside.name.c_str(), target.folder(), target.name().c_str()) != 0)
        return failed (why, systemReason (errno));

    // The rename is on the disk only once its folder is.
    aside.renamed = true;

    if (! RegularFile::flushFolder (target.folder(), "."))
        return failed (why, "its folder could not be flushed to the disk (" + systemReason (errno) + ")");

    return true;
}

bool FileReplacement::replaceWith (const juce::File& path, const juce::MemoryBlock& content, juce::String* why)
{
    return replaceWith (path, content.getData(), content.getSize(), why);
}

bool FileReplacement::createIfVacant (const juce::File& path)
{
    if (! FileNames::isAbsolutePath (path.getFullPathName()))
        return false;

    const WalkedPath place (path.getFullPathName(), WalkedPath::keepingLastLink());

    if (! place.ok() || place.exists() || place.name().empty())
        return false;

    // Exclusive: whatever is there by now, even a link that leads nowhere, stays.
    const auto fd = place.open (O_WRONLY | O_CREAT | O_EXCL, newFileMode);

    if (fd < 0)
        return false;

    const auto synced = ::fsync (fd) == 0;
    return (::close (fd) == 0) && synced && RegularFile::flushFolder (place.folder(), ".");
}
} // namespace vorel
