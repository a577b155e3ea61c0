// Cost of the effect chain at 48 kHz in blocks of 512 samples, one line per
// configuration: the real-time factor (seconds of audio per second of work) and
// the time per stereo sample.
#include <chrono>
#include <functional>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "engine/VexaProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (VexaProcessor& processor, const juce::String& name, float normalised)
{
    for (auto* parameter : processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getName (100) == name)
        {
            ranged->setValue (normalised);
            return;
        }
    }

    throw std::runtime_error (("no parameter " + name).toStdString());
}

void everyStageOn (VexaProcessor& p)
{
    for (const auto* name : { "Jitter", "Freq Shifter", "Harmonic 2nd Bypass", "Harmonic 3rd Bypass",
                              "Noise Env", "Sequencer Enable", "Trip Enable", "Output Limiter" })
        setParameter (p, name, 1.0f);

    setParameter (p, "Freq Shifter Hz", 0.4f);
    setParameter (p, "Freq Shifter Leakage", 0.5f);
    setParameter (p, "Harmonic 2nd", 0.6f);
    setParameter (p, "Harmonic 3rd", 0.6f);
    setParameter (p, "Line Selector", 0.5f);
    setParameter (p, "Feedback", 0.5f);
    setParameter (p, "Noise", 0.3f);
    setParameter (p, "Trip Sync", 0.0f);

    for (const auto* name : { "Trip Jitter Freq", "Trip Freq Shifter", "Trip Harmonic 2nd",
                              "Trip Harmonic 3rd", "Trip Feedback", "Trip Noise" })
        setParameter (p, name, 0.75f);

    for (auto& step : p.pulseSequencer.sequencerSteps)
        step = 1;
}

void fillInput (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (42);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.3f * std::sin (0.05f * static_cast<float> (i)) + 0.05f * (random.nextFloat() - 0.5f));
}

using Clock = std::chrono::steady_clock;

void reportRates (benchmark::State& state, Clock::time_point start)
{
    const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();
    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["realtime_factor"] = samples / sampleRate / seconds;
    state.counters["ns_per_stereo_sample"] = seconds * 1.0e9 / samples;
}

void runProcessor (benchmark::State& state, const std::function<void (VexaProcessor&)>& configure)
{
    VexaProcessor processor;
    configure (processor);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillInput (input);
    juce::MidiBuffer midi;
    const auto start = Clock::now();

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRates (state, start);
}

void runOversamplerAlone (benchmark::State& state)
{
    VexaProcessor processor;
    auto& oversampler = *processor.oversamplers[1];
    oversampler.initProcessing (blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    fillInput (input);
    const auto start = Clock::now();

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        juce::dsp::AudioBlock<float> block (buffer);
        auto up = oversampler.processSamplesUp (block);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRates (state, start);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    benchmark::RegisterBenchmark ("defaults", [] (benchmark::State& s) { runProcessor (s, [] (VexaProcessor&) {}); });
    benchmark::RegisterBenchmark ("every_stage_OFF", [] (benchmark::State& s) { runProcessor (s, everyStageOn); });
    benchmark::RegisterBenchmark ("every_stage_2X", [] (benchmark::State& s)
    {
        runProcessor (s, [] (VexaProcessor& p)
        {
            everyStageOn (p);
            setParameter (p, "Oversampling", 0.5f);
        });
    });
    benchmark::RegisterBenchmark ("oversampler_2X_alone", runOversamplerAlone);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
