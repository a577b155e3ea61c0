// vexa-snapshot: draws the editor, as a host would show it, into a PNG file
// without any display: the processor and its editor are built in this process,
// given a state and parameter values, and painted into an image at a zoom.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <optional>

#include "common/CommandLine.h"
#include "common/ParameterSettings.h"
#include "common/StopSignals.h"
#include "core/XmlReader.h"
#include "editor/VexaEditor.h"
#include "engine/VexaProcessor.h"

namespace
{
struct Options
{
    juce::File output;
    juce::File state;
    double zoom = 1.0;
    juce::StringArray settings; // "Name=value"
    bool listParameters = false;
    bool help = false;
};

// The editor is drawn as a host shows it after it has started playing: the
// processor prepared at this rate and one block run, so that the displays fed
// by the audio thread (the frequency readout, the meters) show the settings.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::String usage()
{
    return "usage: vexa-snapshot --output <editor.png> [--zoom <0.5 to 2.0>] [--state <file>]\n"
           "                     [--set \"Name=value\"]...\n"
           "       vexa-snapshot --list-parameters\n"
           "\n"
           "Draws the editor into a PNG file at the zoom (default 1.0), as a host shows it\n"
           "once playback has started (the processor prepared at 48 kHz, one block run).\n"
           "--state loads a preset file (its name shows in the preset bar), clipboard text\n"
           "or a host's saved state first; each --set then sets one parameter to one of its\n"
           "own texts (\"Freq Shifter Hz=2k\", \"Line Selector=A\") or to a plain number\n"
           "from 0 to 1, which is the normalised value (\"Mix=0.3\"). --list-parameters\n"
           "lists every parameter with its range and texts.\n"
           "\n"
           "--output names a PNG file, which is replaced whole (a link to a file: the file\n"
           "it leads to); a folder, a pipe, a device or a stream such as /dev/stdout is\n"
           "refused, and so is a name with another format's extension (.jpg, .wav...).\n"
           "\n"
           "The plug-in reads and writes its settings and presets under the home folder\n"
           "($HOME/Documents/Quillmoor) and may look for news online; scripts/private-home.sh\n"
           "runs a command with a home of its own.\n";
}

int fail (const juce::String& message)
{
    std::cerr << "vexa-snapshot: " << message << std::endl;
    return 1;
}

std::optional<Options> parse (const juce::StringArray& args, juce::String& error)
{
    Options options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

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

        if (i + 1 >= args.size())
        {
            error = flag + " needs a value\n\n" + usage();
            return std::nullopt;
        }

        const auto value = args[++i];

        if (flag == "--output" || flag == "--state")
        {
            const auto file = CommandLine::file (flag, value, error);

            if (! file.has_value())
                return std::nullopt;

            (flag == "--output" ? options.output : options.state) = *file;
        }
        else if (flag == "--set")
            options.settings.add (value);
        else if (flag == "--zoom")
        {
            options.zoom = value.getDoubleValue();

            if (! (options.zoom >= VexaEditor::minimumScale && options.zoom <= VexaEditor::maximumScale))
            {
                error = "--zoom takes a number from 0.5 to 2.0";
                return std::nullopt;
            }
        }
        else
        {
            error = "unknown option " + flag + "\n\n" + usage();
            return std::nullopt;
        }
    }

    if (options.output == juce::File() && ! options.listParameters)
    {
        error = "--output is required\n\n" + usage();
        return std::nullopt;
    }

    return options;
}

// A host's saved state first, then a preset file or clipboard text (the same
// element as text); the processor's own readers decide what the bytes hold. The
// file may be a pipe (a shell's process substitution), so it is read once, and
// never further than the largest state the readers take.
juce::String applyState (VexaProcessor& processor, const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (file.isDirectory() || ! file.exists())
        return "no state file at " + path;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return "cannot read " + path;

    // A host's state is the text in JUCE's binary layout: an 8-byte header and a zero byte more.
    constexpr size_t largestState = vorel::XmlReader::maxInputBytes + 9;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (largestState + 1));

    if (bytes.getSize() > largestState)
        return path + " is too large: larger than " + juce::String (static_cast<juce::int64> (largestState))
               + " bytes, more than any state of this plug-in";

    if (bytes.isEmpty())
        return path + " is empty";

    if (processor.state.applyHostState (bytes.getData(), static_cast<int> (bytes.getSize())))
        return {};

    processor.setPresetName (path);

    if (processor.state.loadPresetData (bytes.getData(), bytes.getSize()))
        return {};

    return path + " holds no state of this plug-in (neither a preset, clipboard text nor a host's saved state)";
}

// What a host does before it shows a playing plug-in.
void playOneBlock (VexaProcessor& processor)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
}

int run (const juce::StringArray& args)
{
    juce::String error;
    const auto options = parse (args, error);

    if (! options)
        return fail (error);

    if (options->help)
    {
        std::cout << usage();
        return 0;
    }

    if (options->output != juce::File())
        if (error = CommandLine::checkOutput (options->output, "the picture", CommandLine::Format::png); error.isNotEmpty())
            return fail (error);

    VexaProcessor processor;

    if (options->listParameters)
    {
        std::cout << ParameterSettings::list (processor);
        return 0;
    }

    if (options->state != juce::File())
        if (error = applyState (processor, options->state); error.isNotEmpty())
            return fail (error);

    for (const auto& setting : options->settings)
    {
        juce::String note;

        if (error = ParameterSettings::apply (processor, setting, &note); error.isNotEmpty())
            return fail (error);

        if (note.isNotEmpty())
            std::cerr << "vexa-snapshot: note: " << note << std::endl;
    }

    playOneBlock (processor);

    processor.uiScale = options->zoom;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    // Long enough for the poll and the lock badges of a restored state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();

    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return fail ("cannot encode the picture");

    if (error = CommandLine::writeOutput (options->output, png.getData(), png.getDataSize()); error.isNotEmpty())
        return fail (error);

    std::cout << "wrote " << options->output.getFullPathName() << " (" << image.getWidth() << " x "
              << image.getHeight() << ")" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    StopSignals::takeOver();
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    juce::String error;
    const auto args = CommandLine::arguments (argc, argv, error);

    return args.has_value() ? run (*args) : fail (error);
}
