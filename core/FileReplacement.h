#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// Replaces a file's content with a complete new one, or leaves it alone.
//
// The content goes to a hidden temporary file beside the target first, under a
// short name of its own (so a target of any name its folder takes can be saved),
// and is read back before it takes the target's place: a full disk or a
// file-size limit can cut a write short without any call reporting it, so only
// a byte-for-byte match counts. It takes the target's permission bits, so a
// file kept private stays private. Readers of the target, in this or any other
// process, only ever see the old file or the new one.
//
// A path that is a link keeps its link and the linked file gets the content,
// so a settings file kept elsewhere (as dotfile managers arrange) stays the one
// the link names. A path that names anything but a regular file, a link to one
// or nothing yet (a folder, a pipe, a device) is left as it is, and the
// replacement fails.
class FileReplacement
{
public:
    // True when the file at path now holds exactly the content; on false it is
    // as it was and no temporary file is left.
    static bool replaceWith (const juce::File& path, const void* data, size_t numBytes);
    static bool replaceWith (const juce::File& path, const juce::MemoryBlock& content);

    // Makes an empty file where nothing at all is (RegularFile::isVacant); a link,
    // even one that leads nowhere, a pipe or a folder is left as it is. True when
    // the file was made.
    static bool createIfVacant (const juce::File& path);
};
} // namespace vorel
