// vexa-snapshot: draws the editor, as a host would show it, into a PNG file
// without any display: the processor and its editor are built in this process,
// given a state and parameter values, and painted into an image at a zoom.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>
#include <optional>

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
};

juce::String usage()
{
    return "usage: vexa-snapshot --output <editor.png> [--zoom <0.5 to 2.0>] [--state <file>]\n"
           "                     [--set \"Name=value\"]...\n"
           "\n"
           "Draws the editor into a PNG file at the zoom (default 1.0). --state applies a\n"
           "preset file, clipboard text or a host's saved state first; each --set then\n"
           "sets one parameter: a plain number from 0 to 1 is normalised, anything else\n"
           "is the parameter's text (\"Freq Shifter Hz=2k\").";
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
            error = usage();
            return std::nullopt;
        }

        if (i + 1 >= args.size())
        {
            error = flag + " needs a value\n\n" + usage();
            return std::nullopt;
        }

        const auto value = args[++i];

        if (flag == "--output")
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (flag == "--state")
            options.state = juce::File::getCurrentWorkingDirectory().getChildFile (value);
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

    if (options.output == juce::File())
    {
        error = "--output is required\n\n" + usage();
        return std::nullopt;
    }

    return options;
}

bool isPlainNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.") && text.indexOfChar ('.') == text.lastIndexOfChar ('.');
}

juce::String applyState (VexaProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.isEmpty())
        return "cannot read " + file.getFullPathName();

    // A host's saved state is binary; presets and clipboard text are XML text.
    if (bytes.toString().trimStart().startsWithChar ('<'))
    {
        const auto xml = ProcessorState::parseStateText (bytes.toString());

        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (processor.state.getStateTag()))
            return file.getFullPathName() + " holds no state of this plug-in";

        processor.applyStateXml (xml.get(), false);
        return {};
    }

    processor.setStateInformation (bytes.getData(), static_cast<int> (bytes.getSize()));
    return {};
}

juce::String setParameter (VexaProcessor& processor, const juce::String& setting)
{
    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = setting.fromFirstOccurrenceOf ("=", false, false).trim();

    if (! setting.containsChar ('='))
        return "--set takes \"Name=value\", not \"" + setting + "\"";

    for (auto* parameter : processor.getParameters())
    {
        if (parameter->getName (1024) != name)
            continue;

        const auto normalised = isPlainNumber (value) && value.getDoubleValue() <= 1.0 ? value.getFloatValue()
                                                                                         : parameter->getValueForText (value);
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        return {};
    }

    juce::StringArray names;

    for (auto* parameter : processor.getParameters())
        names.add (parameter->getName (1024));

    return "the plug-in has no parameter \"" + name + "\"; it has: " + names.joinIntoString (", ");
}

int run (const juce::StringArray& args)
{
    juce::String error;
    const auto options = parse (args, error);

    if (! options)
        return fail (error);

    VexaProcessor processor;

    if (options->state != juce::File())
        if (error = applyState (processor, options->state); error.isNotEmpty())
            return fail (error);

    for (const auto& setting : options->settings)
        if (error = setParameter (processor, setting); error.isNotEmpty())
            return fail (error);

    processor.uiScale = options->zoom;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    // Long enough for the poll and the lock badges of a restored state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1200);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    options->output.deleteFile();
    juce::FileOutputStream out (options->output);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return fail ("cannot write " + options->output.getFullPathName());

    std::cout << "wrote " << options->output.getFullPathName() << " (" << image.getWidth() << " x "
              << image.getHeight() << ")" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return run (args);
}
