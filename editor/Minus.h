#pragma once

#include "editor/SwitchSign.h"

// The minus sign below a two-way switch.
class Minus : public SwitchSign
{
public:
    void paint (juce::Graphics&) override;

private:
    JUCE_LEAK_DETECTOR (Minus)
};
