/*
 * Tells what a path names and reads bounded regular files, all through WalkedPath. kindOf,
 * canonicalPath, isSameFile and read turn down a path that does not start at the root before
 * walking it. read checks the walked path, opens it without blocking, checks the open descriptor
 * again with fstat, and reads into a block that never exceeds the limit by more than one byte.
 * writeAll and flushFolder work on descriptors the caller holds.
 */
#include "core/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/WalkedPath.h"

namespace vorel
{
namespace
{
// Returning nullopt makes each refusal in read a single return statement. The reason is written
// only when the caller passes a place for it.
std::nullopt_t refused (juce::String* why, const juce::String& reason)
{
    if (why != nullptr)
        *why = reason;

    return std::nullopt;
}

juce::String tooLarge (size_t maxBytes)
{
    return "larger than " + juce::String (static_cast<juce::int64> (maxBytes)) + " bytes";
}

// Closes the descriptor however the read ends.
struct Descriptor
{
    explicit Descriptor (int fdToOwn) : fd (fdToOwn) {}
    // A negative descriptor, from a failed open, is not closed.
    ~Descriptor() { if (fd >= 0) ::close (fd); }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};
} // namespace

RegularFile::Kind RegularFile::kindOf (const juce::String& path)
{
    if (! FileNames::isAbsolutePath (path))
        return Kind::missing;

    const WalkedPath walked (path);

    if (! walked.exists())
        return Kind::missing;

    if (walked.isRegular())
        return Kind::regular;

    return walked.isFolder() ? Kind::folder : Kind::other;
}

juce::String RegularFile::canonicalPath (const juce::String& path)
{
    if (! FileNames::isAbsolutePath (path))
        return {};

    const WalkedPath walked (path);
    return walked.exists() ? walked.file().getFullPathName() : juce::String();
}

juce::File RegularFile::resolve (const juce::String& path, juce::String* why)
{
    const WalkedPath walked (path, WalkedPath::keepingLastLink());

    if (! walked.ok())
    {
        if (why != nullptr)
            *why = walked.why();

        return {};
    }

    return walked.file();
}

bool RegularFile::isSameFile (const juce::File& a, const juce::File& b)
{
    if (! FileNames::isAbsolutePath (a.getFullPathName()) || ! FileNames::isAbsolutePath (b.getFullPathName()))
        return false;

    const WalkedPath walkedA (a.getFullPathName()), walkedB (b.getFullPathName());

    // Both files must exist and share device and inode, so two missing paths are never the same
    // file.
    return walkedA.exists() && walkedB.exists() && walkedA.info().st_dev == walkedB.info().st_dev
           && walkedA.info().st_ino == walkedB.info().st_ino;
}

std::optional<juce::MemoryBlock> RegularFile::read (const juce::String& path, size_t maxBytes, juce::String* why)
{
    if (! FileNames::isAbsolutePath (path))
        return refused (why, "not a file");

    // Looked at before it is opened: opening a device may already act on it.
    const WalkedPath walked (path);

    if (! walked.isRegular())
        return refused (why, "not a file");

    if (static_cast<unsigned long long> (walked.info().st_size) > maxBytes)
        return refused (why, tooLarge (maxBytes));

    // O_NONBLOCK keeps a pipe that took the name from waiting for a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling terminal. Descriptor closes it on every return below.
    const Descriptor in (walked.open (O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat info {};

    if (in.fd < 0)
        return refused (why, "unreadable");

    // The name may have been given to something else since it was looked at.
    if (::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return refused (why, "not a file");

    // One byte beyond the limit, so that a file that grew since its size was
    // looked at is still refused whole.
    juce::MemoryBlock bytes (juce::jmin (maxBytes + 1, static_cast<size_t> (info.st_size) + 1));
    size_t numRead = 0;

    for (;;)
    {
        // Growth is capped at maxBytes + 1. With a limit of 1000 and a 10-byte file, the block is
        // 11 bytes and the final read of 0 needs no growth. If the file had grown to 2000, the
        // block grows to 1001, fills, and is refused.
        if (numRead == bytes.getSize())
        {
            if (numRead > maxBytes)
                return refused (why, tooLarge (maxBytes));

            bytes.setSize (juce::jmin (maxBytes + 1, numRead * 2 + 4096));
        }

        const auto result = ::read (in.fd, static_cast<char*> (bytes.getData()) + numRead, bytes.getSize() - numRead);

        if (result < 0 && errno == EINTR)
            continue;

        if (result < 0)
            return refused (why, "unreadable");

        if (result == 0)
            break;

        numRead += static_cast<size_t> (result);
    }

    if (numRead > maxBytes)
        return refused (why, tooLarge (maxBytes));

    // Drops the spare byte and any room left unused.
    bytes.setSize (numRead);
    return bytes;
}

bool RegularFile::writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd, bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            return false;

        // A write of nothing with bytes still left would loop forever, so it is reported as EIO.
        if (written == 0)
        {
            errno = EIO;
            return false;
        }

        bytes += written;
        numBytes -= static_cast<size_t> (written);
    }

    return true;
}

bool RegularFile::flushFolder (int at, const char* path)
{
    const auto fd = ::openat (at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return true;

    const auto flushed = ::fsync (fd) == 0 || errno == EINVAL;
    // close may overwrite errno, so the flush's error is kept and restored.
    const auto error = errno;
    ::close (fd);
    errno = error;
    return flushed;
}
} // namespace vorel
