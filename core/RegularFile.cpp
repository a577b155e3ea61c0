#include "core/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileNames.h"

namespace vorel
{
namespace
{
std::nullopt_t refused (juce::String* why, const juce::String& reason)
{
    if (why != nullptr)
        *why = reason;

    return std::nullopt;
}

RegularFile::Kind kindOfMode (mode_t mode)
{
    if (S_ISREG (mode))
        return RegularFile::Kind::regular;

    return S_ISDIR (mode) ? RegularFile::Kind::folder : RegularFile::Kind::other;
}

juce::String tooLarge (size_t maxBytes)
{
    return "larger than " + juce::String (static_cast<juce::int64> (maxBytes)) + " bytes";
}

// Closes the descriptor however the read ends.
struct Descriptor
{
    explicit Descriptor (int fdToOwn) : fd (fdToOwn) {}
    ~Descriptor() { if (fd >= 0) ::close (fd); }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;

    const int fd;
};
} // namespace

RegularFile::Kind RegularFile::kindOf (const juce::String& path)
{
    struct stat info {};

    if (! FileNames::isAbsolutePath (path) || ::stat (path.toRawUTF8(), &info) != 0)
        return Kind::missing;

    return kindOfMode (info.st_mode);
}

juce::String RegularFile::canonicalPath (const juce::String& path)
{
    char resolved[PATH_MAX];

    if (! FileNames::isAbsolutePath (path) || ::realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return FileNames::fromNativePath (resolved).getFullPathName();
}

std::optional<juce::MemoryBlock> RegularFile::read (const juce::File& file, size_t maxBytes, juce::String* why)
{
    const auto& path = file.getFullPathName();

    // Looked at before it is opened: opening a device may already act on it.
    struct stat info {};

    if (! FileNames::isAbsolutePath (path) || ::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return refused (why, "not a file");

    if (static_cast<unsigned long long> (info.st_size) > maxBytes)
        return refused (why, tooLarge (maxBytes));

    const Descriptor in (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (in.fd < 0)
        return refused (why, "unreadable");

    // The path may have been given to something else since it was looked at.
    if (::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return refused (why, "not a file");

    // One byte beyond the limit, so that a file that grew since its size was
    // looked at is still refused whole.
    juce::MemoryBlock bytes (juce::jmin (maxBytes + 1, static_cast<size_t> (info.st_size) + 1));
    size_t numRead = 0;

    for (;;)
    {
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

    bytes.setSize (numRead);
    return bytes;
}

juce::File RegularFile::replacementTarget (const juce::File& file)
{
    const auto& path = file.getFullPathName();
    struct stat info {};

    if (! FileNames::isAbsolutePath (path))
        return {};

    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? file : juce::File();

    if (S_ISREG (info.st_mode))
        return file;

    if (! S_ISLNK (info.st_mode))
        return {};

    const auto target = canonicalPath (path);
    return isRegular (target) ? juce::File (target) : juce::File();
}
} // namespace vorel
