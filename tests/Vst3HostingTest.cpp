#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <juce_audio_processors/juce_audio_processors.h>

#include "TestHelpers.h"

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

    const auto find = [&parameters] (const char* name) -> juce::AudioProcessorParameter&
    {
        for (auto* p : parameters)
            if (p->getName (128) == name)
                return *p;

        throw std::runtime_error (name);
    };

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
        EXPECT_EQ (find (c.name).getText (c.value, 128), juce::String (juce::CharPointer_UTF8 (c.text))) << c.name;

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
        EXPECT_NEAR (find (c.name).getValueForText (c.text), c.value, c.tolerance) << c.name << " \"" << c.text << "\"";

    // A synced length typed by name is stored so that it plays that length.
    const auto threeBars = find ("Trip Speed").getValueForText ("3 BARS");
    EXPECT_EQ (static_cast<int> (threeBars * 25.0f), 5);

    // Texts that are not numbers leave the value where it is.
    auto& mix = find ("Mix");
    mix.setValue (0.3f);
    EXPECT_NEAR (mix.getValueForText ("nan"), 0.3, 1e-7);
    EXPECT_NEAR (mix.getValueForText ("inf"), 0.3, 1e-7);
    EXPECT_EQ (mix.getCurrentValueAsText(), "30%");
}
