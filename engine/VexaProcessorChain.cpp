// The effect chain: the dry copy, the oversampled per-sample stages, output gain,
// dry/wet mix, meter and the bypass crossfade.
#include "engine/VexaProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/dsp/VectorMath.h"

namespace
{
// Natural-log spans of the Trip-modulated frequency controls.
const float logJitterLow = std::log (50.0f);
const float logJitterSpan = std::log (180.0f) - std::log (50.0f);
const float logShifterLow = std::log (1.0f);
const float logShifterSpan = std::log (10000.0f) - std::log (1.0f);

constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr float halfPi = 1.5707964f;

inline float clampUnit (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }
inline float clampSymmetric (float x, float limit) noexcept { return juce::jlimit (-limit, limit, x); }

// Trip modulation of one control: its base value moved by the LFO (0..1) times
// the signed amount (-100..100), held to 0..1.
inline float modulate (float base, float amount, float lfo) noexcept
{
    return clampUnit (base + amount / 100.0f * lfo);
}

// A parameter ramp as the per-sample loop reads it. A ramp that has settled,
// with no new target waiting at the start of the block, gives its target for
// the whole block without touching the word it shares with other threads; a
// target published during the block is taken up at the next one.
class BlockRamp
{
public:
    explicit BlockRamp (RampedValue& rampToRead) noexcept : ramp (rampToRead)
    {
        ramp.applyPendingTarget();
        moving = ramp.isSmoothing();
        settled = ramp.target;
    }

    float next() noexcept { return moving ? ramp.getNextValue() : settled; }

    bool restsAt (float value) const noexcept { return ! moving && settled == value; }

private:
    RampedValue& ramp;
    bool moving;
    float settled;
};

using Lanes = BiquadLanes::Lanes;

// The harmonic paths' inputs, one lane each: 2nd left, 2nd right, 3rd left, 3rd right.
inline Lanes harmonicInputs (float left, float right, float thirdPolarity) noexcept
{
    alignas (16) const float v[4] = { 2.818383f * left, 2.818383f * right,
                                      left * 2.8117065f * 1.25f * thirdPolarity,
                                      right * 2.8117065f * 1.25f * thirdPolarity };
    return Lanes::fromRawArray (v);
}

// The diode's temperature for a value of the drift LFO: 25 to 65 degrees.
inline double driftTemperature (float lfo) noexcept
{
    return (0.5 * static_cast<double> (lfo) + 0.5) * 40.0 + 25.0;
}

// The harmonic paths' curves, for one float or four: the 2nd's arctangent and
// the 3rd's blend of erf and tanh.
template <typename T>
inline T secondHarmonicCurve (T x) noexcept
{
    return (2.0f / halfPi) * VectorMath::atan (0.5f * halfPi * x);
}

template <typename T>
inline T thirdHarmonicCurve (T z) noexcept
{
    const auto e = VectorMath::erf (z);
    return e + 0.3287f * (VectorMath::tanh (z) - e);
}

// Two channels in the first two lanes of a vector.
inline VectorMath::Float4 stereoLanes (float left, float right) noexcept
{
    return VectorMath::Float4 { left, right, 0.0f, 0.0f };
}

// A curve over a whole array, four samples at a time in the lanes of a vector;
// the curve takes one float or four.
template <typename Curve>
inline void applyCurve (float* samples, int numSamples, Curve curve) noexcept
{
    auto i = 0;

    for (; i + 4 <= numSamples; i += 4)
    {
        VectorMath::Float4 v;
        std::memcpy (&v, samples + i, sizeof (v));
        v = curve (v);
        std::memcpy (samples + i, &v, sizeof (v));
    }

    for (; i < numSamples; ++i)
        samples[i] = curve (samples[i]);
}

// The harmonic lanes after their curves (the 2nd's through the diode too):
// the output shelves, gains and weights, each channel's two paths summed and
// held within +-2, then added to that channel. The per-sample loops work on a
// copy of the shelves held apart from the processor, which the compiler can
// keep in registers: stores to the sample arrays might otherwise alias them.
struct HarmonicOutput
{
    BiquadLanes shelvesA, shelvesB;
    Lanes gains;

    void addTo (float (&curved)[BiquadLanes::numLanes], float weight2, float weight3, float& left, float& right) noexcept
    {
        const auto weighted = shelvesB.process (shelvesA.process (Lanes::fromRawArray (curved)))
                              * gains * BiquadLanes::pairs (weight2, weight3);
        weighted.copyToRawArray (curved);

        left += clampSymmetric (curved[0] + curved[2], 2.0f);
        right += clampSymmetric (curved[1] + curved[3], 2.0f);
    }
};

inline void wrapPhase (double& phase) noexcept
{
    // One subtraction serves every increment the controls can produce (below
    // 2 pi per sample); fmod catches anything larger without looping.
    if (phase >= twoPi)
        phase -= twoPi;

    if (! (phase < twoPi && phase >= 0.0))
        phase = std::isfinite (phase) ? std::fmod (std::abs (phase), twoPi) : 0.0;
}

// What the host hands in, held within +-inputBound, with anything non-finite
// replaced by silence. Finite samples far beyond any signal (a float file can
// hold 3e38) would overflow the oversampler's filter states to infinity,
// which then turns them NaN for good; one NaN or infinity would poison the
// feedback path and the filters the same way.
//
// The bound is +96 dBFS: hot mixes pass 0 dBFS by far, but no real signal
// comes near it, and from it no filter of the chain comes anywhere near the
// float range (the stages clamp what reaches them to +-12 anyway; only the dry
// path and the oversampler see the bounded input itself). A sample at the
// bound is what a loud transient gives: the oversampler rings with it for
// less than a block.
//
// Written without branches, so that the loop becomes vector code: the clamp
// leaves a NaN as it is, and the comparison, false for NaN and infinity,
// makes both 0.
constexpr float inputBound = 65536.0f;

inline void sanitise (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto bounded = std::min (std::max (x, -inputBound), inputBound);
        samples[i] = std::abs (x) <= std::numeric_limits<float>::max() ? bounded : 0.0f;
    }
}
} // namespace

void VexaProcessor::passDelayedDry (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // Fully bypassed: the input still runs through the dry delay, so the output
    // stays as late as the latency the host compensates for, and leaving bypass
    // crossfades from the very signal that is sounding.
    for (int ch = 0; ch < 2; ++ch)
    {
        sanitise (buffer.getWritePointer (ch), numSamples);
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);
    }

    dryDelay.process (dryBuffer.getWritePointer (0), dryBuffer.getWritePointer (1), numSamples);

    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, dryBuffer, ch, 0, numSamples);
}

void VexaProcessor::processChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (numSamples < 1)
        return;

    if (testSeam.engaged)
        testSeam.applyToInput (buffer, numSamples);

    runChain (buffer, numSamples);

    if (testSeam.engaged)
        testSeam.applyToOutput (buffer, numSamples);
}

void VexaProcessor::runChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    if (fullyBypassed)
    {
        passDelayedDry (buffer, numSamples);
        return;
    }

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    sanitise (left, numSamples);
    sanitise (right, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, numSamples);

    auto* dryLeft = dryBuffer.getWritePointer (0);
    auto* dryRight = dryBuffer.getWritePointer (1);
    dryDelay.process (dryLeft, dryRight, numSamples);

    presetFade.applyToStereo (left, right, numSamples);

    auto& oversampler = *oversamplers[oversamplingIndex.load (std::memory_order_relaxed)];
    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> hostBlock (channels, 2, static_cast<size_t> (numSamples));
    auto processingBlock = oversampler.processSamplesUp (hostBlock);

    processStages (processingBlock.getChannelPointer (0), processingBlock.getChannelPointer (1),
                   static_cast<int> (processingBlock.getNumSamples()));

    oversampler.processSamplesDown (hostBlock);

    output->applyGainRamp (left, right, numSamples);

    auto& mixRamp = mix->ramp;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto m = mixRamp.getNextValue();
        left[i] = dryLeft[i] + (left[i] - dryLeft[i]) * m;
        right[i] = dryRight[i] + (right[i] - dryRight[i]) * m;
    }

    meterFollower.processBlock (numSamples, channels);

    applyBypassCrossfade (buffer, dryBuffer, numSamples);
}

void VexaProcessor::processStages (float* left, float* right, int numSamples) noexcept
{
    // Switches and choices are read once for the block.
    const auto jitterOn = jitter->isOn();
    const auto shifterOn = freqShifter->isOn();
    const auto shiftUp = freqShifterDirection->isOn();
    const auto tripOn = tripEnable->isOn();
    const auto limiterOn = outputLimiter->isOn();
    const auto noiseEnvOn = noiseEnv->isOn();
    const auto lineSelectorOn = lineSelector->getIndex() > 0;
    const auto drift = diodeTemperatureDrift.load (std::memory_order_relaxed);
    // The noise trim follows the control, not the oversampler: "4x" runs at 2x
    // but keeps the level of OFF.
    const auto noiseTrim = oversampling->getIndex() == 1 ? 1.412538f : 1.0f;
    const auto clicksRun = ! (sequencerTrigger->isOn() && ! hostIsPlaying);

    const auto jitterFreqBase = jitterFreq->getValue();
    const auto shifterHzBase = freqShifterHz->getValue();

    const auto base = phaseIncrementBase.load (std::memory_order_relaxed);
    auto shiftIncrement = shifterIncrement.load (std::memory_order_relaxed);

    BlockRamp feedbackRamp (feedback->ramp);
    BlockRamp inputRamp (input->ramp);
    BlockRamp volumeRamp (sequencerVolume->ramp);
    BlockRamp phaseHitRamp (phaseHit->ramp);
    BlockRamp ampHitRamp (ampHit->ramp);
    BlockRamp dropOutRamp (dropOut->ramp);
    BlockRamp easterEggRamp (easterEgg->ramp);
    BlockRamp noiseRamp (noise->ramp);
    BlockRamp leakageRamp (freqShifterLeakage->ramp);
    BlockRamp harmonic3PhaseRamp (harmonic3rdPhase->ramp);
    BlockRamp harmonic2Ramp (harmonic2nd->ramp);
    BlockRamp harmonic3Ramp (harmonic3rd->ramp);
    BlockRamp harmonic2OnRamp (harmonic2ndBypass->ramp);
    BlockRamp harmonic3OnRamp (harmonic3rdBypass->ramp);
    BlockRamp tripNoiseRamp (tripNoise->ramp);
    BlockRamp tripJitterRamp (tripJitterFreq->ramp);
    BlockRamp tripShifterRamp (tripFreqShifter->ramp);
    BlockRamp tripHarmonic2Ramp (tripHarmonic2nd->ramp);
    BlockRamp tripHarmonic3Ramp (tripHarmonic3rd->ramp);
    BlockRamp tripFeedbackRamp (tripFeedback->ramp);

    // While no feedback runs (its amount rests at 0, its filter and memory are
    // silent) nothing the loop computes comes back into it: the block then goes
    // through the stages one after the other, with the nonlinear curves worked
    // out on whole arrays. With feedback each sample has to go round the whole
    // loop before the next one can start.
    const auto feedbackSilent = feedbackRamp.restsAt (0.0f) && (! tripOn || tripFeedbackRamp.restsAt (0.0f))
                                && feedbackMemory[0] == 0.0f && feedbackMemory[1] == 0.0f
                                && feedbackLowPass.s1[0] == 0.0 && feedbackLowPass.s1[1] == 0.0
                                && feedbackLowPass.s2[0] == 0.0 && feedbackLowPass.s2[1] == 0.0;
    const auto stageByStage = feedbackSilent && numSamples <= stageScratch.getNumSamples();

    float shownJitter = modulatedJitterFreq.load (std::memory_order_relaxed);
    float shownShifter = modulatedShifterHz.load (std::memory_order_relaxed);
    float shownHarmonic2 = modulatedHarmonic2nd.load (std::memory_order_relaxed);
    float shownHarmonic3 = modulatedHarmonic3rd.load (std::memory_order_relaxed);
    float shownFeedback = modulatedFeedback.load (std::memory_order_relaxed);
    float shownNoise = modulatedNoise.load (std::memory_order_relaxed);

    // From the input gain to the frequency shifter; a running shifter leaves
    // its output before the tanh, which the caller applies.
    const auto inputStages = [&] (float (&x)[2], float trip) noexcept
    {
        const auto inputGain = inputRamp.next();
        x[0] *= inputGain;
        x[1] *= inputGain;

        if (clicksRun)
        {
            const auto volume = volumeRamp.next();
            const auto click = pulseSequencer.processSample() * volume * volume;
            x[0] += click;
            x[1] += click;
        }

        const auto phaseFlip = 1.0f - 2.0f * phaseHitRamp.next();
        const auto ampBoost = 1.0f + 1.5f * ampHitRamp.next();
        const auto dropCut = 1.0f - 1.5f * dropOutRamp.next();
        const auto egg = easterEggLfo.getNextSample();
        const auto eggGain = 1.0f - easterEggRamp.next() * egg;

        for (auto& sample : x)
        {
            sample *= phaseFlip;
            sample *= ampBoost;
            sample *= dropCut;
            sample *= eggGain;
        }

        // Noise: a two-word xor/add generator, cubed amount.
        {
            auto level = noiseRamp.next();

            if (tripOn)
            {
                level = modulate (level, tripNoiseRamp.next(), trip);
                shownNoise = level;
            }

            const auto previous = noiseState[1];
            noiseState[0] ^= noiseState[1];
            noiseState[1] = noiseState[0] + noiseState[1];
            auto n = static_cast<float> (static_cast<std::int32_t> (previous)) * noiseScale * (level * level * level);

            if (noiseEnvOn)
                n *= noiseFollower.processSample (2.0f * (x[0] + x[1]));

            n *= noiseTrim;
            x[0] += n;
            x[1] += n;
        }

        if (jitterOn)
        {
            if (tripOn)
            {
                shownJitter = modulate (jitterFreqBase, tripJitterRamp.next(), trip);
                jitterIncrement = static_cast<double> (std::exp (logJitterLow + shownJitter * logJitterSpan)) * base;
            }

            const auto theta = static_cast<double> (VectorMath::sinCos (jitterPhase).sin) * jitterDepth;
            const auto [s, c] = VectorMath::sinCos (theta);
            jitterPhase += jitterIncrement;

            float lagging[2], leading[2];
            jitterHilbert.process (x[0], x[1], lagging, leading);

            for (int ch = 0; ch < 2; ++ch)
                x[ch] = c * leading[ch] + s * lagging[ch];

            wrapPhase (jitterPhase);
        }

        if (shifterOn)
        {
            if (tripOn)
            {
                shownShifter = modulate (shifterHzBase, tripShifterRamp.next(), trip);
                shiftIncrement = static_cast<double> (std::exp (logShifterLow + shownShifter * logShifterSpan)) * base;
            }

            const auto leakage = leakageRamp.next();
            const auto k = 0.9f * leakage * leakage;
            const auto [s, c] = VectorMath::sinCos (shifterPhase);
            shifterPhase += shiftIncrement;

            const float leak[2] = { x[0] * k, x[1] * k };
            float lagging[2], leading[2];
            shifterHilbert.process (x[0], x[1], lagging, leading);

            for (int ch = 0; ch < 2; ++ch)
            {
                const auto shifted = shiftUp ? s * leading[ch] + c * lagging[ch]
                                             : c * leading[ch] + s * lagging[ch];
                x[ch] = shifted + leak[ch];
            }

            wrapPhase (shifterPhase);
        }
    };

    // The harmonic paths' weights and the polarity of the 3rd, which advance
    // every sample.
    struct HarmonicControls
    {
        float weight2, weight3, thirdPolarity;
    };

    const auto harmonicControls = [&] (float trip) noexcept
    {
        auto level2 = harmonic2Ramp.next();
        auto level3 = harmonic3Ramp.next();

        if (tripOn)
        {
            level2 = modulate (level2, tripHarmonic2Ramp.next(), trip);
            level3 = modulate (level3, tripHarmonic3Ramp.next(), trip);
            shownHarmonic2 = level2;
            shownHarmonic3 = level3;
        }

        return HarmonicControls { harmonic2OnRamp.next() * level2,
                                  harmonic3OnRamp.next() * level3 * (0.9f * 2.0f),
                                  2.0f * harmonic3PhaseRamp.next() - 1.0f };
    };

    if (stageByStage)
    {
        auto* weights2 = stageScratch.getWritePointer (weight2Lane);
        auto* weights3 = stageScratch.getWritePointer (weight3Lane);
        auto* polarities = stageScratch.getWritePointer (polarityLane);
        auto* driftValues = stageScratch.getWritePointer (driftLane);

        for (int i = 0; i < numSamples; ++i)
        {
            // Trip LFO, 0..1, drawn on every sample so its phase runs on.
            const auto trip = 0.5f * tripLfo.getNextSample() + 0.5f;
            float x[2] = { clampSymmetric (left[i], 12.0f), clampSymmetric (right[i], 12.0f) };

            inputStages (x, trip);
            left[i] = x[0];
            right[i] = x[1];

            const auto controls = harmonicControls (trip);
            weights2[i] = controls.weight2;
            weights3[i] = controls.weight3;
            polarities[i] = controls.thirdPolarity;

            if (drift)
                driftValues[i] = driftLfo.getNextSample();
        }

        if (shifterOn)
        {
            for (auto* channel : { left, right })
                applyCurve (channel, numSamples, [] (auto v) noexcept { return VectorMath::tanh (v); });
        }

        processHarmonicsStageByStage (left, right, numSamples, drift);

        if (lineSelectorOn)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = selectorLowPass.processSample (selectorHighPass.processSample (left[i], 0), 0);
                right[i] = selectorLowPass.processSample (selectorHighPass.processSample (right[i], 1), 1);
            }
        }

        // The feedback amount is 0 for the whole block (with Trip on, both of its
        // ramps rest at 0): its filter hears silence and the memory stays 0.
        feedbackLowPass.skipSilentSamples (numSamples);

        if (tripOn)
            shownFeedback = 0.0f;
    }
    else
    {
        HarmonicOutput harmonicOutput { harmonicPostShelvesA, harmonicPostShelvesB, harmonicGains };

        for (int i = 0; i < numSamples; ++i)
        {
            float x[2] = { left[i], right[i] };

            const auto trip = 0.5f * tripLfo.getNextSample() + 0.5f;

            const auto feedbackLevel = feedbackRamp.next();
            auto feedbackAmount = feedbackLevel * feedbackLevel * feedbackLevel * 0.9f;

            // Feedback return, soft-limited on its way back in.
            if (feedbackMemory[0] != 0.0f || feedbackMemory[1] != 0.0f)
            {
                const auto returned = VectorMath::erf (stereoLanes (feedbackMemory[0], feedbackMemory[1]));

                for (int ch = 0; ch < 2; ++ch)
                {
                    feedbackMemory[ch] = returned[ch];
                    x[ch] = clampSymmetric (x[ch] + feedbackMemory[ch], 12.0f);
                }
            }
            else
            {
                x[0] = clampSymmetric (x[0], 12.0f);
                x[1] = clampSymmetric (x[1], 12.0f);
            }

            inputStages (x, trip);

            if (shifterOn)
            {
                const auto bent = VectorMath::tanh (stereoLanes (x[0], x[1]));
                x[0] = bent[0];
                x[1] = bent[1];
            }

            // Both harmonic paths run on every sample whatever their weight, so
            // their filters and the diode never hold a stale state that would
            // click when a path comes back.
            const auto controls = harmonicControls (trip);

            if (drift)
            {
                const auto driftValue = driftLfo.getNextSample();

                if (i % driftInterval == 0)
                    diode.setTemperature (driftTemperature (driftValue));
            }

            {
                // Lanes: 2nd left, 2nd right, 3rd left, 3rd right. Each curve is
                // worked out on all four lanes at once, and each path keeps its own.
                const VectorMath::Float4 z = harmonicPreShelves.process (harmonicInputs (x[0], x[1], controls.thirdPolarity)).value;
                const auto bent = secondHarmonicCurve (z);
                const auto blended = thirdHarmonicCurve (z);

                alignas (16) float v[4] = { diode.processSample (0, bent[0]), diode.processSample (1, bent[1]), blended[2], blended[3] };
                harmonicOutput.addTo (v, controls.weight2, controls.weight3, x[0], x[1]);
            }

            if (lineSelectorOn)
            {
                for (int ch = 0; ch < 2; ++ch)
                    x[ch] = selectorLowPass.processSample (selectorHighPass.processSample (x[ch], ch), ch);
            }

            if (tripOn)
            {
                // The feedback control is drawn a second time here, so its ramp runs
                // twice as fast while Trip is on.
                shownFeedback = modulate (feedbackRamp.next(), tripFeedbackRamp.next(), trip);
                feedbackAmount = shownFeedback * shownFeedback * shownFeedback * 0.9f;
            }

            for (int ch = 0; ch < 2; ++ch)
                feedbackMemory[ch] = feedbackLowPass.processSample (feedbackAmount * x[ch], ch);

            left[i] = x[0];
            right[i] = x[1];
        }

        harmonicPostShelvesA = harmonicOutput.shelvesA;
        harmonicPostShelvesB = harmonicOutput.shelvesB;
    }

    // The limiter sits after the feedback tap, outside the loop.
    for (auto* channel : { left, right })
    {
        if (limiterOn)
            applyCurve (channel, numSamples, [] (auto v) noexcept { return VectorMath::tanh (1.125f * v); });

        for (int i = 0; i < numSamples; ++i)
            channel[i] = clampSymmetric (channel[i], 2.0f);
    }

    if (tripOn)
    {
        shifterIncrement.store (shiftIncrement, std::memory_order_relaxed);
        modulatedJitterFreq.store (shownJitter, std::memory_order_relaxed);
        modulatedShifterHz.store (shownShifter, std::memory_order_relaxed);
        modulatedHarmonic2nd.store (shownHarmonic2, std::memory_order_relaxed);
        modulatedHarmonic3rd.store (shownHarmonic3, std::memory_order_relaxed);
        modulatedFeedback.store (shownFeedback, std::memory_order_relaxed);
        modulatedNoise.store (shownNoise, std::memory_order_relaxed);
    }
}

void VexaProcessor::processHarmonicsStageByStage (float* left, float* right, int numSamples, bool drift) noexcept
{
    float* lanes[4] = { stageScratch.getWritePointer (0), stageScratch.getWritePointer (1),
                        stageScratch.getWritePointer (2), stageScratch.getWritePointer (3) };
    const auto* weights2 = stageScratch.getReadPointer (weight2Lane);
    const auto* weights3 = stageScratch.getReadPointer (weight3Lane);
    const auto* polarities = stageScratch.getReadPointer (polarityLane);
    const auto* driftValues = stageScratch.getReadPointer (driftLane);

    // The input shelves, the four paths side by side.
    auto preShelves = harmonicPreShelves;

    for (int i = 0; i < numSamples; ++i)
    {
        alignas (16) float v[4];
        preShelves.process (harmonicInputs (left[i], right[i], polarities[i])).copyToRawArray (v);

        for (int lane = 0; lane < 4; ++lane)
            lanes[lane][i] = v[lane];
    }

    harmonicPreShelves = preShelves;

    // The curves, over whole arrays.
    for (int lane = 0; lane < 2; ++lane)
        applyCurve (lanes[lane], numSamples, [] (auto v) noexcept { return secondHarmonicCurve (v); });

    for (int lane = 2; lane < 4; ++lane)
        applyCurve (lanes[lane], numSamples, [] (auto v) noexcept { return thirdHarmonicCurve (v); });

    // The diode, then the output shelves. A drifting temperature moves the
    // diode's coefficients every few samples rather than on every one: the
    // drift is so slow (a cycle of 150 s) that within those samples it moves
    // less than a thousandth of a degree.
    auto stage = diode;
    HarmonicOutput harmonicOutput { harmonicPostShelvesA, harmonicPostShelvesB, harmonicGains };

    for (int i = 0; i < numSamples; ++i)
    {
        if (drift && i % driftInterval == 0)
            stage.setTemperature (driftTemperature (driftValues[i]));

        alignas (16) float v[4] = { stage.processSample (0, lanes[0][i]), stage.processSample (1, lanes[1][i]),
                                    lanes[2][i], lanes[3][i] };
        harmonicOutput.addTo (v, weights2[i], weights3[i], left[i], right[i]);
    }

    diode = stage;
    harmonicPostShelvesA = harmonicOutput.shelvesA;
    harmonicPostShelvesB = harmonicOutput.shelvesB;
}
