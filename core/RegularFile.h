#pragma once

#include <cstddef>
#include <optional>

#include <juce_core/juce_core.h>

namespace vorel
{
// What a path names, and the reading and replacing of the files the program
// keeps by path: settings, presets and the news cache. Only a regular file, or
// a link to one, is ever opened. Anything else there (a pipe, a socket, a
// device, a folder) reads as a file the caller refuses and is left as it is:
// opening a pipe waits for a writer that may never come, with the host waiting
// behind it, and opening a device may act on it.
class RegularFile
{
public:
    enum class Kind
    {
        missing,    // nothing there, a dangling link or a loop of links
        regular,
        folder,
        other       // a pipe, socket or device
    };

    // What the path names, its links followed.
    static Kind kindOf (const juce::String& path);
    static Kind kindOf (const juce::File& file) { return kindOf (file.getFullPathName()); }

    static bool isRegular (const juce::String& path) { return kindOf (path) == Kind::regular; }
    static bool isRegular (const juce::File& file) { return kindOf (file) == Kind::regular; }

    // True when nothing at all is at the path, not even a link that leads nowhere:
    // the only place a file or folder is ever made.
    static bool isVacant (const juce::String& path);

    // The absolute path with every link and "." or ".." piece resolved; empty when
    // the path does not start at the root, names nothing, or resolves to bytes
    // that are not UTF-8.
    static juce::String canonicalPath (const juce::String& path);

    // The file a path names, as the system reads the path: its folder part
    // resolved through every link and "." or ".." piece (a relative path from the
    // current folder), then its last piece joined to that folder as a name, so a
    // link there stays a link. A path whose last piece is no name ("..", or a
    // trailing "/") names the folder it resolves to. Nothing, with why, when the
    // path is empty, its folder cannot be resolved (it is missing, or the current
    // folder was deleted), is no folder, or resolves to bytes that are not UTF-8.
    static juce::File resolve (const juce::String& path, juce::String* why = nullptr);

    // What a link's text names, read as the system reads it: from the link's own
    // (resolved) folder unless it starts at the root, its folder part resolved and
    // its last piece joined as a name, so it may name nothing yet. Nothing when the
    // path is no link, its text is not UTF-8, or its folder cannot be resolved.
    static juce::File linkTarget (const juce::File& link);

    // True when both paths name one existing file (the same device and inode),
    // whichever links or ".." pieces lead to it.
    static bool isSameFile (const juce::File& a, const juce::File& b);

    // The whole content of a regular file of at most maxBytes. It is opened
    // without blocking and checked again once open, so what is read is a regular
    // file even if the path changed in between. Nothing when the path names
    // anything else, cannot be read, or holds more than maxBytes (read no
    // further than one byte past that); why, when given, then says which.
    static std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes, juce::String* why = nullptr);

    // Writes every byte to an open descriptor, through short writes and
    // interruptions; false when the system refuses one.
    static bool writeAll (int fd, const void* data, size_t numBytes);

    // The file a save must replace to give the path new content: the path itself
    // when it is a regular file or names nothing yet; the final target of a link
    // to a regular file, since a rename onto the link would put a file of its own
    // in the link's place and leave the linked file behind. Nothing for anything
    // else: a folder, pipe, socket or device, a link to one, a dangling link;
    // why, when given, then says which.
    static juce::File replacementTarget (const juce::File& file, juce::String* why = nullptr);
};
} // namespace vorel
