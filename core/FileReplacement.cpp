#include "core/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/RegularFile.h"

namespace vorel
{
namespace
{
// Tries for a free temporary name; each name is random, so a clash is rare.
constexpr int maxNameAttempts = 100;

// A new file gets what JUCE's streams give one: read and write for the owner,
// read for the rest, less the process's umask.
constexpr mode_t newFileMode = 0644;

// True when the file holds exactly the bytes: a full disk or a size limit can cut
// a write short without any call reporting it.
bool holdsExactly (const juce::File& file, const void* data, size_t numBytes)
{
    const auto written = RegularFile::read (file, numBytes);

    return written.has_value() && written->getSize() == numBytes
           && (numBytes == 0 || std::memcmp (written->getData(), data, numBytes) == 0);
}

// An open temporary file beside the target, removed unless it is renamed.
struct Aside
{
    explicit Aside (const juce::File& folder)
    {
        juce::Random random;

        for (int attempt = 0; attempt < maxNameAttempts && fd < 0; ++attempt)
        {
            // A short name of a fixed length, whatever the target's, so that a target
            // whose name takes the whole of what the folder allows can be saved too.
            file = FileNames::childOf (folder, ".vexa-" + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16));

            if (file == juce::File())
                return;

            fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);

            if (fd < 0 && errno != EEXIST)
                return;
        }
    }

    ~Aside()
    {
        closeFile();

        if (! renamed && file != juce::File())
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    Aside (const Aside&) = delete;
    Aside& operator= (const Aside&) = delete;

    bool closeFile()
    {
        const auto closed = fd < 0 || ::close (fd) == 0;
        fd = -1;
        return closed;
    }

    juce::File file;
    int fd = -1;
    bool renamed = false;
};
} // namespace

bool FileReplacement::replaceWith (const juce::File& path, const void* data, size_t numBytes)
{
    if (data == nullptr && numBytes > 0)
        return false;

    // Through a link, the linked file is what gets the content, so the link stays.
    const auto target = RegularFile::replacementTarget (path);

    if (target == juce::File())
        return false;

    Aside aside (target.getParentDirectory());

    if (aside.fd < 0 || ! RegularFile::writeAll (aside.fd, data, numBytes))
        return false;

    // The replaced file keeps who may read and write it: a settings file or a
    // preset kept private stays private.
    struct stat info {};

    if (::stat (target.getFullPathName().toRawUTF8(), &info) == 0 && ::fchmod (aside.fd, info.st_mode & 07777) != 0)
        return false;

    if (! aside.closeFile() || ! holdsExactly (aside.file, data, numBytes))
        return false;

    aside.renamed = std::rename (aside.file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    return aside.renamed;
}

bool FileReplacement::replaceWith (const juce::File& path, const juce::MemoryBlock& content)
{
    return replaceWith (path, content.getData(), content.getSize());
}

bool FileReplacement::createIfVacant (const juce::File& path)
{
    return RegularFile::isVacant (path.getFullPathName()) && replaceWith (path, nullptr, 0);
}
} // namespace vorel
