// vexa-render: a small command-line host. It loads a built VST3 module, reads a
// WAV file (or makes a test tone), sets parameters by name, runs the audio
// through the plug-in in blocks and writes the result as a WAV file.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>

#include "render/PluginRenderer.h"
#include "render/RenderOptions.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "vexa-render: " << message << std::endl;
    return 1;
}

bool readWav (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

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

    // The plug-in runs stereo; a mono file feeds both channels.
    const auto length = static_cast<int> (reader->lengthInSamples);
    audio.setSize (2, length);
    reader->read (&audio, 0, length, 0, true, true);

    if (reader->numChannels == 1)
        audio.copyFrom (1, 0, audio, 0, 0, length);

    sampleRate = reader->sampleRate;
    return true;
}

void makeTone (juce::AudioBuffer<float>& audio, double sampleRate, double seconds)
{
    const auto length = static_cast<int> (sampleRate * seconds);
    audio.setSize (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto sample = 0.5f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate));
        audio.setSample (0, i, sample);
        audio.setSample (1, i, sample);
    }
}

juce::String writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto temporary = file.getSiblingFile (file.getFileName() + ".part");
    temporary.deleteFile();

    {
        std::unique_ptr<juce::OutputStream> stream (temporary.createOutputStream());

        if (stream == nullptr)
            return "cannot write " + file.getFullPathName();

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 24, {}, 0));

        if (writer == nullptr)
            return "cannot write a WAV file at this sample rate";

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return "writing " + file.getFullPathName() + " failed";
    }

    if (! temporary.moveFileTo (file))
        return "cannot replace " + file.getFullPathName();

    return {};
}

int run (const juce::StringArray& args)
{
    juce::String error;
    const auto options = RenderOptions::parse (args, error);

    if (! options)
        return fail (error);

    if (options->input != juce::File())
    {
        if (! options->input.existsAsFile())
            return fail ("no input file at " + options->input.getFullPathName());

        if (options->input.getLinkedTarget() == options->output.getLinkedTarget())
            return fail ("the output would overwrite the input");
    }

    juce::AudioBuffer<float> audio;
    double sampleRate = options->toneRate;

    if (options->input != juce::File())
    {
        if (! readWav (options->input, audio, sampleRate, error))
            return fail (error);
    }
    else
    {
        makeTone (audio, sampleRate, options->toneSeconds);
    }

    PluginRenderer renderer;

    if (error = renderer.load (options->plugin, sampleRate, options->blockSize); error.isNotEmpty())
        return fail (error);

    for (const auto& setting : options->settings)
        if (error = renderer.setParameter (setting.name, setting.value); error.isNotEmpty())
            return fail (error);

    auto& instance = renderer.getInstance();
    std::cout << "plug-in:    " << instance.getName() << "\n"
              << "parameters: " << instance.getParameters().size() << "\n"
              << "latency:    " << instance.getLatencySamples() << " samples\n"
              << "rendering:  " << audio.getNumSamples() << " samples at " << sampleRate << " Hz in blocks of "
              << options->blockSize << std::endl;

    renderer.process (audio);

    if (error = writeWav (options->output, audio, sampleRate); error.isNotEmpty())
        return fail (error);

    std::cout << "wrote:      " << options->output.getFullPathName() << std::endl;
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
