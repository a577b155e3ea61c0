#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The plus sign above a two-way switch; pressing it (with any button) runs onClick.
class Plus : public juce::Component
{
public:
    Plus();
    ~Plus() override = default;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    std::function<void()> onClick;
    juce::Colour colour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plus)
};
