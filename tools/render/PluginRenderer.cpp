#include "render/PluginRenderer.h"

juce::String PluginRenderer::load (const juce::File& bundle, double sampleRate, int blockSize, int channelsWanted)
{
    if (! bundle.exists())
        return "no plug-in at " + bundle.getFullPathName();

    formats.addFormat (new juce::VST3PluginFormat());
    auto& format = *formats.getFormat (0);

    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
        return bundle.getFullPathName() + " is not a VST3 plug-in this host can load";

    juce::String error;
    instance = formats.createPluginInstance (*found.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        return "the plug-in could not be created: " + error;

    const auto tryLayout = [this] (int channels)
    {
        auto layout = instance->getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::canonicalChannelSet (channels);
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::canonicalChannelSet (channels);
        return instance->setBusesLayout (layout);
    };

    if (tryLayout (channelsWanted))
        numChannels = channelsWanted;
    else if (tryLayout (2))
        numChannels = 2;
    else
        return "the plug-in takes neither " + juce::String (channelsWanted) + " channels nor stereo";

    rate = sampleRate;
    preparedBlockSize = blockSize;
    return {};
}

void PluginRenderer::prepare()
{
    instance->prepareToPlay (rate, preparedBlockSize);

    // JUCE's host asks for the latency before it activates the plug-in, which
    // works its latency out as it activates, and hears of the new one only
    // through a message loop that a render does not run. Activated once more
    // with nothing changed, the plug-in is asked again and gives the latency its
    // settings have.
    instance->releaseResources();
    instance->prepareToPlay (rate, preparedBlockSize);
}

void PluginRenderer::process (juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    jassert (audio.getNumChannels() >= numChannels);

    for (int start = 0; start < audio.getNumSamples(); start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, length);
        instance->processBlock (block, midi);
        midi.clear();
    }
}
