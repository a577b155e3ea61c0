#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// The look-and-feel the processor owns and the editor and its widgets use.
class VorelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VorelLookAndFeel();
    ~VorelLookAndFeel() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VorelLookAndFeel)
};
} // namespace vorel
