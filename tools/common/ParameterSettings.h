#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// How the command-line tools set parameters from "Name=value" texts and say what
// each parameter takes. It goes through nothing but a parameter's own name and
// text conversion, so it works alike on a hosted module's parameters and on a
// processor built in the tool's process. The one exception is the host's bypass
// switch that a VST3 module carries beside the product's own "Bypass" under the
// same name: it is listed and set as "Host Bypass".
//
// A value is one of:
//  - one of the parameter's own texts, as it shows them ("50%", "-inf", "UP", "SINE");
//  - a plain number from 0 to 1, which is the normalised value itself;
//  - for a continuous parameter, a number with or without the unit its texts
//    carry ("50", "6 dB", "2k", "2000Hz") that lies inside its range.
// Anything else is refused: the parameter's conversion would read it as some
// value (a text without a number as 0, a number beyond the range as the nearest
// end) that is not what was typed.
class ParameterSettings
{
public:
    // Sets one parameter from "Name=value"; an empty result on success, otherwise
    // what is wrong (and nothing has been set). A plain number that is also a
    // value in the parameter's own unit ("Output=0", which could be 0 dB) is read
    // as the normalised value, and note (when given) then says so and how to
    // write the other meaning.
    static juce::String apply (juce::AudioProcessor& processor, const juce::String& setting, juce::String* note = nullptr);

    // The normalised value the text stands for, when the parameter takes it.
    static std::optional<float> normalisedValueFor (const juce::AudioProcessorParameter& parameter,
                                                    const juce::String& text);

    // What the parameter takes, as a phrase for messages: "one of OUT, A, B" or
    // "a value from 0% to 100% (such as 50%)".
    static juce::String describe (const juce::AudioProcessorParameter& parameter);

    // One line per parameter: its name, range or items, and its default text.
    static juce::String list (juce::AudioProcessor& processor);
};
