#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// Replaces a file's content with a complete new one, or leaves it alone.
//
// The content goes to a temporary file beside the target first, under a short
// hidden name of its own (so a target of any name its folder takes can be
// saved). Replacing a file, that file is private from the moment it exists: it
// is made readable by its owner only, then takes the old file's owner and group
// (where this process may give them) and then its mode before the first byte is
// written, so a file kept private stays private and a file that root saves for a
// user stays the user's. A new file gets its mode from the kernel, as any
// program's new file does: the umask, or the folder's default ACL, decides.
// Its bytes are flushed to the disk and read back (a full disk or a file-size
// limit can cut a write short without any call reporting it) before it takes
// the target's place, and the folder is flushed after the rename, so neither a
// crash nor a power cut leaves an empty or partial file where the old one was. Readers of the target, in this or any other process,
// only ever see the old file or the new one.
//
// The path is walked as the system walks it (WalkedPath): a link keeps its link
// and the linked file gets the content, so a settings file kept elsewhere (as
// dotfile managers arrange) stays the one the link names, but only a link the
// kernel's link protection lets this process follow. A path that names anything
// but a regular file, a link to one or nothing yet (a folder, a pipe, a device,
// a link that leads nowhere) is left as it is, and the replacement fails. So is
// a file this process may not write, as the kernel judges it (a file its user
// made read-only, another user's private file), before anything is made; root,
// who may write any file, replaces it, as root's cp does. The old file's owner,
// mode and ACL are read through the file itself, opened for that check and
// found to be the very file the walk reached, never through its name again.
class FileReplacement
{
public:
    // True when the file at path now holds exactly the content. On false, why
    // (when given) says why, with the system's reason where it gave one, and the
    // file is as it was, unless only the final flush of its folder failed.
    static bool replaceWith (const juce::File& path, const void* data, size_t numBytes, juce::String* why = nullptr);
    static bool replaceWith (const juce::File& path, const juce::MemoryBlock& content, juce::String* why = nullptr);

    // Why a replacement at path would be refused before anything is written
    // ("it is a folder", "it is a link to a device", "it is read-only
    // (permission denied)", "no file can be made in its folder (read-only file
    // system)"...); empty when it would go ahead. The kernel is asked as the
    // replacement asks it: the old file is opened for writing, and nothing
    // written, and a temporary file is made beside it and removed again.
    static juce::String whyNotReplaceable (const juce::File& path);

    // Makes an empty file where nothing at all is, in one step that fails if
    // anything is there by then: a file written meanwhile by another process is
    // never replaced, and a link, even one that leads nowhere, a pipe or a folder
    // is left as it is. True when the file was made and flushed to the disk with
    // its folder; an empty file whose flush failed stays, since it holds nothing
    // to lose.
    static bool createIfVacant (const juce::File& path);
};
} // namespace vorel
