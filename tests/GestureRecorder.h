#pragma once

#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// Writes down what a processor tells its host: gesture begins and ends and
// every value sent, as "begin <name>", "<name>=<value>", "end <name>".
struct GestureRecorder : juce::AudioProcessorListener
{
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back (nameOf (index) + "=" + juce::String (value, 3).toStdString());
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + nameOf (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + nameOf (index));
    }

    // The events of one complete gesture that sends `value` to `name`.
    static std::vector<std::string> gesture (const std::string& name, float value)
    {
        return { "begin " + name, name + "=" + juce::String (value, 3).toStdString(), "end " + name };
    }

    std::vector<std::string> take()
    {
        auto taken = std::move (events);
        events.clear();
        return taken;
    }

    std::vector<std::string> events;

private:
    std::string nameOf (int index) const
    {
        return processor.getParameters()[index]->getName (50).toStdString();
    }

    juce::AudioProcessor& processor;
};
