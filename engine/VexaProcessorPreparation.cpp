// Preparation of the effect chain and the coefficients derived from parameters.
#include "engine/VexaProcessor.h"

#include <algorithm>
#include <cmath>

#include "engine/LineSelectorTable.h"

namespace
{
// Exponents of the fixed harmonic-path shelves and gains.
const float harmonic2PreShelfGain = std::pow (10.0f, 0.22811998149007567f);
const float harmonic2PostShelfGain = std::pow (10.0f, 0.07439998492598536f);
const float harmonic3PreShelfGain = std::pow (10.0f, 0.24671998107433324f);
const float harmonic3PostShelfGain = std::pow (10.0f, 0.07607998488843443f);

constexpr double twoPi = juce::MathConstants<double>::twoPi;

void settleTripOutputFilter (SmoothedLfo& lfo, int waveIndex) noexcept
{
    // Sample-and-hold steps must stay steps; every other shape is smoothed.
    lfo.smoothOutput = waveIndex != LfoShape::sampleAndHold;
    lfo.updateOutputFilter();
}
} // namespace

void VexaProcessor::initialiseChain()
{
    tripLfo.setWave (1);
    driftLfo.setWave (0);
    selectorHighPass.mode = StateVariableFilter::highPass;
    selectorLowPass.mode = StateVariableFilter::lowPass;
}

void VexaProcessor::prepareWorkBuffers (int numSamples)
{
    workBuffer.setSize (2, numSamples, false, false, true);
    dryBuffer.setSize (2, numSamples, false, false, true);
    stageScratch.setSize (numStageScratchChannels, maxOversamplingFactor * numSamples, false, false, true);
}

void VexaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
    currentBlockSize = maximumExpectedSamplesPerBlock >= 1 ? maximumExpectedSamplesPerBlock : 256;

    prepareWorkBuffers (currentBlockSize);

    // The host prepares while no block runs: pending state requests are dropped,
    // as preparation clears the states and settles the fade itself.
    presetFadeRequest.store (noPresetFadeRequest);
    dspResetRequested.store (false);

    // Every oversampler a later "Oversampling" change can select is made ready
    // here, off the audio thread, so that the re-preparation that change causes
    // at the start of a block finds nothing left to allocate.
    for (auto* oversampler : oversamplers)
        oversampler->initProcessing (static_cast<size_t> (currentBlockSize));

    prepareProcessing();
    settleOnNextBlock = true;
}

int VexaProcessor::oversamplerLatency() const noexcept
{
    // Ties go to even, as the default rounding mode does.
    return static_cast<int> (std::lrint (oversamplers[oversamplingIndex.load()]->getLatencyInSamples()));
}

void VexaProcessor::prepareProcessing() noexcept
{
    const auto sr = currentSampleRate;

    // "4x" runs the same 2x oversampler as "2X".
    const auto index = juce::jlimit (0, 1, juce::roundToInt (oversampling->getIndex()));
    oversamplingIndex.store (index);
    oversamplingFactor = 1 << index;
    const auto fs = sr * oversamplingFactor;

    oversamplers[index]->reset();
    const auto latency = oversamplerLatency();
    setLatencySamples (latency);
    dryDelay.setLatency (latency);

    for (auto* parameter : getParameters())
    {
        if (auto* floatParameter = dynamic_cast<vorel::VorelParameterFloat*> (parameter))
            floatParameter->ramp.reset (fs, 0.01);
        else if (auto* boolParameter = dynamic_cast<vorel::VorelParameterBool*> (parameter))
            boolParameter->ramp.reset (fs, 0.01);
    }

    phaseHit->ramp.reset (sr, 0.001);

    presetFade.reset (sr, 0.666);
    presetFade.setCurrentAndTargetValue (1.0f);

    crossfade.prepare (sr, 20.0);

    noiseFollower.setup (static_cast<int> (fs), 50.0, 1000.0, 1.0);
    feedbackLowPass.prepare (fs, static_cast<double> (0.01f));

    shifterHilbert.build();
    jitterHilbert.build();

    diode.prepare (fs);
    diode.type = 3;
    diode.temperature = 65.0;
    diode.resistance = 10000.0;
    diode.capacitance = 8.337940568643786e-10;
    diode.dirty = true;

    // Hosts may prepare at rates where a shelf's corner lies above Nyquist (a
    // validator runs at 1234.5678 Hz); there it moves just below, where the
    // design still gives a stable filter.
    const auto setShelves = [fs] (BiquadLanes& shelves, double cutoff, float gain2nd, float gain3rd)
    {
        const auto corner = std::min (cutoff, 0.45 * fs);

        for (int lane = 0; lane < BiquadLanes::numLanes; ++lane)
            shelves.setCoefficients (lane, juce::IIRCoefficients::makeHighShelf (fs, corner, 1.0 / std::sqrt (2.0),
                                                                              lane < 2 ? gain2nd : gain3rd));
    };

    setShelves (harmonicPreShelves, 700.0, harmonic2PreShelfGain, harmonic3PreShelfGain);
    setShelves (harmonicPostShelvesA, 500.0, harmonic2PostShelfGain, harmonic3PostShelfGain);
    setShelves (harmonicPostShelvesB, 700.0, 1.0f / harmonic2PreShelfGain, 1.0f / harmonic3PreShelfGain);
    harmonicGains = BiquadLanes::pairs (std::pow (10.0f, -0.03719999246299268f), std::pow (10.0f, -0.03803999244421721f));

    driftLfo.prepare (fs);
    driftLfo.setRate (0.00666);
    easterEggLfo.prepare (fs);
    easterEggLfo.setRate (42.0);
    tripLfo.prepare (fs);
    settleTripOutputFilter (tripLfo, tripWave->getIndex());

    meterFollower.setup (static_cast<int> (fs), 66.0, 1550.0, 1.0);

    feedbackMemory[0] = feedbackMemory[1] = 0.0f;
    noiseScale = plainNoiseScale * testSeam.noiseScaleFactor;
    testSeam.samplesSincePreparation = 0;

    selectorHighPass.prepare (fs);
    selectorLowPass.prepare (fs);

    pulseSequencer.preparePulseTable (fs);

    updateParameters();
    clearChainStates();

    parametersChanged.exchange (false);
    oversamplingChanged.exchange (false);
}

void VexaProcessor::settleForFirstBlock (int latency) noexcept
{
    settleBypass();
    dryDelay.settle (latency);
}

void VexaProcessor::updateParameters()
{
    const auto fs = currentSampleRate * oversamplingFactor;
    const auto base = twoPi / fs;

    phaseIncrementBase.store (base);
    jitterIncrement = static_cast<double> (jitterFreq->get()) * base;
    jitterDepth = static_cast<double> (jitterDeg->getValue()) * 72.0 / 180.0 * juce::MathConstants<double>::pi;
    shifterIncrement.store (static_cast<double> (freqShifterHz->get()) * base);

    // "Line Selector": the band edges from the table, the Q controls scaled so
    // that the narrower lines may resonate more.
    const auto line = lineSelector->getIndex();
    const auto cutoffs = LineSelectorTable::cutoffsFor (line, lineSelectorWidth->getValue());
    selectorHighPass.setCutoff (cutoffs.highPassHz);
    selectorLowPass.setCutoff (cutoffs.lowPassHz);

    const auto qScale = 0.65 + 0.35 * static_cast<double> (lineSelector->getValue());
    selectorHighPass.setResonance (static_cast<float> (qScale * static_cast<double> (lineSelectorHpQ->getValue())));
    selectorLowPass.setResonance (static_cast<float> (qScale * static_cast<double> (lineSelectorLpQ->getValue())));

    auto feedbackCutoff = static_cast<double> (feedbackLp->get()) * testSeam.feedbackCutoffFactor;
    feedbackCutoff = feedbackCutoff < 1.0 ? 1.0 : juce::jmin (feedbackLowPass.maxCutoff, feedbackCutoff);
    feedbackLowPass.setCutoff (feedbackCutoff);

    if (! diodeTemperatureDrift.load())
    {
        diode.temperature = 65.0;
        diode.dirty = true;
    }

    auto& sequencer = pulseSequencer;
    const auto sequencerSynced = sequencerSync->isOn();

    if (! sequencerSynced)
    {
        const auto v = sequencerRate->getValue();
        const auto rate = juce::jmax (0.1f, std::exp (std::log (0.1f) + v * (std::log (50.0f) - std::log (0.1f))));
        sequencer.freeRate = rate;
        sequencer.samplesPerStep = sequencer.tableRate / static_cast<double> (rate);
    }

    sequencer.synced = sequencerSynced;
    sequencer.length = juce::jlimit (1, PulseSequencer::maxSteps, sequencerLength->getIndex() + 1);
    sequencer.enabled = sequencerEnable->isOn();

    if (! tripSync->isOn())
    {
        const auto v = tripSpeed->getValue();
        const auto rate = juce::jmax (0.01f, std::exp (std::log (0.01f) + v * (std::log (50.0f) - std::log (0.01f))));
        tripLfo.setRate (static_cast<double> (rate));
    }

    const auto wave = tripWave->getIndex();
    tripLfo.setWave (wave);
    settleTripOutputFilter (tripLfo, wave);

    applyBypassState();
}

void VexaProcessor::applyBypassState()
{
    // "Bypass" on means processing; the host's own bypass overrides it.
    setBypassed (! bypass->isOn() || hostBypassed);
}

void VexaProcessor::reset()
{
    clearChainStates();
    settleOnNextBlock = true;
}

void VexaProcessor::clearChainStates() noexcept
{
    feedbackMemory[0] = feedbackMemory[1] = 0.0f;
    shifterHilbert.reset();
    jitterHilbert.reset();
    jitterPhase = 0.0;
    feedbackLowPass.reset();
    selectorHighPass.reset();
    selectorLowPass.reset();
    shifterPhase = 0.0;
}

void VexaProcessor::releaseResources()
{
    feedbackLowPass.reset();
    diode.reset();

    for (auto* shelves : { &harmonicPreShelves, &harmonicPostShelvesA, &harmonicPostShelvesB })
        shelves->reset();

    clearChainStates();
}
