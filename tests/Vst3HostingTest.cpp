#include <gtest/gtest.h>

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
