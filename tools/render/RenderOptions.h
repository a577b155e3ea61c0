#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the render tool was asked to do, parsed from its command line.
struct RenderOptions
{
    struct ParameterSetting
    {
        juce::String name;
        juce::String value;
    };

    juce::File plugin;
    juce::File input;      // empty: render a test tone
    juce::File output;
    int blockSize = 512;
    double toneSeconds = 2.0;
    double toneRate = 48000.0;
    juce::Array<ParameterSetting> settings;

    // On failure returns nothing and fills error with a message for the user.
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);
    static juce::String usage();
};
