#include "render/RenderOptions.h"

namespace
{
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

juce::String RenderOptions::usage()
{
    return "usage: vexa-render --plugin <Vexa.vst3> --output <out.wav> [--input <in.wav>]\n"
           "                   [--block <samples>] [--set \"Name=value\"]...\n"
           "                   [--seconds <tone length>] [--rate <tone sample rate>]\n"
           "\n"
           "Without --input a 440 Hz test tone is rendered. A --set value that is a plain\n"
           "number from 0 to 1 is a normalised value; anything else is parameter text.\n";
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

        if (flag == "--help" || flag == "-h")
        {
            error = usage();
            return std::nullopt;
        }

        if (i + 1 >= args.size())
        {
            error = "missing value after " + flag;
            return std::nullopt;
        }

        const auto value = args[++i];

        if (flag == "--plugin")
            options.plugin = fileFromArgument (value);
        else if (flag == "--input")
            options.input = fileFromArgument (value);
        else if (flag == "--output")
            options.output = fileFromArgument (value);
        else if (flag == "--block")
            options.blockSize = value.getIntValue();
        else if (flag == "--seconds")
            options.toneSeconds = value.getDoubleValue();
        else if (flag == "--rate")
            options.toneRate = value.getDoubleValue();
        else if (flag == "--set")
        {
            const auto name = value.upToFirstOccurrenceOf ("=", false, false).trim();

            if (! value.contains ("=") || name.isEmpty())
            {
                error = "--set wants \"Name=value\", got \"" + value + "\"";
                return std::nullopt;
            }

            options.settings.add ({ name, value.fromFirstOccurrenceOf ("=", false, false).trim() });
        }
        else
        {
            error = "unknown option " + flag + "\n\n" + usage();
            return std::nullopt;
        }
    }

    if (options.plugin == juce::File() || options.output == juce::File())
    {
        error = "--plugin and --output are required\n\n" + usage();
        return std::nullopt;
    }

    if (options.blockSize < 1 || options.blockSize > 65536)
    {
        error = "--block must be from 1 to 65536 samples";
        return std::nullopt;
    }

    if (! (options.toneSeconds > 0.0 && options.toneSeconds <= 3600.0)
        || ! (options.toneRate >= 8000.0 && options.toneRate <= 768000.0))
    {
        error = "--seconds must be above 0 and at most 3600, --rate from 8000 to 768000";
        return std::nullopt;
    }

    return options;
}
