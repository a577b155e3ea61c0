#include "core/FileReplacement.h"

#include <cstring>

#include "core/RegularFile.h"

namespace vorel
{
bool FileReplacement::replaceWith (const juce::File& path, const void* data, size_t numBytes)
{
    if (data == nullptr && numBytes > 0)
        return false;

    // Through a link, the linked file is what gets the content, so the link stays.
    const auto target = RegularFile::replacementTarget (path);

    if (target == juce::File())
        return false;

    // The temporary file's name is the target's behind a dot, so JUCE's reading of
    // it as a path can take no leading "~" or "../" from the target's name.
    const juce::TemporaryFile aside (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (aside.getFile());

        if (! out.openedOk() || (numBytes > 0 && ! out.write (data, numBytes)))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    juce::MemoryBlock written;

    if (! aside.getFile().loadFileAsData (written) || written.getSize() != numBytes
        || (numBytes > 0 && std::memcmp (written.getData(), data, numBytes) != 0))
        return false;

    return aside.overwriteTargetFileWithTemporary();
}

bool FileReplacement::replaceWith (const juce::File& path, const juce::MemoryBlock& content)
{
    return replaceWith (path, content.getData(), content.getSize());
}
} // namespace vorel
