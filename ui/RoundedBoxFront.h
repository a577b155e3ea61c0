#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The two-tone outline drawn over a display, matching RoundedBoxBack beneath.
class RoundedBoxFront : public juce::Component
{
public:
    RoundedBoxFront();
    ~RoundedBoxFront() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int cornerSize = 3;
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour lowerOutlineColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxFront)
};
} // namespace vorel
