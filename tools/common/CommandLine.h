#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A tool's command line as texts, and the files its path arguments name.
class CommandLine
{
public:
    // Every argument after the program's name; nothing when one is not UTF-8,
    // with error naming it. JUCE cannot hold such a path: the tool would read
    // or write its twin with U+FFFD in place of the bytes, without a word.
    static std::optional<juce::StringArray> arguments (int argc, const char* const* argv, juce::String& error);

    // The file a path argument names, as the system resolves the path (links and
    // ".." included, a relative path from the folder the tool runs in, a leading
    // "~" an ordinary character: it was the shell's to expand). Nothing, with
    // error saying why, for an empty path or one whose folder cannot be
    // resolved: a path the tool cannot use is never taken for an option not given.
    static std::optional<juce::File> file (const juce::String& option, const juce::String& path, juce::String& error);

    // What a tool writes.
    enum class Format { wav, png };

    // Why an output cannot be written at file, or nothing when it can. An output
    // replaces a file whole, as the plug-in saves its own (FileReplacement): a
    // link keeps its link and its target gets the output, and anything but a file
    // (a folder, a pipe, a device, a stream such as /dev/stdout) is refused and
    // left as it is. A name whose extension belongs to another format is refused
    // too (in any letter case), since the bytes would be the tool's format under
    // it; a name with no extension is fine. what names the output in the
    // messages ("the picture").
    static juce::String checkOutput (const juce::File& file, const juce::String& what, Format format);

    // Replaces the output at file whole with the bytes; empty on success, else
    // "cannot write PATH: why". A stop (StopSignals) that comes meanwhile waits
    // until the replacement is done or cleaned up, so no part file is left.
    static juce::String writeOutput (const juce::File& file, const void* data, size_t numBytes);
};
