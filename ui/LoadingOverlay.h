#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The translucent cover shown while the shared pictures are re-tinted. The
// owner shows it and runs its timer; each tick adds a dot, up to three.
class LoadingOverlay : public juce::Component,
                       public juce::Timer
{
public:
    LoadingOverlay();
    ~LoadingOverlay() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::String dots;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingOverlay)
};
} // namespace vorel
