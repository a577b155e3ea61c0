#include <cmath>

#include "ui/VorelKnob.h"

namespace vorel
{
namespace
{
constexpr int fadeMs = 300;

void paintBubbleBody (juce::Graphics& g, const juce::Component& bubble, const VorelKnob& owner)
{
    const juce::Rectangle<float> body (1.0f, 1.0f,
                                       static_cast<float> (bubble.getWidth() - 2),
                                       static_cast<float> (bubble.getHeight() - 2));

    g.setColour (owner.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillRoundedRectangle (body, 7.0f);
    g.setColour (owner.findColour (juce::BubbleComponent::outlineColourId));
    g.drawRoundedRectangle (body, 7.0f, 1.0f);
}

// Shows a transparent bubble and fades it to its target alpha; a bubble that
// is already (partly) shown is left as it is.
void fadeBubbleIn (juce::Component& bubble, juce::ComponentAnimator& animator, float targetAlpha)
{
    if (bubble.getAlpha() != 0.0f)
        return;

    bubble.setVisible (true);
    animator.animateComponent (&bubble, bubble.getBounds(), targetAlpha, fadeMs, false, 1.0, 1.0);
}

// Hides the bubble at once; on screen, a picture of it fades out in its place.
void fadeBubbleOut (juce::Component& bubble, juce::ComponentAnimator& animator)
{
    if (! (bubble.getAlpha() > 0.0f))
        return;

    if (bubble.isShowing())
        animator.animateComponent (&bubble, bubble.getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);
    else
        bubble.setAlpha (0.0f); // nothing on screen to fade; ready for the next fade-in

    bubble.setVisible (false);
}
} // namespace

//==============================================================================
VorelKnob::VorelBubbleKnob::VorelBubbleKnob (VorelKnob& ownerKnob, float alpha)
    : owner (ownerKnob),
      font (ownerKnob.getLookAndFeel().getSliderPopupFont (ownerKnob)),
      targetAlpha (alpha)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&owner.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
}

VorelKnob::VorelBubbleKnob::~VorelBubbleKnob()
{
    stopTimer();
    animator.cancelAllAnimations (false);
    setLookAndFeel (nullptr);
}

void VorelKnob::VorelBubbleKnob::setText (const juce::String& newText)
{
    // A fade still running would fight the new placement: it ends at once.
    animator.cancelAnimation (this, true);

    text = newText;

    const auto textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
    const auto x = (owner.getWidth() - (textWidth + 20)) / 2 + static_cast<int> (owner.bubbleOffsetX) + owner.getX();
    const auto y = owner.getY() + 5 + static_cast<int> (owner.bubbleOffsetY) + owner.getHeight();
    setBounds (x, y, textWidth + 21, 3 + static_cast<int> (1.6f * font.getHeight()));
    repaint();
}

void VorelKnob::VorelBubbleKnob::fadeIn()
{
    stopTimer();
    fadeBubbleIn (*this, animator, targetAlpha);
}

void VorelKnob::VorelBubbleKnob::timerCallback()
{
    stopTimer();
    fadeBubbleOut (*this, animator);
}

void VorelKnob::VorelBubbleKnob::paint (juce::Graphics& g)
{
    paintBubbleBody (g, *this, owner);

    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId));
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

//==============================================================================
VorelKnob::VorelBubbleEditValueKnob::VorelBubbleEditValueKnob (VorelKnob& ownerKnob, float alpha)
    : owner (ownerKnob),
      editor (juce::String()),
      targetAlpha (alpha)
{
    setAlwaysOnTop (true);
    setLookAndFeel (&owner.getLookAndFeel());
    setAlpha (0.0f);
    setVisible (false);
    setWantsKeyboardFocus (true);

    editor.setJustification (juce::Justification::centred);
    editor.setText ("0", false);
    editor.addListener (this);
    editor.setWantsKeyboardFocus (true);
    editor.setFont (juce::Font (14.0f));
    editor.setColour (juce::TextEditor::textColourId, juce::Colour (0xff202020));
    addAndMakeVisible (editor);
}

VorelKnob::VorelBubbleEditValueKnob::~VorelBubbleEditValueKnob()
{
    stopTimer();
    animator.cancelAllAnimations (false);
    editor.removeListener (this);
    setLookAndFeel (nullptr);
}

void VorelKnob::VorelBubbleEditValueKnob::setText (const juce::String& newText)
{
    // A fade-out still running keeps the box hidden at its old alpha, which no
    // fade-in starts from: it ends at once, so the box opened again shows and
    // takes the keys.
    animator.cancelAnimation (this, true);

    const auto width = owner.editBubbleWidth > 0 ? owner.editBubbleWidth : juce::jmax (owner.getWidth(), 50);
    setBounds (owner.getX() + static_cast<int> (owner.bubbleOffsetX) - (width - owner.getWidth()) / 2,
               owner.getY() + 5 + static_cast<int> (owner.bubbleOffsetY) + owner.getHeight(),
               width, 28);
    editor.setBounds (0, -2, getWidth(), getHeight());
    editor.setText (newText, false);
    repaint();
}

void VorelKnob::VorelBubbleEditValueKnob::focusEditor()
{
    editor.selectAll();

    if (editor.isShowing())
        editor.grabKeyboardFocus();
}

void VorelKnob::VorelBubbleEditValueKnob::fadeIn()
{
    stopTimer();
    fadeBubbleIn (*this, animator, targetAlpha);
}

void VorelKnob::VorelBubbleEditValueKnob::fadeOut()
{
    stopTimer();
    fadeBubbleOut (*this, animator);
}

void VorelKnob::VorelBubbleEditValueKnob::timerCallback()
{
    fadeOut();
}

void VorelKnob::VorelBubbleEditValueKnob::paint (juce::Graphics& g)
{
    paintBubbleBody (g, *this, owner);
}

void VorelKnob::VorelBubbleEditValueKnob::textEditorReturnKeyPressed (juce::TextEditor&)
{
    auto* knobParameter = owner.parameter;

    if (knobParameter == nullptr)
        return;

    // A text that reads as no number (or as an endless one) must not reach the
    // host or the audio thread: the parameter keeps its value.
    const auto value = knobParameter->getValueForText (editor.getText());

    if (std::isfinite (value))
    {
        const auto clamped = juce::jlimit (0.0f, 1.0f, value);
        knobParameter->setValue (clamped);
        knobParameter->sendValueChangedMessageToListeners (clamped);
    }

    editor.setText (knobParameter->getText (knobParameter->getValue(), 12), false);

    if (editor.isShowing())
        editor.grabKeyboardFocus();

    editor.selectAll();
}

void VorelKnob::VorelBubbleEditValueKnob::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    startTimer (250);
}

void VorelKnob::VorelBubbleEditValueKnob::textEditorFocusLost (juce::TextEditor&)
{
    startTimer (500);
}
} // namespace vorel
