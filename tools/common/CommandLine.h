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

    // The file a path argument names: as it stands when it starts at the root,
    // otherwise from the folder the tool runs in. A leading "~" was the shell's
    // to expand; what reaches the tool is an ordinary character.
    static juce::File file (const juce::String& path);
};
