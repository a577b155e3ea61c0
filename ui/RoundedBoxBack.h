#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The filled rounded box drawn under a display; RoundedBoxFront draws the
// matching outline over it.
class RoundedBoxBack : public juce::Component
{
public:
    RoundedBoxBack();
    ~RoundedBoxBack() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedBoxBack)
};
} // namespace vorel
