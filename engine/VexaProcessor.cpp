#include "engine/VexaProcessor.h"

#include "editor/VexaEditor.h"
#include "engine/ProductTexts.h"

namespace
{
// Lives until the module unloads; the weak reference lets the store die with
// its last instance and be rebuilt by the next one.
struct SharedDataRecord
{
    juce::SpinLock lock;
    std::weak_ptr<SharedData> store;
};

SharedDataRecord& sharedDataRecord()
{
    static SharedDataRecord record;
    return record;
}
} // namespace

juce::AudioProcessor::BusesProperties VexaProcessor::makeBusesProperties()
{
    return BusesProperties()
        .withInput (ProductTexts::inputBusName.toString(), juce::AudioChannelSet::stereo(), true)
        .withOutput (ProductTexts::outputBusName.toString(), juce::AudioChannelSet::stereo(), true);
}

std::shared_ptr<SharedData> VexaProcessor::acquireSharedData()
{
    auto& record = sharedDataRecord();
    const juce::SpinLock::ScopedLockType lock (record.lock);

    if (auto live = record.store.lock())
        return live;

    auto created = std::make_shared<SharedData>();
    record.store = created;
    return created;
}

// juce::AudioProcessor is a virtual base: it is built here, with the buses.
VexaProcessor::VexaProcessor()
    : juce::AudioProcessor (makeBusesProperties()),
      notifications (ProductTexts::newsProductId.toString())
{
    sharedData = acquireSharedData();
    presetName = ProductTexts::defaultPresetName.toString();
    setBypassed (false);
    lookAndFeel = std::make_unique<vorel::VorelLookAndFeel>();
    createOversamplers();

    // About one construction in two looks for news, so that hosts building many
    // instances (or temporary ones for a scan) do not all reach the server.
    if (random.nextBool())
        notifications.checkForNotices();
}

VexaProcessor::~VexaProcessor()
{
    // Members go in reverse declaration order: the image store share first, then
    // the look-and-feel, the news feed and the DSP.
}

void VexaProcessor::createOversamplers()
{
    constexpr size_t numChannels = 2;
    oversamplers.add (new juce::dsp::Oversampling<float> (numChannels));

    for (int numStages : { 1, 2 })
    {
        auto* oversampler = new juce::dsp::Oversampling<float> (numChannels);
        oversampler->clearOversamplingStages();

        for (int stage = 0; stage < numStages; ++stage)
            oversampler->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                               0.05f, -90.0f, 0.05f, -80.0f);

        oversampler->setUsingIntegerLatency (true);
        oversamplers.add (oversampler);
    }
}

void VexaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);

    workBuffer.setSize (2, currentBlockSize);
    dryBuffer.setSize (2, currentBlockSize);

    crossfade.prepare (currentSampleRate, 20.0);
}

void VexaProcessor::releaseResources()
{
}

void VexaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    const auto totalSamples = buffer.getNumSamples();

    if (numChannels == 0)
        return;

    // Blocks longer than prepared go through in prepared-size pieces.
    for (int start = 0; start < totalSamples; start += currentBlockSize)
    {
        const auto numSamples = juce::jmin (currentBlockSize, totalSamples - start);

        if (numChannels >= 2)
        {
            juce::AudioBuffer<float> stereo (buffer.getArrayOfWritePointers(), 2, start, numSamples);
            processStereo (stereo, numSamples);
        }
        else
        {
            workBuffer.copyFrom (0, 0, buffer, 0, start, numSamples);
            workBuffer.copyFrom (1, 0, buffer, 0, start, numSamples);
            processStereo (workBuffer, numSamples);
            buffer.copyFrom (0, start, workBuffer, 0, 0, numSamples);
        }
    }
}

// The effect chain's spine: the dry copy and the bypass crossfade. The processed
// signal is the input itself until the chain's stages are in place.
void VexaProcessor::processStereo (juce::AudioBuffer<float>& stereo, int numSamples) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
        dryBuffer.copyFrom (ch, 0, stereo, ch, 0, numSamples);

    if (fullyBypassed)
    {
        dryBuffer.clear();
        return;
    }

    applyBypassCrossfade (stereo, dryBuffer, numSamples);
}

juce::AudioProcessorEditor* VexaProcessor::createEditor()
{
    return new VexaEditor (*this);
}

void VexaProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VexaProcessor::setStateInformation (const void*, int)
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexaProcessor();
}
