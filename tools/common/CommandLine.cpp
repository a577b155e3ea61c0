#include "common/CommandLine.h"

#include <cstring>

#include "core/FileNames.h"

std::optional<juce::StringArray> CommandLine::arguments (int argc, const char* const* argv, juce::String& error)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
    {
        const auto text = juce::String::fromUTF8 (argv[i]);

        // A String keeps well-formed UTF-8 byte for byte, and nothing else.
        if (std::strcmp (text.toRawUTF8(), argv[i]) != 0)
        {
            error = "argument " + juce::String (i) + " (\"" + text + "\") is not valid UTF-8: name the file by a path that is";
            return std::nullopt;
        }

        args.add (text);
    }

    return args;
}

juce::File CommandLine::file (const juce::String& path)
{
    return vorel::FileNames::fromNativePath (path.toRawUTF8(), juce::File::getCurrentWorkingDirectory());
}
