#pragma once

#include "editor/SwitchSign.h"

// The plus sign above a two-way switch.
class Plus : public SwitchSign
{
public:
    void paint (juce::Graphics&) override;

private:
    JUCE_LEAK_DETECTOR (Plus)
};
