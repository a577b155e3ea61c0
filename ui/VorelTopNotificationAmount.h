#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The count badge over the notices button. It takes no clicks, so a click on
// it reaches the button beneath. The owner writes count and repaints.
class VorelTopNotificationAmount : public juce::Component
{
public:
    VorelTopNotificationAmount();
    ~VorelTopNotificationAmount() override;

    void paint (juce::Graphics&) override;

    int cornerSize = 1;
    int count = 0;
    juce::Colour fillColour { 0xffe74f47 };
    juce::Colour textColour { 0xfff2f2f2 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelTopNotificationAmount)
};
} // namespace vorel
