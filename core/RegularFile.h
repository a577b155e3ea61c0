#pragma once

#include <cstddef>
#include <optional>

#include <juce_core/juce_core.h>

namespace vorel
{
// What a path names, and the reading of the files the program keeps by path:
// settings, presets and the news cache. Every path is walked as the system walks
// it (WalkedPath), a link followed only where the kernel's link protection lets
// this process follow it. Only a regular file, or a link to one, is ever opened.
// Anything else there (a pipe, a socket, a device, a folder) reads as a file the
// caller refuses and is left as it is: opening a pipe waits for a writer that may
// never come, with the host waiting behind it, and opening a device may act on it.
class RegularFile
{
public:
    enum class Kind
    {
        missing,    // nothing there, a dangling link, a loop of links or a link not followed
        regular,
        folder,
        other       // a pipe, socket or device
    };

    // What the path names, its links followed.
    static Kind kindOf (const juce::String& path);
    static Kind kindOf (const juce::File& file) { return kindOf (file.getFullPathName()); }

    static bool isRegular (const juce::String& path) { return kindOf (path) == Kind::regular; }
    static bool isRegular (const juce::File& file) { return kindOf (file) == Kind::regular; }

    // The absolute path with every link and "." or ".." piece resolved; empty when
    // the path does not start at the root, names nothing, or resolves to bytes
    // that are not UTF-8.
    static juce::String canonicalPath (const juce::String& path);

    // The file a path names, as the system reads the path: its folder part
    // resolved through every link and "." or ".." piece (a relative path from the
    // current folder), then its last piece joined to that folder as a name, so a
    // link there stays a link. A path whose last piece is no name ("..", or a
    // trailing "/") names the folder it resolves to. Nothing, with why, when the
    // path is empty, its folder cannot be resolved (it is missing, the current
    // folder was deleted, a link on the way may not be followed), is no folder,
    // or resolves to bytes that are not UTF-8.
    static juce::File resolve (const juce::String& path, juce::String* why = nullptr);

    // True when both paths name one existing file (the same device and inode),
    // whichever links or ".." pieces lead to it.
    static bool isSameFile (const juce::File& a, const juce::File& b);

    // The whole content of a regular file of at most maxBytes. It is opened
    // without blocking and checked again once open, so what is read is a regular
    // file even if the path changed in between. Nothing when the path names
    // anything else, cannot be read, or holds more than maxBytes (read no
    // further than one byte past that); why, when given, then says which. The
    // path is never read as text: a ".." after a link climbs from where the link
    // leads.
    static std::optional<juce::MemoryBlock> read (const juce::String& path, size_t maxBytes, juce::String* why = nullptr);
    static std::optional<juce::MemoryBlock> read (const juce::File& file, size_t maxBytes, juce::String* why = nullptr)
    {
        return read (file.getFullPathName(), maxBytes, why);
    }

    // Writes every byte to an open descriptor, through short writes and
    // interruptions; false, with errno set, when the system refuses one.
    static bool writeAll (int fd, const void* data, size_t numBytes);

    // Flushes a folder to the disk, so that a name made or renamed in it outlasts
    // a power cut: the folder at path, read from the folder at (AT_FDCWD for the
    // current one; "." for at itself). True also where it cannot be flushed: a
    // file system that cannot flush a folder says EINVAL, and a folder this
    // process may write but not read cannot be opened to flush it. False, with
    // errno set, when the flush fails.
    static bool flushFolder (int at, const char* path);
};
} // namespace vorel
