#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A sign beside a two-way switch, drawn in one-pixel strokes across the middle
// of its bounds; pressing it (with any button) runs onClick. Plus and Minus are
// the two signs.
class SwitchSign : public juce::Component
{
public:
    SwitchSign();

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    std::function<void()> onClick;
    juce::Colour colour { 0x00000000 };

protected:
    void drawHorizontalStroke (juce::Graphics&) const;
    void drawVerticalStroke (juce::Graphics&) const;
};
