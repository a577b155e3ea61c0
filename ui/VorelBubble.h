#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// A speech-bubble text box. It starts hidden and transparent; the owner fades
// it in with animator, and a click fades it out again and tells the
// listeners.
class VorelBubble : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    VorelBubble();
    ~VorelBubble() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setText (const juce::String& newText);
    void fadeOut();

    juce::Font font;
    juce::String text;
    juce::ComponentAnimator animator;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelBubble)
};
} // namespace vorel
