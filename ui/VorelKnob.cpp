/*
 * Implements a filmstrip knob on top of juce::Slider: setup picks a 0..1 range and a reset value
 * from the parameter, or fixed ones when unbound, then sizes the knob from the strip's frames. A
 * press is routed by modifiers: Alt resets to the default through the slider's double-click path,
 * Shift opens the value-entry bubble, and the right button opens the context menu. Any other press
 * goes to the slider and, in bubble mode 2, shows the value bubble. mouseHeld keeps host updates
 * off a knob that is being worked, and sliderPressed lets only presses the slider really saw go on
 * to drag it. paint draws the frame that getFrameIndex derives from the value's place in the
 * range, or takes from displayIndexSource. Both bubbles are made on first use and added to
 * bubbleParent when one is set.
 */
#include "ui/VorelKnob.h"

#include <cmath>

#include "ui/LockPictures.h"
#include "ui/MenuPresenter.h"
#include "ui/RealtimeModifiers.h"

namespace vorel
{
VorelKnob::VorelKnob (const juce::String& knobName)
    : juce::Slider (knobName)
{
    // The slider builds a text box for its default style; the knob never
    // shows one, and its own look-and-feel hook leaves boxes alone, so the
    // slider's refresh runs once here to drop it.
    setTextBoxStyle (NoTextBox, false, 0, 0);
    juce::Slider::lookAndFeelChanged();

    // lookAndFeelChanged keeps this in step later on.
    contextMenu.setLookAndFeel (&getLookAndFeel());
    lockImage = LockPictures::badge();
}

VorelKnob::~VorelKnob()
{
    // The bubbles may live in another parent; they go before the knob does.
    editBubble.reset();
    bubble.reset();
}

void VorelKnob::setup (juce::AudioProcessorParameter* parameterToUse, const juce::Image& filmstripImage,
                       int numFrames, int x, int y)
{
    if (parameterToUse != nullptr)
    {
        parameter = parameterToUse;
        // The name is cut to at most 50 characters.
        parameterName = parameter->getName (50);
    }

    setTextBoxStyle (NoTextBox, false, 0, 0);
    setSliderStyle (RotaryHorizontalVerticalDrag);

    if (parameterToUse != nullptr)
    {
        // jmax keeps a zero step count from dividing by zero; a parameter with 4 steps gets an
        // interval of 0.25, so values snap to 0, 0.25, 0.5, 0.75 and 1.
        setKnobRange (0.0, 1.0, 1.0 / juce::jmax (1, parameterToUse->getNumSteps()));
        setValue (static_cast<double> (parameterToUse->getValue()), juce::dontSendNotification);
        // Alt with a double-click returns the knob to the parameter's default.
        setDoubleClickReturnValue (true, static_cast<double> (parameterToUse->getDefaultValue()), juce::ModifierKeys::altModifier);

        // In bubble mode 3 the lock menu, value entry and randomiser lock all stay off.
        if (bubbleMode != 3)
        {
            lockMenuEnabled = true;
            valueEntryEnabled = true;
            randomiserLockEnabled = true;
        }

        setTitle (parameterName);
    }
    else
    {
        setKnobRange (0.0, 1.0, 0.001);
        setValue (0.5, juce::dontSendNotification);
        setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    }

    // The filmstrip must come first: it sets frameWidth and frameHeight, which setKnobBounds
    // reads.
    setFilmstrip (filmstripImage, numFrames);
    setKnobBounds (x, y);
}

double VorelKnob::setKnobRange (double minimum, double maximum, double interval)
{
    setRange (minimum, maximum, interval);
    // getFrameIndex divides by this span; it is cached here so each paint does not have to work it
    // out again.
    rangeSpan = maximum - minimum;
    return rangeSpan;
}

void VorelKnob::setFilmstrip (const juce::Image& image, int numFrames)
{
    filmstrip = image;

    // With a missing image or no frames, frameCount becomes 0 and paint draws nothing; the old
    // frame size is kept.
    if (image.isValid() && numFrames > 0)
    {
        frameCount = numFrames;
        lastFrame = numFrames - 1;
        // For example, a 640-pixel strip with 64 frames gives 10-pixel frames; any remainder rows
        // are dropped.
        frameHeight = image.getHeight() / numFrames;
        frameWidth = image.getWidth();
    }
    else
    {
        frameCount = 0;
        lastFrame = 0;
    }

    repaint();
}

void VorelKnob::setKnobBounds (int x, int y)
{
    const auto scale = static_cast<float> (imageScale);
    // For example, a frame 101 pixels wide at scale 2 gives 50.5, which rounds to 51.
    setBounds (x, y,
               static_cast<int> (std::round (static_cast<float> (frameWidth) / scale)),
               static_cast<int> (std::round (static_cast<float> (frameHeight) / scale)));
}

void VorelKnob::applyImageScale()
{
    imageScale = 2;
    setKnobBounds (getX(), getY());
    LockPictures::placeBadge (lockBadge, lockImage, *this);
}

void VorelKnob::updateFromParameter()
{
    // A held knob is skipped, so the host poll cannot pull the value away under a drag.
    if (parameter == nullptr || mouseHeld)
        return;

    const auto value = static_cast<double> (parameter->getValue());

    // Only a real change is written, which saves a repaint on every poll.
    if (getValue() != value)
        setValue (value, juce::dontSendNotification);
}

void VorelKnob::setLocked (bool shouldBeLocked)
{
    if (lockMenuEnabled)
    {
        locked = shouldBeLocked;
        randomiserLocked = shouldBeLocked;
        lockBadge.setVisible (shouldBeLocked);
    }
    else
    {
        // Without the lock menu the badge stays hidden, but the randomiser lock below can still
        // follow the request.
        lockBadge.setVisible (false);
    }

    if (randomiserLockEnabled)
        randomiserLocked = shouldBeLocked;
}

//==============================================================================
void VorelKnob::buildContextMenu()
{
    contextMenu.clear();

    // Edit Value comes first, and the separator goes in only when the lock submenu follows it.
    if (canEnterValue())
    {
        contextMenu.addItem (editValueItem, TRANS ("Edit Value"), true);

        if (lockMenuEnabled)
            contextMenu.addSeparator();
    }

    if (lockMenuEnabled)
    {
        juce::PopupMenu lockMenu;
        ParameterLockMenu::addItems (lockMenu, lockItemIds, locked, ParameterLockMenu::Padlock::afterTheChoice,
                                     findColour (juce::Label::textColourId));
        contextMenu.addSubMenu (TRANS ("Parameter Lock"), lockMenu, true);
    }
}

void VorelKnob::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case lockItem:
            setLocked (true);
            break;

        case unlockItem:
            setLocked (false);
            break;

        case editValueItem:
            openValueEntry();
            break;

        default:
            break;
    }

    // Any id the lock menu maps, including lock-all and unlock-all, is passed on to the action
    // listeners.
    if (const auto message = ParameterLockMenu::messageFor (itemId, lockItemIds); message.isNotEmpty())
        sendActionMessage (message);
}

//==============================================================================
juce::String VorelKnob::getTextFromValue (double value)
{
    // An unbound knob shows "na".
    if (parameter == nullptr)
        return "na";

    // The parameter's text is asked for at most 4 characters.
    return parameter->getText (static_cast<float> (value), 4);
}

juce::String VorelKnob::valueEntryText() const
{
    // Only reached through openValueEntry after canEnterValue, so parameter is set; the entry gets
    // up to 12 characters.
    return parameter->getText (parameter->getValue(), 12);
}

void VorelKnob::openValueEntry()
{
    // A knob without a parameter has nothing to type a value for.
    if (! canEnterValue())
        return;

    if (editBubble == nullptr)
    {
        // The bubble is made on first use; without a bubbleParent it has no parent at all.
        editBubble = std::make_unique<VorelBubbleEditValueKnob> (*this, bubbleAlpha);

        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (*editBubble);

        editBubble->setText (valueEntryText());
        editBubble->fadeIn();
    }
    else
    {
        editBubble->setText (valueEntryText());

        // An existing bubble gets fresh text and fades in again while its alpha is at or below the
        // target.
        if (bubbleAlpha >= editBubble->getAlpha())
            editBubble->fadeIn();
    }

    // Focus goes to the editor, so typing lands there at once.
    editBubble->focusEditor();
}

void VorelKnob::showValueBubble (bool startHideTimerWhenShown, int hideDelayMs)
{
    const auto text = getTextFromValue (getValue());

    if (bubble == nullptr)
    {
        bubble = std::make_unique<VorelBubbleKnob> (*this, bubbleAlpha);

        if (bubbleParent != nullptr)
            bubbleParent->addChildComponent (*bubble);

        bubble->setText (text);
        bubble->fadeIn();
        // A newly made bubble starts no timer, whatever startHideTimerWhenShown asks.
        return;
    }

    bubble->setText (text);

    // It fades in only while its alpha is below the target.
    if (bubbleAlpha > bubble->getAlpha())
        bubble->fadeIn();

    if (startHideTimerWhenShown)
        bubble->startTimer (hideDelayMs);
}

void VorelKnob::restartEditBubbleTimer (int milliseconds)
{
    // Only an existing edit bubble with value entry enabled gets its timer restarted.
    if (valueEntryEnabled && editBubble != nullptr)
        editBubble->startTimer (milliseconds);
}

//==============================================================================
void VorelKnob::mouseEnter (const juce::MouseEvent&)
{
    // Every hover sends this fixed message to the action listeners.
    sendActionMessage ("VorelKnobName");
}

void VorelKnob::mouseExit (const juce::MouseEvent&)
{
    // In mode 2, leaving the knob starts the value bubble's 500 ms timer.
    if (bubbleMode == 2 && bubble != nullptr)
        bubble->startTimer (500);
}

void VorelKnob::mouseDown (const juce::MouseEvent& e)
{
    mouseHeld = true;
    // sliderPressed stays false until the press actually reaches the slider below.
    sliderPressed = false;

    auto mods = RealtimeModifiers::get();

    if (swapMouseButtons)
        mods = RealtimeModifiers::withSwappedButtons (mods);

    // The Alt reset goes through the slider's double-click handling; the press itself is never
    // passed on, so no drag follows.
    if (mods.isAltDown())
    {
        if (isEnabled())
            juce::Slider::mouseDoubleClick (e);

        return;
    }

    if (mods.isShiftDown() && canEnterValue())
    {
        openValueEntry();
        return;
    }

    if (mods.isRightButtonDown())
    {
        if (! (valueEntryEnabled || lockMenuEnabled || randomiserLockEnabled))
            return;

        buildContextMenu();

        // For example, with only the randomiser lock on, the menu is empty and is not shown.
        if (contextMenu.getNumItems() == 0)
            return;

        MenuPresenter::showContextMenu (*this, contextMenu, e);
        return;
    }

    restartEditBubbleTimer (150);

    if (bubbleMode == 2)
    {
        // In mode 2 this second call restarts the timer, so the edit bubble ends up on 250 ms
        // rather than 150.
        restartEditBubbleTimer (250);
        showValueBubble (false, 0);
    }

    sliderPressed = true;
    juce::Slider::mouseDown (e);
}

void VorelKnob::mouseDrag (const juce::MouseEvent& e)
{
    mouseHeld = true;

    // Only a press the slider saw may drag: after a reset, a value entry or a
    // menu the slider still holds the previous press and would move the value
    // outside any gesture.
    if (isEnabled() && sliderPressed)
        juce::Slider::mouseDrag (e);

    // While Shift is held, the value bubble is neither refreshed nor shown.
    if (bubbleMode == 2 && ! RealtimeModifiers::get().isShiftDown())
    {
        restartEditBubbleTimer (150);
        showValueBubble (false, 0);
    }

    // Dragging fades out the value-entry bubble.
    if (valueEntryEnabled && editBubble != nullptr)
        editBubble->fadeOut();
}

void VorelKnob::mouseUp (const juce::MouseEvent& e)
{
    mouseHeld = false;
    // Both flags drop, so host updates come through again and a later drag needs a new press.
    sliderPressed = false;

    if (bubbleMode == 2 && bubble != nullptr)
        bubble->startTimer (500);

    juce::Slider::mouseUp (e);
}

void VorelKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only double-clicks on the knob itself count, and only while it is enabled.
    if (e.eventComponent != this || ! isEnabled())
        return;

    juce::Slider::mouseDoubleClick (e);

    if (bubbleMode == 2 && bubble != nullptr)
    {
        bubble->setText (getTextFromValue (getValue()));

        if (bubbleAlpha > bubble->getAlpha())
            bubble->fadeIn();

        // The value bubble's timer is restarted at 600 ms after the reset.
        bubble->startTimer (600);
    }
}

void VorelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only discrete parameters with more than one step use this path; every other case takes the
    // branches below.
    if (parameter != nullptr && parameter->isDiscrete() && parameter->getNumSteps() > 1)
    {
        // Stepped parameters move one choice per notch and wrap around at
        // both ends.
        const auto step = 1.0 / (parameter->getNumSteps() - 1);
        // Only the sign of deltaY counts, and zero counts as down. For example, with 5 steps the
        // step is 0.25, and from 1.0 one notch up gives 1.25, which wraps to the minimum.
        auto delta = wheel.deltaY > 0.0f ? step : -step;

        if (wheel.isReversed)
            delta = -delta;

        // Rounding snaps the value onto the step grid, so a value that was off the grid lands on a
        // step.
        auto v = std::round ((getValue() + delta) / step) * step;

        if (v > getMaximum())
            v = getMinimum();
        else if (v < getMinimum())
            v = getMaximum();

        // The synchronous notification lets listeners see the change before this handler returns.
        setValue (v, juce::sendNotificationSync);
    }
    else if (! isEnabled())
    {
        // A disabled knob passes the wheel to Component, which forwards it to the parent.
        juce::Component::mouseWheelMove (e, wheel);
    }
    else
    {
        juce::Slider::mouseWheelMove (e, wheel);
    }

    if (bubbleMode == 2)
    {
        restartEditBubbleTimer (150);
        // A wheel move shows the bubble and starts its 600 ms timer.
        showValueBubble (true, 600);
    }
}

void VorelKnob::visibilityChanged()
{
    // The badge shows only while the knob is visible and locked.
    lockBadge.setVisible (isVisible() && locked);
}

void VorelKnob::lookAndFeelChanged()
{
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

//==============================================================================
int VorelKnob::getFrameIndex() const
{
    // A display source, when used, sets the frame directly: its index is loaded and rounded.
    if (useDisplayIndexSource && displayIndexSource != nullptr)
        return juce::roundToInt (displayIndexSource->index.load());

    // A zero or negative span, or NaN, gives frame 0.
    if (! (rangeSpan > 0.0))
        return 0;

    // For example, in range 0..1 with 64 frames, a value of 0.5 gives 31.5, which truncates to
    // frame 31.
    const auto position = (getValue() - getMinimum()) / rangeSpan * lastFrame;

    if (! std::isfinite (position))
        return 0;

    return static_cast<int> (position);
}

void VorelKnob::paint (juce::Graphics& g)
{
    if (! filmstrip.isValid() || frameCount <= 0)
        return;

    const auto frame = getFrameIndex();

    // An index outside the strip, which a display source can give, draws nothing.
    if (frame < 0 || frame >= frameCount)
        return;

    // The destination is the frame size divided by imageScale, so a 2x strip fills half as many
    // screen pixels.
    const juce::Rectangle<int> destination (0, 0, frameWidth / imageScale, frameHeight / imageScale);

    // The draw is skipped when the clip misses the knob; the source rectangle starts at row frame
    // times frameHeight.
    if (g.clipRegionIntersects (destination))
        g.drawImage (filmstrip,
                     destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     0, frame * frameHeight, frameWidth, frameHeight);
}
} // namespace vorel
