#include "core/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

juce::File noFile (juce::String* why, const juce::String& reason)
{
    if (why != nullptr)
        *why = reason;

    return {};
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

bool RegularFile::isVacant (const juce::String& path)
{
    struct stat info {};
    return FileNames::isAbsolutePath (path) && ::lstat (path.toRawUTF8(), &info) != 0 && errno == ENOENT;
}

juce::String RegularFile::canonicalPath (const juce::String& path)
{
    char resolved[PATH_MAX];

    if (! FileNames::isAbsolutePath (path) || ::realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return FileNames::fromNativePath (resolved).getFullPathName();
}

juce::File RegularFile::resolve (const juce::String& path, juce::String* why)
{
    if (path.isEmpty())
        return noFile (why, "an empty path names no file");

    // The folder part goes to the system as it stands; the name is never parsed.
    const auto slash = path.lastIndexOfChar ('/');
    const auto name = path.substring (slash + 1);
    const auto folder = slash < 0 ? juce::String (".") : slash == 0 ? juce::String ("/") : path.substring (0, slash);
    const auto toResolve = FileNames::isPlainName (name) ? folder : path;

    char resolved[PATH_MAX];

    if (::realpath (toResolve.toRawUTF8(), resolved) == nullptr)
    {
        const auto error = errno;
        const juce::String reason (std::strerror (error));

        if (toResolve == ".")
            return noFile (why, "the current folder cannot be resolved (" + reason + ")");

        if (error == ENOENT && toResolve == folder)
            return noFile (why, "there is no folder " + folder);

        return noFile (why, "\"" + toResolve + "\" cannot be resolved (" + reason + ")");
    }

    const auto resolvedFolder = FileNames::fromNativePath (resolved);

    if (resolvedFolder == juce::File())
        return noFile (why, "\"" + toResolve + "\" resolves to a path that is not valid UTF-8");

    if (toResolve == path)
        return resolvedFolder;

    if (kindOf (resolvedFolder) != Kind::folder)
        return noFile (why, folder + " is not a folder");

    return FileNames::childOf (resolvedFolder, name);
}

juce::File RegularFile::linkTarget (const juce::File& link)
{
    const auto& path = link.getFullPathName();
    char text[PATH_MAX];

    if (! FileNames::isAbsolutePath (path))
        return {};

    const auto length = ::readlink (path.toRawUTF8(), text, sizeof (text) - 1);

    if (length <= 0)
        return {};

    text[length] = 0;

    if (! FileNames::isUtf8 (text))
        return {};

    const auto target = juce::String::fromUTF8 (text);

    if (FileNames::isAbsolutePath (target))
        return resolve (target);

    const auto folder = canonicalPath (link.getParentDirectory().getFullPathName());
    return folder.isEmpty() ? juce::File() : resolve (folder + "/" + target);
}

bool RegularFile::isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA {}, infoB {};

    return FileNames::isAbsolutePath (a.getFullPathName()) && FileNames::isAbsolutePath (b.getFullPathName())
           && ::stat (a.getFullPathName().toRawUTF8(), &infoA) == 0 && ::stat (b.getFullPathName().toRawUTF8(), &infoB) == 0
           && infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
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

bool RegularFile::writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd, bytes, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        numBytes -= static_cast<size_t> (written);
    }

    return true;
}

juce::File RegularFile::replacementTarget (const juce::File& file, juce::String* why)
{
    const auto& path = file.getFullPathName();
    struct stat info {};

    if (! FileNames::isAbsolutePath (path))
        return noFile (why, "it is not a path from the root");

    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno == ENOENT ? file : noFile (why, std::strerror (errno));

    if (S_ISREG (info.st_mode))
        return file;

    if (! S_ISLNK (info.st_mode))
        return noFile (why, S_ISDIR (info.st_mode) ? "it is a folder" : "it is neither a file nor a link to one");

    const auto target = canonicalPath (path);
    return isRegular (target) ? juce::File (target) : noFile (why, "it is a link to no file");
}
} // namespace vorel
