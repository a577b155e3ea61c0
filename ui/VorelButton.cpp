/*
 * Implements the image switch in three modes: bound to a parameter as a latching toggle with the
 * lock menu, bound and momentary, or unbound as a push button that lights while held. A press
 * picks one branch by modifiers and mode: a right click or Ctrl opens the lock menu, a push button
 * lights and an 80 ms timer puts it out after release, and a momentary switch writes 1 at once and
 * 0 from an asynchronous release keyed to its press count. Hiding, disabling, detaching or
 * destroying the switch also ends a held momentary press, so its parameter cannot stay at 1. The
 * toggle state alone picks the picture, which is drawn at its own aspect ratio and centred in the
 * bounds.
 */
#include "ui/VorelButton.h"

#include "ui/LockPictures.h"
#include "ui/MenuPresenter.h"
#include "ui/RealtimeModifiers.h"

namespace vorel
{
VorelButton::VorelButton()
    : juce::ImageButton (juce::String())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // setup and lookAndFeelChanged set this again, so the menu keeps following the button's
    // look-and-feel.
    contextMenu.setLookAndFeel (&getLookAndFeel());
    lockImage = LockPictures::badge();
}

VorelButton::~VorelButton()
{
    stopTimer();

    // A push that is still held when the editor closes must not leave its
    // parameter on.
    releaseMomentary (false);
}

void VorelButton::setup (juce::AudioProcessorParameter* parameterToUse, const juce::Image& offImage,
                         const juce::Image& onImage, int x, int y)
{
    // The 50 by 50 size is only a starting point: setImageScale below resizes the switch from the
    // off image's full size.
    setBounds (x, y, 50, 50);
    setButtonImages (offImage, onImage, 1.0f);
    setClickingTogglesState (true);
    // The click fires on the press, so listeners hear it before the mouse is let go.
    setTriggeredOnMouseDown (true);

    if (parameterToUse != nullptr)
    {
        lockMenuEnabled = true;
        parameter = parameterToUse;
        // A normalised value above one half counts as on.
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
        setTitle (parameter->getName (50));
    }
    else
    {
        parameter = nullptr;
    }

    setImageScale (imageScale);
    contextMenu.setLookAndFeel (&getLookAndFeel());
}

void VorelButton::setupUnbound (const juce::Image& offImage, const juce::Image& onImage, int x, int y,
                                juce::Button::Listener* listener)
{
    setBounds (x, y, 50, 50);
    setButtonImages (offImage, onImage, 1.0f);

    if (listener != nullptr)
        addListener (listener);

    fullWidth = offImage.isValid() ? offImage.getWidth() : 0;
    fullHeight = offImage.isValid() ? offImage.getHeight() : 0;
    setTriggeredOnMouseDown (true);
    setClickingTogglesState (false);
}

void VorelButton::setButtonImages (const juce::Image& offImage, const juce::Image& onImage, float opacity)
{
    const auto clear = juce::Colours::transparentBlack;
    // With the proportions kept, the down slot takes the on picture and the hover slot stays
    // empty; the zero alpha threshold lets the whole bounds take clicks.
    setImages (true, true, true,
               offImage, opacity, clear,
               juce::Image(), opacity, clear,
               onImage, opacity, clear,
               0.0f);

    // The unscaled size is kept so setImageScale can divide it again later.
    fullWidth = offImage.isValid() ? offImage.getWidth() : 0;
    fullHeight = offImage.isValid() ? offImage.getHeight() : 0;
}

void VorelButton::setImageScale (int scale)
{
    // For example, a scale of 4 falls back to 1 and the switch shows at full image size.
    if (scale < 1 || scale > 3)
        scale = 1;

    imageScale = scale;
    // A 150 by 100 image at scale 2 makes the switch 75 by 50.
    setBounds (getX(), getY(), fullWidth / scale, fullHeight / scale);
    // The badge is placed after the resize so that it sits on the new bounds.
    LockPictures::placeBadge (lockBadge, lockImage, *this);
}

void VorelButton::updateFromParameter()
{
    if (parameter != nullptr)
        setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
}

void VorelButton::addListeners (juce::Button::Listener* buttonListener, juce::ActionListener* actionListener)
{
    if (buttonListener != nullptr)
        addListener (buttonListener);

    if (actionListener != nullptr)
        addActionListener (actionListener);
}

//==============================================================================
void VorelButton::buildContextMenu()
{
    // The menu is cleared first so that repeated opens do not stack items.
    contextMenu.clear();

    if (! lockMenuEnabled)
        return;

    ParameterLockMenu::addItems (contextMenu, lockItemIds, locked, ParameterLockMenu::Padlock::afterTheChoice,
                                 findColour (juce::Label::textColourId));
}

void VorelButton::handleMenuResult (int itemId)
{
    switch (itemId)
    {
        case lockItem:
            locked = true;

            if (lockMenuEnabled)
                lockBadge.setVisible (true);

            break;

        case unlockItem:
            locked = ! lockMenuEnabled;
            lockBadge.setVisible (false);
            break;

        default:
            break;
    }

    // Any id the lock menu maps, including the lock-all and unlock-all items handled nowhere
    // above, goes out to the action listeners.
    if (const auto message = ParameterLockMenu::messageFor (itemId, lockItemIds); message.isNotEmpty())
        sendActionMessage (message);
}

//==============================================================================
juce::Image VorelButton::getCurrentImage() const
{
    return getToggleState() ? getDownImage() : getNormalImage();
}

void VorelButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Hovering and pressing alone never change the picture: only the toggle
    // state does.
    auto image = getCurrentImage();

    if (! image.isValid())
        return;

    auto w = getWidth();
    auto h = getHeight();
    // The image's height-to-width ratio is compared with the bounds' ratio; jmax keeps a zero
    // width from dividing by zero.
    const auto imageRatio = static_cast<float> (image.getHeight()) / static_cast<float> (image.getWidth());
    const auto boundsRatio = static_cast<float> (h) / static_cast<float> (juce::jmax (1, w));

    // Example: a 100 by 50 image has ratio 0.5; in 60 by 60 bounds (ratio 1) the height becomes
    // 30, so it is drawn 60 by 30.
    if (imageRatio > boundsRatio)
        w = juce::roundToInt (static_cast<float> (h) / imageRatio);
    else
        h = juce::roundToInt (static_cast<float> (w) * imageRatio);

    // The fitted picture is centred; in the example above it starts 15 pixels down.
    getLookAndFeel().drawImageButton (g, &image, (getWidth() - w) / 2, (getHeight() - h) / 2, w, h,
                                      juce::Colours::transparentBlack, 1.0f, *this);
}

//==============================================================================
void VorelButton::sendParameterValue (float value)
{
    // Callers check that parameter is set; the begin and end calls around the write make the host
    // see a single gesture.
    parameter->beginChangeGesture();
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
    parameter->endChangeGesture();
}

void VorelButton::releaseMomentary (bool notifyListeners)
{
    // A second release of the same press is a no-op, so the parameter gets only one 0.
    if (! momentaryHeld)
        return;

    // The flag is cleared before anything is sent, so a listener that calls back in finds nothing
    // held.
    momentaryHeld = false;

    if (parameter != nullptr)
        sendParameterValue (0.0f);

    // The destructor passes false, so no toggle notification goes out while the switch is being
    // torn down.
    if (notifyListeners)
        setToggleState (false, juce::sendNotification);
}

void VorelButton::mouseDown (const juce::MouseEvent& e)
{
    auto mods = RealtimeModifiers::get();

    if (swapMouseButtons)
        mods = RealtimeModifiers::withSwappedButtons (mods);

    if (mods.isRightButtonDown() || mods.isCtrlDown())
    {
        // An unbound switch ignores such presses entirely, so the base class never sees them and
        // the state stays as it was.
        if (! lockMenuEnabled)
            return;

        buildContextMenu();

        MenuPresenter::showContextMenu (*this, contextMenu, e);
        return;
    }

    // A push button lights on the press; timerCallback puts the light out again after the release.
    if (! getClickingTogglesState())
    {
        setToggleState (true, juce::dontSendNotification);
        litWhilePressed = true;
    }

    if (momentary)
    {
        setToggleState (true, juce::dontSendNotification);
        momentaryHeld = true;
        // Each press gets a new count, so a release still queued from an earlier press finds a
        // different number and does nothing.
        ++momentaryPresses;

        if (parameter != nullptr)
            sendParameterValue (1.0f);
    }

    // The base class then handles the click, which fires now because the switch triggers on mouse
    // down.
    juce::ImageButton::mouseDown (e);
}

void VorelButton::mouseUp (const juce::MouseEvent& e)
{
    const auto mods = RealtimeModifiers::get();
    // plainRelease is true when neither the right button nor Ctrl is held at release.
    const auto plainRelease = ! (mods.isRightButtonDown() || mods.isCtrlDown());

    // A press that lit the button or switched its parameter on is always
    // answered, whatever is held at release: otherwise the light or the
    // parameter would stay on.
    if (! getClickingTogglesState() && (plainRelease || litWhilePressed))
        startTimer (80);

    // Reset here so the next press starts with the button unlit.
    litWhilePressed = false;

    if (momentaryHeld)
    {
        // A press that comes before this release has run takes it over.
        juce::MessageManager::callAsync ([safeThis = SafePointer<VorelButton> (this), press = momentaryPresses]
        {
            // SafePointer turns null if the switch has been deleted. For example, press 1 queues a
            // check for 1; if press 2 comes first, the count is 2, and the held press is not cut
            // short.
            if (safeThis != nullptr && safeThis->momentaryPresses == press)
                safeThis->releaseMomentary (true);
        });
    }

    juce::ImageButton::mouseUp (e);
}

void VorelButton::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto dy = static_cast<double> (wheel.deltaY);
    const auto dx = static_cast<double> (wheel.deltaX);

    // Wheel up or left turns the switch on, down or right turns it off; movements within 0.01 on
    // both axes change nothing.
    if (dy > 0.01 || dx < -0.01)
        setToggleState (true, juce::sendNotification);
    else if (dy < -0.01 || dx > 0.01)
        setToggleState (false, juce::sendNotification);
}

bool VorelButton::keyPressed (const juce::KeyPress&)
{
    // Returning false passes every key on to the parent.
    return false;
}

void VorelButton::timerCallback()
{
    // Only the light goes out; listeners are not told.
    setToggleState (false, juce::dontSendNotification);
    // Stopping the timer makes the 80 ms light a single shot.
    stopTimer();
}

//==============================================================================
void VorelButton::visibilityChanged()
{
    juce::ImageButton::visibilityChanged();
    // The badge follows the switch's own visibility and shows only while locked.
    lockBadge.setVisible (isVisible() && locked);

    // A hidden switch gets no mouse-up, so a held momentary press is released here.
    if (! isVisible())
        releaseMomentary (true);
}

void VorelButton::enablementChanged()
{
    juce::ImageButton::enablementChanged();

    // Likewise a disabled switch gets no release of its own.
    if (! isEnabled())
        releaseMomentary (true);
}

void VorelButton::parentHierarchyChanged()
{
    juce::ImageButton::parentHierarchyChanged();

    // Once taken out of its parent, the switch ends a held press the same way.
    if (getParentComponent() == nullptr)
        releaseMomentary (true);
}

void VorelButton::lookAndFeelChanged()
{
    juce::ImageButton::lookAndFeelChanged();
    contextMenu.setLookAndFeel (&getLookAndFeel());
}
} // namespace vorel
