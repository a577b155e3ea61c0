#include "core/FileReplacement.h"

#include <cstring>

namespace vorel
{
bool FileReplacement::replaceWith (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.getFullPathName().isEmpty() || target.isDirectory() || (data == nullptr && numBytes > 0))
        return false;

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

bool FileReplacement::replaceWith (const juce::File& target, const juce::MemoryBlock& content)
{
    return replaceWith (target, content.getData(), content.getSize());
}
} // namespace vorel
