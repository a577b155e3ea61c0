/*
 * Turns argv into JUCE strings, resolves path arguments through RegularFile, and checks and then
 * writes a tool's output. checkOutput refuses a wrong extension, a folder, a missing parent
 * folder, or a file that FileReplacement says cannot be replaced. writeOutput writes through
 * FileReplacement with stop signals held back. Each function reports failure as a message text,
 * either through error or as its returned string.
 */
#include "common/CommandLine.h"

#include "common/StopSignals.h"
#include "core/FileNames.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"

std::optional<juce::StringArray> CommandLine::arguments (int argc, const char* const* argv, juce::String& error)
{
    juce::StringArray args;

    // Starts at 1 to skip the program name, so the error counts arguments from 1, with the same
    // index as argv.
    for (int i = 1; i < argc; ++i)
    {
        // Converted before the check so that the error message can quote the argument.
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

    // RegularFile::resolve signals failure with a default File and puts the reason in why.
    if (resolved == juce::File())
    {
        error = option + " \"" + path + "\": " + why;
        return std::nullopt;
    }

    return resolved;
}

namespace
{
// The extensions of the formats people name files after, audio and pictures.
const juce::StringArray audioExtensions { "wav", "wave", "bwf", "rf64", "w64", "flac", "mp3", "mp2", "ogg", "oga", "opus",
                                          "aif", "aiff", "aifc", "caf", "m4a", "aac", "alac", "wma", "ape", "wv", "au",
                                          "snd", "amr", "mid", "midi" };
// An extension in neither list, such as "bin", is let through, so only known media names are
// refused.
const juce::StringArray pictureExtensions { "png", "apng", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp", "svg",
                                            "ico", "heic", "avif", "jxl", "pdf", "eps", "psd", "tga", "ppm", "pgm", "pbm" };

struct FormatNames
{
    juce::String name;
    juce::StringArray ownExtensions;
};

FormatNames namesOf (CommandLine::Format format)
{
    if (format == CommandLine::Format::wav)
        return { "WAV", { "wav", "wave", "bwf" } };

    return { "PNG", { "png" } };
}

juce::String refusedExtension (const juce::File& file, CommandLine::Format format)
{
    // getFileExtension keeps its dot, which is dropped here, and lower case lets "out.PNG" match
    // "png".
    const auto extension = file.getFileExtension().fromFirstOccurrenceOf (".", false, false).toLowerCase();
    const auto names = namesOf (format);

    // Empty means allowed: no extension, the format's own, or one found in neither list. For
    // example, "take.flac" with Format::png is refused and told to end in .png.
    if (extension.isEmpty() || names.ownExtensions.contains (extension)
        || ! (audioExtensions.contains (extension) || pictureExtensions.contains (extension)))
        return {};

    return "the output " + file.getFullPathName() + " is named as a " + extension.toUpperCase() + " file, and this tool writes "
           + names.name + " only: name it ." + names.ownExtensions[0] + " (or give it no extension)";
}
} // namespace

juce::String CommandLine::checkOutput (const juce::File& file, const juce::String& what, Format format)
{
    using vorel::RegularFile;
    const auto& path = file.getFullPathName();

    if (const auto refused = refusedExtension (file, format); refused.isNotEmpty())
        return refused;

    if (RegularFile::kindOf (file) == RegularFile::Kind::folder)
        return "the output " + path + " is a folder, not a file";

    if (RegularFile::kindOf (file.getParentDirectory()) != RegularFile::Kind::folder)
        return "there is no folder " + file.getParentDirectory().getFullPathName() + " to write " + what + " into";

    // A file this process may not write, or a folder where no file can be
    // made, is refused before any work, in the words a failed write would use;
    // what else is there is named; a path that cannot be walked says why itself.
    const auto why = vorel::FileReplacement::whyNotReplaceable (file);

    // These tests match FileReplacement's exact wording. "it is read-only" has to be caught here,
    // before the broader "it is " test below.
    if (why.startsWith ("it is read-only") || why.startsWith ("it cannot be written") || why.startsWith ("no file can be made"))
        return "cannot write " + path + ": " + why;

    if (why.startsWith ("it is "))
        return "the output " + path + " cannot be replaced: " + why + "; " + what
               + " is written to a file, which it replaces whole: name a file (or a link to one), not a folder, a pipe, a device"
                 " or a stream such as /dev/stdout";
    else if (why.isNotEmpty())
        return "the output " + path + " cannot be replaced: " + why;

    return {};
}

juce::String CommandLine::writeOutput (const juce::File& file, const void* data, size_t numBytes)
{
    juce::String why;

    // Success is whatever heldBackDuring returns for the replacement; on failure, why holds
    // replaceWith's reason.
    if (StopSignals::heldBackDuring ([&] { return vorel::FileReplacement::replaceWith (file, data, numBytes, &why); }))
        return {};

    return "cannot write " + file.getFullPathName() + ": " + why;
}
