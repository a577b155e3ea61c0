#include "ui/VorelLabel.h"

VorelLabel::VorelLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName, labelText)
{
}

VorelLabel::~VorelLabel() = default;

void VorelLabel::mouseEnter (const juce::MouseEvent&)
{
    // Only a clickable label changes the cursor; a plain one keeps the default.
    if (onClick)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void VorelLabel::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
