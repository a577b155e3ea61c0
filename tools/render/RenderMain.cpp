// vexa-render: a small command-line host. It loads a built VST3 module, reads a
// WAV file (or makes a test tone), sets parameters by name, runs the audio
// through the plug-in in blocks and writes the result as a WAV file.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

#include "common/CommandLine.h"
#include "common/ParameterSettings.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"
#include "render/PluginRenderer.h"
#include "render/RenderOptions.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "vexa-render: " << message << std::endl;
    return 1;
}

// What is rendered: the samples with the format the output is written in.
struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 48000.0;
    int bitsPerSample = 24;
};

// A WAV file holds at most 4 GiB; the samples it can give fit in one buffer.
constexpr size_t largestInput = size_t { 1 } << 32;

bool readWav (const juce::File& file, Audio& audio, juce::String& error)
{
    // Read once, as a regular file: a pipe or a device that appeared at the path
    // since it was checked is refused rather than waited on.
    juce::String why;
    auto bytes = vorel::RegularFile::read (file, largestInput, &why);

    if (! bytes.has_value())
    {
        error = "cannot read " + file.getFullPathName() + ": " + why;
        return false;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (std::move (*bytes)), true));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";
        return false;
    }

    if (reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels < 1)
    {
        error = file.getFullPathName() + " is empty or too long";
        return false;
    }

    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.samples.setSize (static_cast<int> (reader->numChannels), length);
    reader->read (&audio.samples, 0, length, 0, true, true);
    audio.sampleRate = reader->sampleRate;

    // The output keeps the input's sample format, as far as a WAV file can be written.
    const auto bits = static_cast<int> (reader->bitsPerSample);
    audio.bitsPerSample = bits == 8 || bits == 16 || bits == 24 || bits == 32 ? bits : 32;
    return true;
}

void makeTone (Audio& audio, double seconds)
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
// channels of a stereo plug-in, and channels beyond the plug-in's are dropped,
// which is said.
void fitChannels (juce::AudioBuffer<float>& samples, int numChannels)
{
    const auto fileChannels = samples.getNumChannels();

    if (fileChannels > numChannels)
    {
        std::cerr << "vexa-render: warning: the input has " << fileChannels << " channels and the plug-in takes "
                  << numChannels << ": channels " << numChannels + 1 << " to " << fileChannels
                  << " are dropped" << std::endl;
        samples.setSize (numChannels, samples.getNumSamples(), true);
    }
    else if (fileChannels < numChannels)
    {
        samples.setSize (numChannels, samples.getNumSamples(), true);

        for (int ch = fileChannels; ch < numChannels; ++ch)
            samples.copyFrom (ch, 0, samples, 0, 0, samples.getNumSamples());
    }
}

juce::String describe (const Audio& audio)
{
    const auto channels = audio.samples.getNumChannels();
    return juce::String (channels) + (channels == 1 ? " channel, " : " channels, ") + juce::String (audio.bitsPerSample)
           + (audio.bitsPerSample == 32 ? "-bit float, " : "-bit, ") + juce::String (audio.sampleRate, 0) + " Hz, "
           + juce::String (audio.samples.getNumSamples() / audio.sampleRate, 2) + " s";
}

// The output is replaced whole, as the plug-in saves its files: a link keeps its
// link and its target gets the render; anything but a file is left alone.
juce::String writeWav (const juce::File& file, const Audio& audio)
{
    juce::MemoryBlock bytes;

    {
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.samples.getNumChannels()),
                                 audio.bitsPerSample, {}, 0));

        if (writer == nullptr)
            return "cannot write a WAV file with " + describe (audio);

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
            return "writing " + file.getFullPathName() + " failed";
    }

    if (juce::String why; ! vorel::FileReplacement::replaceWith (file, bytes, &why))
        return "cannot write " + file.getFullPathName() + ": " + why;

    return {};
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

    if (const auto refused = CommandLine::checkOutput (options.output, "the output"); refused.isNotEmpty())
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

    Audio audio;
    audio.sampleRate = options->toneRate;

    if (options->input != juce::File())
    {
        if (! readWav (options->input, audio, error))
            return fail (error);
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

    for (const auto& setting : options->settings)
        if (error = ParameterSettings::apply (renderer.getInstance(), setting); error.isNotEmpty())
            return fail (error);

    const auto fileChannels = audio.samples.getNumChannels();
    fitChannels (audio.samples, renderer.getNumChannels());

    auto& instance = renderer.getInstance();
    std::cout << "plug-in:    " << instance.getName() << "\n"
              << "parameters: " << instance.getParameters().size() << "\n"
              << "latency:    " << instance.getLatencySamples() << " samples\n"
              << "channels:   " << fileChannels << " in the input, " << renderer.getNumChannels() << " processed\n"
              << "rendering:  " << audio.samples.getNumSamples() << " samples at " << audio.sampleRate << " Hz in blocks of "
              << options->blockSize << std::endl;

    renderer.process (audio.samples);

    if (error = writeWav (options->output, audio); error.isNotEmpty())
        return fail (error);

    std::cout << "wrote:      " << options->output.getFullPathName() << " (" << describe (audio) << ")" << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    juce::String error;
    const auto args = CommandLine::arguments (argc, argv, error);

    return args.has_value() ? run (*args) : fail (error);
}
