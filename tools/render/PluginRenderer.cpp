#include "render/PluginRenderer.h"

namespace
{
bool isPlainNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.") && text.indexOfChar ('.') == text.lastIndexOfChar ('.');
}
} // namespace

juce::String PluginRenderer::load (const juce::File& bundle, double sampleRate, int blockSize)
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

    auto layout = instance->getBusesLayout();
    layout.getChannelSet (true, 0) = juce::AudioChannelSet::stereo();
    layout.getChannelSet (false, 0) = juce::AudioChannelSet::stereo();

    if (! instance->setBusesLayout (layout))
        return "the plug-in refuses a stereo layout";

    instance->prepareToPlay (sampleRate, blockSize);
    preparedBlockSize = blockSize;
    return {};
}

juce::String PluginRenderer::setParameter (const juce::String& name, const juce::String& value)
{
    for (auto* parameter : instance->getParameters())
    {
        if (parameter->getName (1024) != name)
            continue;

        float normalised = 0.0f;

        if (isPlainNumber (value) && value.getDoubleValue() <= 1.0)
            normalised = value.getFloatValue();
        else
            normalised = parameter->getValueForText (value);

        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        return {};
    }

    juce::StringArray names;
    for (auto* parameter : instance->getParameters())
        names.add (parameter->getName (1024));

    return "the plug-in has no parameter \"" + name + "\"; it has: " + names.joinIntoString (", ");
}

void PluginRenderer::process (juce::AudioBuffer<float>& audio)
{
    juce::MidiBuffer midi;
    const auto numChannels = audio.getNumChannels();

    for (int start = 0; start < audio.getNumSamples(); start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, length);
        instance->processBlock (block, midi);
        midi.clear();
    }
}
