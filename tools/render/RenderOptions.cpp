/*
 * Turns the tool's arguments into a RenderOptions, or into one message for the user. parse walks
 * the arguments once: every option except --help and --list-parameters takes the next argument as
 * its value. Paths go through CommandLine::file, and numbers through numberFromArgument. A --set
 * text is only checked for its "Name=" shape here; the parameter and value are resolved once the
 * plug-in is loaded. Ranges and required options are checked after the loop, so a later option can
 * still supply what an earlier one lacked.
 */
#include "render/RenderOptions.h"

#include "common/CommandLine.h"

#include <cmath>
#include <limits>

namespace
{
// The whole text must be the number: "12abc" is no block size. A text that is no
// number reads as NaN, which every range check below refuses.
double numberFromArgument (const juce::String& text)
{
    // readDoubleValue moves end past whatever it reads as a number, so read holds exactly the
    // consumed text and end holds the leftover.
    auto end = text.getCharPointer();
    const auto number = juce::CharacterFunctions::readDoubleValue (end);
    const juce::String read (text.getCharPointer(), end);

    // "abc" consumes no digits, and "12abc" leaves "abc" behind; both give NaN.
    if (! read.containsAnyOf ("0123456789") || ! end.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();

    return number;
}
} // namespace

juce::String RenderOptions::usage()
{
    return "usage: vexa-render --plugin <Vexa.vst3> --output <out.wav> [--input <in.wav>]\n"
           "                   [--block <samples>] [--set \"Name=value\"]...\n"
           "                   [--seconds <tone length>] [--rate <tone sample rate>]\n"
           "       vexa-render --plugin <Vexa.vst3> --list-parameters\n"
           "\n"
           "Loads the VST3 module as a host does and runs the input through it. Without\n"
           "--input a 440 Hz stereo test tone is rendered. The output keeps the input's\n"
           "sample rate, sample format and channel count where the plug-in takes that many\n"
           "channels (one or two); from a file with more, the first two are processed.\n"
           "\n"
           "--set takes one of the parameter's own texts (\"Mix=50%\", \"Line Selector=A\"),\n"
           "a number with its unit inside the range (\"Freq Shifter Hz=2k\"), or a plain\n"
           "number from 0 to 1, which is the normalised value (\"Mix=0.5\"); anything else\n"
           "is refused. A plain number that is also a value in the parameter's unit\n"
           "(\"Output=0\") is read as the normalised value, with a note on how to write the\n"
           "other meaning (\"Output=0 dB\"). --list-parameters lists every parameter with\n"
           "its range and texts.\n"
           "\n"
           "--output names a WAV file, which is replaced whole once the render is done (a\n"
           "link to a file: the file it leads to); a folder, a pipe, a device or a stream\n"
           "such as /dev/stdout is refused, and so is a name with another format's\n"
           "extension (.flac, .mp3...).\n"
           "\n"
           "The plug-in reads and writes its settings under the home folder ($HOME) and may\n"
           "look for news online; scripts/private-home.sh runs a command with a home of its own.\n";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

        // Returning at once skips the checks after the loop, so "--help" needs no --plugin.
        if (flag == "--help" || flag == "-h")
        {
            options.help = true;
            return options;
        }

        if (flag == "--list-parameters")
        {
            options.listParameters = true;
            continue;
        }

        // A valued option with nothing after it lands here, even an unknown one: a trailing
        // "--foo" reports a missing value, not an unknown option.
        if (i + 1 >= args.size())
        {
            error = "missing value after " + flag;
            return std::nullopt;
        }

        // The value is taken as it stands, even when it starts with "--": "--output --block" names
        // a file "--block".
        const auto value = args[++i];

        if (flag == "--plugin" || flag == "--input" || flag == "--output")
        {
            const auto file = CommandLine::file (flag, value, error);

            if (! file.has_value())
                return std::nullopt;

            (flag == "--plugin" ? options.plugin : flag == "--input" ? options.input : options.output) = *file;
        }
        else if (flag == "--block")
        {
            // "12.5" and NaN both fail the whole-number test and become 0, which the block-size
            // check after the loop refuses.
            const auto blockSize = numberFromArgument (value);
            options.blockSize = blockSize == std::floor (blockSize) && blockSize >= 1.0 && blockSize <= 65536.0
                                    ? static_cast<int> (blockSize)
                                    : 0;
        }
        else if (flag == "--seconds")
            options.toneSeconds = numberFromArgument (value);
        else if (flag == "--rate")
            options.toneRate = numberFromArgument (value);
        else if (flag == "--set")
        {
            // Only the text before the first '=' is the name; "A=b=c" is kept and names "A".
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim();

            if (! value.contains ("=") || name.isEmpty())
            {
                error = "--set wants \"Name=value\", got \"" + value + "\"";
                return std::nullopt;
            }

            options.settings.add (value);
        }
        else
        {
            error = "unknown option " + flag + "\n\n" + usage();
            return std::nullopt;
        }
    }

    // --list-parameters prints and writes no file, so only it can do without --output.
    if (options.plugin == juce::File() || (options.output == juce::File() && ! options.listParameters))
    {
        error = "--plugin and --output are required\n\n" + usage();
        return std::nullopt;
    }

    if (options.blockSize < 1 || options.blockSize > 65536)
    {
        error = "--block takes a whole number of samples from 1 to 65536";
        return std::nullopt;
    }

    // Written as negated ranges so that a NaN, for which every comparison is false, is refused
    // too.
    if (! (options.toneSeconds > 0.0 && options.toneSeconds <= 3600.0)
        || ! (options.toneRate >= 8000.0 && options.toneRate <= 768000.0))
    {
        error = "--seconds must be above 0 and at most 3600, --rate from 8000 to 768000";
        return std::nullopt;
    }

    return options;
}
