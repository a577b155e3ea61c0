#include "common/CommandLine.h"

#include "core/FileNames.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"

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

std::optional<juce::File> CommandLine::file (const juce::String& option, const juce::String& path, juce::String& error)
{
    juce::String why;
    const auto resolved = vorel::RegularFile::resolve (path, &why);

    if (resolved == juce::File())
    {
        error = option + " \"" + path + "\": " + why;
        return std::nullopt;
    }

    return resolved;
}

juce::String CommandLine::checkOutput (const juce::File& file, const juce::String& what)
{
    using vorel::RegularFile;
    const auto& path = file.getFullPathName();

    if (RegularFile::kindOf (file) == RegularFile::Kind::folder)
        return "the output " + path + " is a folder, not a file";

    if (RegularFile::kindOf (file.getParentDirectory()) != RegularFile::Kind::folder)
        return "there is no folder " + file.getParentDirectory().getFullPathName() + " to write " + what + " into";

    // What is there is named; a path that cannot be walked says why itself.
    if (const auto why = vorel::FileReplacement::whyNotReplaceable (file); why.startsWith ("it is "))
        return "the output " + path + " cannot be replaced: " + why + " (only a file, or a link to one, is)";
    else if (why.isNotEmpty())
        return "the output " + path + " cannot be replaced: " + why;

    return {};
}
