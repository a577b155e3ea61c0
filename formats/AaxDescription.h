#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "formats/AaxInterface.h"

// What the AAX plug-in tells its host when the host asks for its description:
// the collection values, the effect description and one component description
// for every main input/output stem-format pair that the processor's bus rule
// accepts and the host supports. The description is read from a temporary
// processor built for the AAX wrapper.
class AaxDescription
{
public:
    struct StemFormat
    {
        std::int32_t format;
        juce::AudioChannelSet layout;
    };

    // The stem formats a description is offered for, in the order they are tried.
    static const std::vector<StemFormat>& stemFormats();

    // The whole registration; errorNullObject, with nothing added, when the host
    // gives no effect descriptor.
    static aax::Result registerEffect (aax::Collection& collection);

    // The effect description of the given processor.
    static void describeEffect (aax::EffectDescriptor& descriptor, juce::AudioProcessor& processor,
                                const aax::StemFormatSupport* hostSupport);

private:
    static bool hostSupports (std::int32_t format, const aax::StemFormatSupport* hostSupport);
    static void describeComponent (aax::ComponentDescriptor& component, juce::AudioProcessor& processor,
                                   const StemFormat& input, const StemFormat& output);
};
