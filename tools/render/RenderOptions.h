#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the render tool was asked to do, parsed from its command line.
struct RenderOptions
{
    juce::File plugin;
    juce::File input;      // empty: render a test tone
    juce::File output;
    int blockSize = 512;
    double toneSeconds = 2.0;
    double toneRate = 48000.0;
    juce::StringArray settings; // "Name=value", in the order given
    bool listParameters = false;  // list them instead of rendering
    bool help = false;            // print the usage instead of rendering

    // On failure returns nothing and fills error with a message for the user.
    // --help stops reading at once, so it works whatever else was given.
    static std::optional<RenderOptions> parse (const juce::StringArray& args, juce::String& error);
    static juce::String usage();
};
