// vexa-render: a small command-line host. It loads a built VST3 module, reads a
// WAV file (or makes a test tone), sets parameters by name, runs the audio
// through the plug-in in blocks and writes the result as a WAV file.

#include <juce_events/juce_events.h>

#include <iostream>

#include "common/CommandLine.h"
#include "common/ParameterSettings.h"
#include "common/StopSignals.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"
#include "render/PluginRenderer.h"
#include "render/RenderOptions.h"
#include "render/WavFile.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "vexa-render: " << message << std::endl;
    return 1;
}

void makeTone (RenderAudio& audio, double seconds)
{
    const auto length = static_cast<int> (audio.sampleRate * seconds);
    audio.samples.setSize (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto sample = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / audio.sampleRate));
        audio.samples.setSample (0, i, sample);
        audio.samples.setSample (1, i, sample);
    }
}

// Fits the audio to the channels the plug-in runs with: a mono file feeds both
// channels of a stereo plug-in, and the file's channels beyond the plug-in's are
// dropped, which is said.
void fitChannels (juce::AudioBuffer<float>& samples, int fileChannels, int numChannels)
{
    const auto channelsRead = samples.getNumChannels();

    if (fileChannels > numChannels)
        std::cerr << "vexa-render: warning: the input has " << fileChannels << " channels and the plug-in takes "
                  << numChannels << ": channels " << numChannels + 1 << " to " << fileChannels
                  << " are dropped" << std::endl;

    samples.setSize (numChannels, samples.getNumSamples(), true);

    for (int ch = channelsRead; ch < numChannels; ++ch)
        samples.copyFrom (ch, 0, samples, 0, 0, samples.getNumSamples());
}

// Everything the command line names is checked before anything is loaded or
// rendered, so that a mistake is reported at once.
juce::String checkFiles (const RenderOptions& options)
{
    if (options.input != juce::File())
    {
        const vorel::WalkedPath input (options.input.getFullPathName());

        if (! input.ok())
            return "cannot read the input " + options.input.getFullPathName() + ": " + input.why();

        if (! input.exists())
            return "no input file at " + options.input.getFullPathName();

        if (! input.isRegular())
            return "the input " + options.input.getFullPathName() + " is " + vorel::WalkedPath::describe (input.info().st_mode) + ", not a file";
    }

    if (options.listParameters)
        return {};

    if (const auto refused = CommandLine::checkOutput (options.output, "the render", CommandLine::Format::wav); refused.isNotEmpty())
        return refused;

    if (options.input != juce::File() && vorel::RegularFile::isSameFile (options.input, options.output))
        return "the output would overwrite the input";

    return {};
}

int run (const juce::StringArray& args)
{
    juce::String error;
    const auto options = RenderOptions::parse (args, error);

    if (! options)
        return fail (error);

    if (options->help)
    {
        std::cout << RenderOptions::usage();
        return 0;
    }

    if (error = checkFiles (*options); error.isNotEmpty())
        return fail (error);

    RenderAudio audio;
    audio.sampleRate = options->toneRate;

    if (options->input != juce::File())
    {
        juce::String warning;

        if (! WavFile::read (options->input, audio, error, warning))
            return fail (error);

        if (warning.isNotEmpty())
            std::cerr << "vexa-render: warning: " << warning << std::endl;
    }
    else
    {
        makeTone (audio, options->toneSeconds);
    }

    PluginRenderer renderer;

    if (error = renderer.load (options->plugin, audio.sampleRate, options->blockSize, audio.samples.getNumChannels());
        error.isNotEmpty())
        return fail (error);

    if (options->listParameters)
    {
        std::cout << ParameterSettings::list (renderer.getInstance());
        return 0;
    }

    // As a host restores a saved project: the settings first, then the preparation.
    for (const auto& setting : options->settings)
    {
        juce::String note;

        if (error = ParameterSettings::apply (renderer.getInstance(), setting, &note); error.isNotEmpty())
            return fail (error);

        if (note.isNotEmpty())
            std::cerr << "vexa-render: note: " << note << std::endl;
    }

    renderer.prepare();

    const auto fileChannels = audio.channelsInFile;
    fitChannels (audio.samples, fileChannels, renderer.getNumChannels());

    auto& instance = renderer.getInstance();
    std::cout << "plug-in:    " << instance.getName() << "\n"
              << "parameters: " << instance.getParameters().size() << "\n"
              << "latency:    " << instance.getLatencySamples() << " samples\n"
              << "channels:   " << fileChannels << " in the input, " << renderer.getNumChannels() << " processed\n"
              << "rendering:  " << audio.samples.getNumSamples() << " samples at " << audio.sampleRate << " Hz in blocks of "
              << options->blockSize << std::endl;

    renderer.process (audio.samples);

    if (error = WavFile::write (options->output, audio); error.isNotEmpty())
        return fail (error);

    std::cout << "wrote:      " << options->output.getFullPathName() << " (" << WavFile::describe (audio) << ")" << std::endl;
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
