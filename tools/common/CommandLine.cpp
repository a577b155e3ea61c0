#include "common/CommandLine.h"

#include "core/FileNames.h"

std::optional<juce::StringArray> CommandLine::arguments (int argc, const char* const* argv, juce::String& error)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
    {
        const auto text = juce::String::fromUTF8 (argv[i]);

        if (! vorel::FileNames::isUtf8 (argv[i]))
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
