#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The rounded frame behind a group of header buttons. Its lower outline is one
// pixel taller than the fill and shows as a thin line just below the box.
class VorelTopBox : public juce::Component
{
public:
    VorelTopBox();
    ~VorelTopBox() override;

    void paint (juce::Graphics&) override;

    int cornerSize = 3;
    juce::Colour fillColour { 0xff1f2020 };
    juce::Colour outlineColour { 0xff000000 };
    juce::Colour lowerOutlineColour { 0xff1f2122 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelTopBox)
};
} // namespace vorel
