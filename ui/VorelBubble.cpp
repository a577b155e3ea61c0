#include "ui/VorelBubble.h"

namespace vorel
{
VorelBubble::VorelBubble()
{
    setAlwaysOnTop (true);
    setAlpha (0.0f);
    setVisible (false);
}

VorelBubble::~VorelBubble() = default;

void VorelBubble::mouseDown (const juce::MouseEvent&)
{
    fadeOut();
}

void VorelBubble::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f);

    g.setColour (findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (box, 4.0f);

    g.setColour (findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    g.setFont (font);
    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

void VorelBubble::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void VorelBubble::fadeOut()
{
    if (getAlpha() <= 0.0f)
        return;

    // The animator fades a proxy image of the bubble, so the bubble itself is
    // hidden at once and stops taking clicks.
    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, 300, true, 1.0, 1.0);

    setVisible (false);
    sendChangeMessage();
}
} // namespace vorel
