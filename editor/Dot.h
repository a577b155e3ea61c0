#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The decimal point of the frequency readout: a light disc inset 3 px.
class Dot : public juce::Component
{
public:
    Dot();
    ~Dot() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dot)
};
