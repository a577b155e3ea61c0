#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bracket that ties the Feedback knob (lower left) to its low-pass knob
// (upper right): a dot, a line along the bottom and up the right side.
class Link : public juce::Component
{
public:
    Link();
    ~Link() override = default;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Link)
};
