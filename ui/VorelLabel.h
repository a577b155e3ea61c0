#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A label that can act as a button: with onClick set it shows the pointing
// hand and calls onClick on every press.
class VorelLabel : public juce::Label
{
public:
    VorelLabel (const juce::String& labelName = {}, const juce::String& labelText = {});
    ~VorelLabel() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelLabel)
};
