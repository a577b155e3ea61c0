#include "engine/VexaProcessor.h"

#include <cmath>

#include "core/SettingsKeys.h"
#include "editor/VexaEditor.h"
#include "engine/ParameterTexts.h"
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

// A value that is not a finite number would size the editor or tint the
// pictures with nonsense: it falls back to the default.
double clampedSetting (double value, double minimum, double maximum, double fallback)
{
    return std::isfinite (value) ? juce::jlimit (minimum, maximum, value) : fallback;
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
    setPresetName (ProductTexts::defaultPresetName.toString());
    setBypassed (false);
    loadAppearanceSettings();
    presetFade.setCurrentAndTargetValue (1.0f);
    initialiseChain();
    createOversamplers();
    createParameters();
    loadInitPreset();

    // About one construction in two looks for news, so that hosts building many
    // instances (or temporary ones for a scan) do not all reach the server.
    if (random.nextBool())
        notifications.checkForNotices();
}

VexaProcessor::~VexaProcessor()
{
    // Members go in reverse declaration order: the look-and-feel first, then the
    // image store share, the news feed and the DSP.
}

vorel::VorelLookAndFeel& VexaProcessor::getLookAndFeel()
{
    // Every look-and-feel of the process is built one after the other, on the
    // message thread or under its lock (a VST3 host on Linux opens the editor
    // from its own thread, holding the lock); the processor's own thread may be
    // a host's loading thread, with other instances being built beside it.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (lookAndFeel == nullptr)
        lookAndFeel = std::make_unique<vorel::VorelLookAndFeel>();

    return *lookAndFeel;
}

const juce::String VexaProcessor::getProgramName (int index)
{
    const auto name = VorelProcessor::getProgramName (index);
    return name.isNotEmpty() ? name : ProductTexts::defaultPresetName.toString();
}

void VexaProcessor::loadAppearanceSettings()
{
    settingsStore.loadGlobalSettings();
    swapMouseButtons = settingsStore.getGlobalBool (SettingsKeys::swapMouseButtons.toString(),
                                                    SettingsKeys::swapMouseButtonsDefault);
    openGLEnabled = settingsStore.getGlobalBool (SettingsKeys::guiAcceleration.toString(),
                                                 SettingsKeys::accelerateGuiDefault);

    settingsStore.loadProductSettings();
    uiScale = clampedSetting (settingsStore.getProductDouble (SettingsKeys::uiScale.toString(), SettingsKeys::uiScaleDefault),
                              SettingsKeys::uiScaleMin, SettingsKeys::uiScaleMax, SettingsKeys::uiScaleDefault);
    brightness = (float) clampedSetting (settingsStore.getProductDouble (SettingsKeys::brightness, SettingsKeys::toneDefault),
                                         SettingsKeys::toneMin, SettingsKeys::toneMax, SettingsKeys::toneDefault);
    contrast = (float) clampedSetting (settingsStore.getProductDouble (SettingsKeys::contrast, SettingsKeys::toneDefault),
                                       SettingsKeys::toneMin, SettingsKeys::toneMax, SettingsKeys::toneDefault);

    // The pictures are shared by every instance: re-tinting here changes them
    // for all of them, which is what a saved appearance asks for.
    if (brightness != 0.0f || contrast != 0.0f)
        sharedData->setAppearance (brightness, contrast, {});
}

bool VexaProcessor::saveUiSettings()
{
    settingsStore.loadProductSettings();
    settingsStore.setProductDouble (SettingsKeys::uiScale.toString(),
                                    clampedSetting (uiScale, SettingsKeys::uiScaleMin, SettingsKeys::uiScaleMax,
                                                    SettingsKeys::uiScaleDefault));
    settingsStore.setProductDouble (SettingsKeys::brightness, (double) brightness);
    settingsStore.setProductDouble (SettingsKeys::contrast, (double) contrast);
    return settingsStore.saveProductSettings();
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

void VexaProcessor::onParameterChanged (const juce::String& name, float) noexcept
{
    if (name == "Oversampling")
        oversamplingChanged.exchange (true);

    parametersChanged.exchange (true);
}

void VexaProcessor::createParameters()
{
    using vorel::ParameterUnit;
    using vorel::VorelParameterBool;
    using vorel::VorelParameterChoice;
    using vorel::VorelParameterFloat;

    const vorel::ValueChangeCallback changed = [this] (const juce::String& name, float value)
    {
        onParameterChanged (name, value);
    };

    const auto unitFloat = [&] (const char* name, float normalisedDefault, int unit, float minimum, float maximum)
    {
        auto* parameter = new VorelParameterFloat ({ name, 1 }, normalisedDefault, changed, unit, { minimum, maximum });
        addParameter (parameter);
        return parameter;
    };

    const auto ownFloat = [&] (const char* name, float normalisedDefault,
                               VorelParameterFloat::ToText toText, VorelParameterFloat::FromText fromText)
    {
        auto* parameter = new VorelParameterFloat ({ name, 1 }, normalisedDefault, juce::NormalisableRange<float> (0.0f, 1.0f),
                                                   std::move (toText), std::move (fromText), changed);
        addParameter (parameter);
        return parameter;
    };

    const auto toggle = [&] (const char* name, bool defaultIsOn, const char* offLabel = "off", const char* onLabel = "on")
    {
        auto* parameter = new VorelParameterBool ({ name, 1 }, defaultIsOn, changed, { offLabel, onLabel });
        addParameter (parameter);
        return parameter;
    };

    const auto choice = [&] (const char* name, float normalisedDefault, const juce::StringArray& items, int versionHint = 1)
    {
        auto* parameter = new VorelParameterChoice ({ name, versionHint }, normalisedDefault, changed, items);
        addParameter (parameter);
        return parameter;
    };

    // The rate knobs read their sync switch when converting; "Trip Sync" is created
    // after "Trip Speed", so the switch is looked up at conversion time.
    const auto syncRate = [&] (const char* name, vorel::VorelParameterBool* VexaProcessor::*syncSwitch, float lowestRateHz)
    {
        const auto isSynced = [this, syncSwitch]
        {
            const auto* sync = this->*syncSwitch;
            return sync != nullptr && sync->getValue() >= 0.5f;
        };

        return ownFloat (name, 0.5f,
                         [isSynced, lowestRateHz] (float, float normalised, int)
                         { return ParameterTexts::syncRateToText (normalised, isSynced(), lowestRateHz); },
                         [isSynced, lowestRateHz] (const juce::String& text)
                         { return ParameterTexts::syncRateFromText (text, isSynced(), lowestRateHz); });
    };

    const auto percent = ParameterUnit::percent;
    const auto frequency = ParameterUnit::frequency;
    const auto gain = ParameterUnit::gain;
    const auto amount = ParameterUnit::bipolarAmount;

    jitterDeg = ownFloat ("Jitter Deg", 0.5f,
                          [] (float, float normalised, int) { return ParameterTexts::jitterDegreesToText (normalised); },
                          ParameterTexts::jitterDegreesFromText);
    jitterFreq = unitFloat ("Jitter Freq", 0.5f, frequency, 50.0f, 180.0f);
    jitter = toggle ("Jitter", false);
    freqShifterHz = unitFloat ("Freq Shifter Hz", 0.0f, frequency, 1.0f, 10000.0f);
    freqShifterDirection = toggle ("Freq Shifter Direction", false, "DOWN", "UP");
    freqShifter = toggle ("Freq Shifter", false);
    freqShifterLeakage = unitFloat ("Freq Shifter Leakage", 0.0f, percent, 0.0f, 1.0f);
    harmonic2nd = unitFloat ("Harmonic 2nd", 0.0f, percent, 0.0f, 1.0f);
    harmonic2ndBypass = toggle ("Harmonic 2nd Bypass", false);
    harmonic3rd = unitFloat ("Harmonic 3rd", 0.0f, percent, 0.0f, 1.0f);
    harmonic3rdPhase = toggle ("Harmonic 3rd Phase", false, "-", "+");
    harmonic3rdBypass = toggle ("Harmonic 3rd Bypass", false);
    lineSelector = choice ("Line Selector", 0.0f, { "OUT", "A", "B", "C", "D" });
    lineSelectorWidth = unitFloat ("Line Selector Width", 0.5f, percent, 0.0f, 1.0f);
    lineSelectorHpQ = unitFloat ("Line Selector HP Q", 0.5f, percent, 0.0f, 1.0f);
    lineSelectorLpQ = unitFloat ("Line Selector LP Q", 0.5f, percent, 0.0f, 1.0f);
    feedback = unitFloat ("Feedback", 0.0f, percent, 0.0f, 1.0f);
    feedbackLp = unitFloat ("Feedback LP", 0.5f, frequency, 32.0f, 20000.0f);
    outputLimiter = toggle ("Output Limiter", true);
    sequencerEnable = toggle ("Sequencer Enable", false);
    sequencerSync = toggle ("Sequencer Sync", false);
    sequencerRate = syncRate ("Sequencer Rate", &VexaProcessor::sequencerSync, 0.1f);
    sequencerVolume = unitFloat ("Sequencer Volume", 0.5f, percent, 0.0f, 1.0f);
    sequencerLength = choice ("Sequencer Length", 1.0f, { "1", "2", "3", "4", "5", "6", "7", "8" });
    sequencerTrigger = toggle ("Sequencer Trigger", false, "FREE", "SYNC");
    noise = unitFloat ("Noise", 0.0f, percent, 0.0f, 1.0f);
    noiseEnv = toggle ("Noise Env", false);
    input = unitFloat ("Input", 0.5f, gain, 0.0f, 4.0f);
    output = unitFloat ("Output", 0.5f, gain, 0.0f, 4.0f);
    mix = unitFloat ("Mix", 1.0f, percent, 0.0f, 1.0f);
    phaseHit = toggle ("Phase Hit", false);
    ampHit = toggle ("Amp Hit", false);
    dropOut = toggle ("Drop Out", false);
    easterEgg = toggle ("Easter Egg", false);
    tripWave = choice ("Trip Wave", 0.0f, { "SINE", "TRIANGLE", "RAMP UP", "RAMP DOWN", "SQUARE",
                                            "SINE UP", "SINE DOWN", "EXP UP", "EXP DOWN", "S&H" });
    tripPhase = ownFloat ("Trip Phase", 0.0f,
                          [] (float, float normalised, int) { return ParameterTexts::phaseDegreesToText (normalised); },
                          ParameterTexts::phaseDegreesFromText);
    tripSpeed = syncRate ("Trip Speed", &VexaProcessor::tripSync, 0.01f);
    tripJitterFreq = unitFloat ("Trip Jitter Freq", 0.5f, amount, 0.0f, 1.0f);
    tripFreqShifter = unitFloat ("Trip Freq Shifter", 0.5f, amount, 0.0f, 1.0f);
    tripHarmonic2nd = unitFloat ("Trip Harmonic 2nd", 0.5f, amount, 0.0f, 1.0f);
    tripHarmonic3rd = unitFloat ("Trip Harmonic 3rd", 0.5f, amount, 0.0f, 1.0f);
    tripFeedback = unitFloat ("Trip Feedback", 0.5f, amount, 0.0f, 1.0f);
    tripNoise = unitFloat ("Trip Noise", 0.5f, amount, 0.0f, 1.0f);
    tripSync = toggle ("Trip Sync", true);
    tripEnable = toggle ("Trip Enable", false);
    bypass = toggle ("Bypass", true);
    oversampling = choice ("Oversampling", 0.0f, { "OFF", "2X", "4x" }, 2);
}

void VexaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

// The host's own bypass acts as "Bypass" does: the chain fades out over the
// same crossfade, and then the input leaves through the dry delay, as late as
// the latency the host compensates for. Passing the buffer straight through
// would play it that many samples early, and every switch would jump.
void VexaProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void VexaProcessor::processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost)
{
    const juce::ScopedNoDenormals noDenormals;

    // Not prepared yet: leave the host's buffer as it is.
    if (dryBuffer.getNumChannels() < 2 || workBuffer.getNumChannels() < 2)
        return;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();

    for (int ch = juce::jmin (ins, 2); ch < juce::jmin (outs, numChannels); ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto hostBypassChanged = bypassedByHost != hostBypassed;
    hostBypassed = bypassedByHost;

    if (parametersChanged.exchange (false))
        updateParameters();
    else if (hostBypassChanged)
        applyBypassState();

    // The new oversampler was made ready by prepareToPlay: switching re-prepares
    // the chain (settled ramps, cleared states, new latency) without allocating.
    if (oversamplingChanged.exchange (false))
        prepareProcessing();

    // After any re-preparation, so that a state applied together with an
    // "Oversampling" change still fades in.
    consumeStateRequests();

    const auto latency = oversamplerLatency();
    setLatencySamples (latency);
    dryDelay.setLatency (latency);

    if (settleOnNextBlock)
    {
        settleOnNextBlock = false;
        settleForFirstBlock (latency);
    }

    const auto timing = HostTiming::fromPlayHead (getPlayHead());
    syncToHost (timing);

    routeAndProcess (buffer, juce::jmin (ins, numChannels), juce::jmin (outs, numChannels));
}

void VexaProcessor::syncToHost (const HostTiming& timing) noexcept
{
    hostIsPlaying = timing.isPlaying;

    if (tripSync->isOn())
    {
        tripLfo.setRate (timing.tripRateHz (tripSpeed->getValue()));

        if (timing.isPlaying && timing.hasTimeInSeconds)
            tripLfo.syncPhase (timing.timeInSeconds, static_cast<double> (tripPhase->getValue()) * juce::MathConstants<double>::twoPi);
    }

    auto& sequencer = pulseSequencer;

    if (! sequencerSync->isOn())
    {
        // A free-running sequence starts at its first step whenever the transport starts.
        if (! timing.isPlaying)
        {
            sequencer.waitingForStart = true;
        }
        else if (sequencer.waitingForStart)
        {
            sequencer.waitingForStart = false;
            sequencer.currentStep.store (0, std::memory_order_relaxed);
            sequencer.pulsePosition = 0;
            sequencer.sampleCounter = 0.0;
        }

        return;
    }

    const auto bars = static_cast<double> (sequencer.noteLengthInBars (sequencerRate->getValue()));
    const auto stepRate = timing.sequencerStepRate (bars);
    sequencer.samplesPerStep = sequencer.tableRate / static_cast<double> (stepRate);

    if (! timing.isPlaying)
        return;

    const auto length = sequencer.length;

    if (timing.ppqPosition < 0.0)
    {
        // Pre-roll: the first pulse after the downbeat falls on the first step.
        sequencer.currentStep.store (length - 1, std::memory_order_relaxed);
        return;
    }

    // Four quarter notes to a bar, whatever the signature.
    const auto position = timing.ppqPosition * 0.25 / bars;
    const auto wholeSteps = std::floor (position);
    sequencer.sampleCounter = (position - wholeSteps) * sequencer.samplesPerStep;
    const auto step = static_cast<int> (std::fmod (wholeSteps, static_cast<double> (length)));

    if (step != sequencer.currentStep.load (std::memory_order_relaxed))
    {
        // Entering a step from the host's position: the pulse restarts, and the
        // counter is put one step back so the per-sample clock does not also
        // step within this block.
        sequencer.pulsePosition = 0;
        sequencer.sampleCounter -= sequencer.samplesPerStep;
        sequencer.currentStep.store (step, std::memory_order_relaxed);
        sequencer.drawClickCutoff();
    }
}

void VexaProcessor::routeAndProcess (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept
{
    const auto totalSamples = buffer.getNumSamples();
    const auto chunkSize = juce::jmin (currentBlockSize, dryBuffer.getNumSamples(), workBuffer.getNumSamples());

    // A host block longer than prepared goes through in prepared-size pieces, so
    // that neither the work buffers nor the oversampler are overrun.
    for (int start = 0; start < totalSamples; start += chunkSize)
    {
        const auto numSamples = juce::jmin (chunkSize, totalSamples - start);

        if (ins == 2 && outs == 2)
        {
            juce::AudioBuffer<float> stereo (buffer.getArrayOfWritePointers(), 2, start, numSamples);
            processChain (stereo, numSamples);
        }
        else if (ins == 1 && (outs == 1 || outs == 2))
        {
            workBuffer.copyFrom (0, 0, buffer, 0, start, numSamples);
            workBuffer.copyFrom (1, 0, buffer, 0, start, numSamples);
            processChain (workBuffer, numSamples);
            buffer.copyFrom (0, start, workBuffer, 0, 0, numSamples);

            if (outs == 2)
                buffer.copyFrom (1, start, workBuffer, 1, 0, numSamples);
        }
    }
}

juce::AudioProcessorEditor* VexaProcessor::createEditor()
{
    return new VexaEditor (*this);
}

void VexaProcessor::consumeStateRequests() noexcept
{
    if (dspResetRequested.exchange (false))
        releaseResources();

    switch (presetFadeRequest.exchange (noPresetFadeRequest))
    {
        case holdPresetFade:
            presetFade.setCurrentAndTargetValue (0.0f);
            break;

        case startPresetFade:
            presetFade.setCurrentAndTargetValue (0.0f);
            presetFade.setTargetValue (1.0f);
            break;

        default:
            break;
    }
}

void VexaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    state.getStateInformation (destData);
}

void VexaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    state.setStateInformation (data, sizeInBytes);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VexaProcessor();
}
