#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestHelpers.h"

namespace
{
juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& instance, const char* name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == name)
            return *parameter;

    throw std::runtime_error (name);
}
} // namespace

// Loads the built module through JUCE's VST3 hosting, the path a real host takes.
class Vst3Hosting : public testing::Test
{
protected:
    void SetUp() override
    {
        formats.addFormat (new juce::VST3PluginFormat());

        const auto bundle = testing_helpers::builtVst3Bundle();
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

        formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());
        ASSERT_EQ (found.size(), 1);

        juce::String error;
        instance = formats.createPluginInstance (*found[0], 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

TEST_F (Vst3Hosting, DescribesTheProduct)
{
    const auto& description = *found[0];
    EXPECT_EQ (description.name, "Vexa");
    EXPECT_EQ (description.manufacturerName, "Quillmoor");
    EXPECT_EQ (description.version, "1.1.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (instance->getName(), "Vexa");
}

TEST_F (Vst3Hosting, ProcessesABlock)
{
    instance->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    testing_helpers::fillSine (buffer, 440.0, 48000.0);
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);

    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));

    instance->releaseResources();
}

namespace
{
// Names and default texts a host shows, in host order.
const char* const parameterNames[] = {
    "Jitter Deg", "Jitter Freq", "Jitter", "Freq Shifter Hz", "Freq Shifter Direction", "Freq Shifter",
    "Freq Shifter Leakage", "Harmonic 2nd", "Harmonic 2nd Bypass", "Harmonic 3rd", "Harmonic 3rd Phase",
    "Harmonic 3rd Bypass", "Line Selector", "Line Selector Width", "Line Selector HP Q", "Line Selector LP Q",
    "Feedback", "Feedback LP", "Output Limiter", "Sequencer Enable", "Sequencer Sync", "Sequencer Rate",
    "Sequencer Volume", "Sequencer Length", "Sequencer Trigger", "Noise", "Noise Env", "Input", "Output", "Mix",
    "Phase Hit", "Amp Hit", "Drop Out", "Easter Egg", "Trip Wave", "Trip Phase", "Trip Speed", "Trip Jitter Freq",
    "Trip Freq Shifter", "Trip Harmonic 2nd", "Trip Harmonic 3rd", "Trip Feedback", "Trip Noise", "Trip Sync",
    "Trip Enable", "Bypass", "Oversampling",
};

const char* const defaultTexts[] = {
    "36.0\xc2\xb0", "94Hz", "off", "1.00Hz", "DOWN", "off", "0%", "0%", "off", "0%", "-", "off", "OUT", "50%", "50%",
    "50%", "0%", "799Hz", "on", "off", "off", "2.24 Hz", "50%", "8", "FREE", "0%", "off", "0.0 dB", "0.0 dB", "100%",
    "off", "off", "off", "off", "SINE", "0\xc2\xb0", "1/2T", "off", "off", "off", "off", "off", "off", "on", "off",
    "on", "OFF",
};
} // namespace

// The host sees the 47 parameters in order, under ids hashed from their ID texts,
// followed only by the wrapper's own host-bypass switch.
TEST_F (Vst3Hosting, ListsTheParametersInOrderWithTheirDefaultTexts)
{
    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 48);

    for (int i = 0; i < 47; ++i)
    {
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr) << i;

        const juce::String name (parameterNames[i]);
        EXPECT_EQ (parameter->getName (128), name) << i;
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (juce::CharPointer_UTF8 (defaultTexts[i]))) << name;

        const auto hashed = static_cast<juce::uint32> (name.removeCharacters (" ").hashCode()) & 0x7fffffffu;
        EXPECT_EQ (parameter->getParameterID(), juce::String (hashed)) << name;
    }

    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    EXPECT_EQ (hostBypass, parameters[47]);
    EXPECT_EQ (hostBypass->getValue(), 0.0f);
}

// Texts cross the host interface both ways with the processor's own conversions.
TEST_F (Vst3Hosting, ConvertsTextsThroughTheHostInterface)
{
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 47);

    struct TextCase
    {
        const char* name;
        float value;
        const char* text;
    };

    const TextCase texts[] = {
        { "Jitter Freq", 0.5f, "94Hz" },
        { "Freq Shifter Hz", 1.0f, "10.0kHz" },
        { "Input", 0.0f, "-inf" },
        { "Output", 1.0f, "12.0 dB" },
        { "Trip Noise", 0.75f, "+50" },
        { "Trip Speed", 0.5f, "1/2T" },
        { "Trip Phase", 0.5f, "180\xc2\xb0" },
        { "Oversampling", 0.5f, "2X" },
        { "Freq Shifter Direction", 1.0f, "UP" },
    };

    for (const auto& c : texts)
        EXPECT_EQ (parameterNamed (*instance, c.name).getText (c.value, 128), juce::String (juce::CharPointer_UTF8 (c.text))) << c.name;

    struct ParseCase
    {
        const char* name;
        const char* text;
        double value;
        double tolerance;
    };

    const ParseCase parses[] = {
        { "Jitter Freq", "100", std::log (2.0) / std::log (3.6), 2e-6 },
        { "Freq Shifter Hz", "2k", std::log (2000.0) / std::log (10000.0), 2e-6 },
        { "Input", "-inf", 0.0, 0 },
        { "Input", "0 dB", 0.5, 1e-6 },
        { "Trip Noise", "+50", 0.7500005, 1e-7 },
        { "Mix", "75", 0.75, 1e-7 },
        { "Oversampling", "2X", 0.5, 0 },
        { "Oversampling", "2x", 0.0, 0 },
        { "Freq Shifter Direction", "up", 1.0, 0 },
        { "Jitter Deg", "100", 1.0, 0 },
    };

    for (const auto& c : parses)
        EXPECT_NEAR (parameterNamed (*instance, c.name).getValueForText (c.text), c.value, c.tolerance) << c.name << " \"" << c.text << "\"";

    // A synced length typed by name is stored so that it plays that length.
    const auto threeBars = parameterNamed (*instance, "Trip Speed").getValueForText ("3 BARS");
    EXPECT_EQ (static_cast<int> (threeBars * 25.0f), 5);

    // Texts that are not numbers leave the value where it is.
    auto& mix = parameterNamed (*instance, "Mix");
    mix.setValue (0.3f);
    EXPECT_NEAR (mix.getValueForText ("nan"), 0.3, 1e-7);
    EXPECT_NEAR (mix.getValueForText ("inf"), 0.3, 1e-7);
    EXPECT_EQ (mix.getCurrentValueAsText(), "30%");
}

namespace
{
// JUCE's VST3 client on Linux runs a message thread of its own, and tells the
// host of a new latency from there; JUCE's host asserts that the call comes
// from the host's message thread. While it is in scope, that one assertion
// (made off the test's message thread, in the host's VST3 code) passes; every
// other one fails the test, as the suite's own logger has them do.
class LatencyNoticeFromThePluginsThread : public juce::Logger
{
public:
    LatencyNoticeFromThePluginsThread() : previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~LatencyNoticeFromThePluginsThread() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const auto fromThePluginsThread = ! juce::MessageManager::getInstance()->isThisTheMessageThread()
                                          && message.contains ("JUCE Assertion failure in juce_VST3PluginFormat.cpp");

        if (! fromThePluginsThread && message.contains ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }

private:
    juce::Logger* previous;
};

constexpr double hostRate = 48000.0;
constexpr int hostBlock = 256;

// Prepares the instance at 2X and waits until the host has heard of the
// oversampler's latency; the latency, or 0 if it never came.
int prepareAtTwoTimesOversampling (juce::AudioPluginInstance& instance)
{
    parameterNamed (instance, "Oversampling").setValue (0.5f);

    const LatencyNoticeFromThePluginsThread notice;
    instance.prepareToPlay (hostRate, hostBlock);

    for (int wait = 0; wait < 200 && instance.getLatencySamples() == 0; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return instance.getLatencySamples();
}

// Runs a signal through the instance block by block, with the host's bypass
// on from block `bypassFrom` and off again from block `bypassTo`; the latency
// the host sees must stay as it was throughout.
juce::AudioBuffer<float> processWithHostBypass (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                                int bypassFrom, int bypassTo)
{
    auto* hostBypass = instance.getBypassParameter();
    const auto latency = instance.getLatencySamples();
    auto output = input;
    juce::AudioBuffer<float> block (2, hostBlock);
    juce::MidiBuffer midi;

    for (int b = 0; b * hostBlock < input.getNumSamples(); ++b)
    {
        if (b == bypassFrom)
            hostBypass->setValue (1.0f);
        if (b == bypassTo)
            hostBypass->setValue (0.0f);

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, output, ch, b * hostBlock, hostBlock);

        instance.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, b * hostBlock, block, ch, 0, hostBlock);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        EXPECT_EQ (instance.getLatencySamples(), latency) << "block " << b;
    }

    return output;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    auto largest = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = start + 1; i < end; ++i)
            largest = std::max (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));

    return largest;
}
} // namespace

// The host's bypass keeps the signal as late as the latency the host
// compensates for: with the wet signal mixed out, the output is the input
// that many samples late, bypassed or not, and the latency stays.
TEST_F (Vst3Hosting, TheHostsBypassDelaysTheInputByTheReportedLatency)
{
    parameterNamed (*instance, "Mix").setValue (0.0f);
    const auto latency = prepareAtTwoTimesOversampling (*instance);
    ASSERT_GT (latency, 0);

    juce::AudioBuffer<float> input (2, 40 * hostBlock);
    testing_helpers::fillSine (input, 700.0, hostRate, 0.6f);
    const auto output = processWithHostBypass (*instance, input, 8, 24);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency), 1.0e-5f)
                << "channel " << ch << ", sample " << i;

    instance->releaseResources();
}

// A project saved bypassed by the host plays dry from its first sample: the
// host's bypass is on before the preparation, and no processed sound, which
// here would be louder and distorted, fades out of the first blocks.
TEST_F (Vst3Hosting, AnInstanceTheHostBypassesFromTheStartPlaysTheDelayedInputFromItsFirstSample)
{
    parameterNamed (*instance, "Output").setValue (1.0f);
    parameterNamed (*instance, "Harmonic 2nd").setValue (1.0f);
    parameterNamed (*instance, "Harmonic 2nd Bypass").setValue (1.0f);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    juce::AudioBuffer<float> input (2, 16 * hostBlock);
    testing_helpers::fillSine (input, 6000.0, hostRate, 0.5f);

    for (const auto twoTimes : { false, true })
    {
        hostBypass->setValue (1.0f);
        instance->releaseResources();
        const auto latency = twoTimes ? prepareAtTwoTimesOversampling (*instance) : (instance->prepareToPlay (hostRate, hostBlock), 0);
        ASSERT_EQ (latency > 0, twoTimes);

        const auto output = processWithHostBypass (*instance, input, 0, -1);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (ch, i), i < latency ? 0.0f : input.getSample (ch, i - latency), 1.0e-6f)
                    << (twoTimes ? "2X" : "OFF") << ", channel " << ch << ", sample " << i;
    }

    instance->releaseResources();
}

// Switching the host's bypass on or off with an audible stage crossfades: no
// step around either switch is larger than the processed signal's own.
TEST_F (Vst3Hosting, TheHostsBypassSwitchesWithoutAClick)
{
    parameterNamed (*instance, "Harmonic 2nd").setValue (0.6f);
    parameterNamed (*instance, "Harmonic 2nd Bypass").setValue (1.0f);
    ASSERT_GT (prepareAtTwoTimesOversampling (*instance), 0);

    // A low sine, whose own steps are small.
    juce::AudioBuffer<float> input (2, 40 * hostBlock);
    testing_helpers::fillSine (input, 60.0, hostRate, 0.5f);
    constexpr int on = 12, off = 28;
    const auto output = processWithHostBypass (*instance, input, on, off);

    const auto ownStep = largestStep (output, 4 * hostBlock, on * hostBlock);
    ASSERT_GT (ownStep, 0.0f);

    for (const auto toggle : { on, off })
        EXPECT_LE (largestStep (output, (toggle - 1) * hostBlock, (toggle + 5) * hostBlock), ownStep)
            << "around block " << toggle;

    instance->releaseResources();
}
