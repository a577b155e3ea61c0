/*
 * Tests VorelButton both as an image switch bound to a processor parameter and as an unbound push
 * button. The fixture builds a VexaProcessor, a button drawn with the processor's look and feel,
 * and a WindowStandIn listener. Tests call mouseDown and mouseUp directly.
 * RealtimeModifiers::Override sets which keys and buttons the button reads as held for the scope
 * of each override. MenuPresenter::Override records menus instead of opening them, and HostRecord
 * records the host events of one parameter. Deferred releases, fades and action messages arrive
 * only when the message loop is pumped, so tests use dispatchFor or dispatchUntil before checking
 * them.
 */
#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "WidgetTestHelpers.h"
#include "ui/MenuPresenter.h"
#include "ui/RealtimeModifiers.h"
#include "ui/VorelButton.h"

using namespace widget_testing;
using vorel::VorelButton;
using MK = juce::ModifierKeys;

namespace
{
// Both colours are opaque and far apart, so shownColour can tell which of the two plain images is
// on screen.
const juce::Colour offColour (0xff102030);
const juce::Colour onColour (0xffe0c040);

// What the main window does with a switch's click: one host gesture around
// the new state, except for the momentary buttons, which write themselves.
struct WindowStandIn : juce::Button::Listener
{
    // Counts every click, including momentary and unbound ones. The static_cast assumes only
    // VorelButtons ever register this listener. A latching switch gets exactly one begin, value
    // and end from here, which is the three-event sequence the tests expect.
    void buttonClicked (juce::Button* b) override
    {
        ++clicks;
        auto* button = static_cast<VorelButton*> (b);

        // Momentary buttons write their own on and off values from press and release. An unbound
        // button has no parameter to write, so both return before any gesture.
        if (button->momentary || button->parameter == nullptr)
            return;

        button->parameter->beginChangeGesture();
        button->parameter->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
        button->parameter->endChangeGesture();
    }

    int clicks = 0;
};

class ButtonTest : public testing::Test
{
protected:
    // The keeper is static, so it is built once before the suite's first test, reset after its
    // last, and shared by every test in between.
    static void SetUpTestSuite() { keeper = std::make_unique<chain_testing::SharedStoreKeeper>(); }
    static void TearDownTestSuite() { keeper.reset(); }

    // The button is made visible so that snapshot paints it and shownColour has pixels to read.
    ButtonTest()
    {
        button.setLookAndFeel (&processor.getLookAndFeel());
        button.setVisible (true);
    }

    // Clears the button's pointer to the processor's look and feel in the destructor body, before
    // the members themselves are destroyed.
    ~ButtonTest() override { button.setLookAndFeel (nullptr); }

    // Both images are 54 by 78 at 299,290, so scale 2 gives a 27 by 39 button. Only the click
    // listener is added; there is no action listener.
    void bind (juce::AudioProcessorParameter* parameter)
    {
        button.setup (parameter, plainImage (54, 78, offColour), plainImage (54, 78, onColour), 299, 290);
        button.addListeners (&window, nullptr);
        button.setImageScale (2);
    }

    // The mouse-up event keeps the press's modifiers, while the realtime override can differ.
    // Tests use this to show which of the two the button trusts at release.
    void press (juce::ModifierKeys held, juce::ModifierKeys heldAtRelease)
    {
        {
            vorel::RealtimeModifiers::Override mods (held);
            button.mouseDown (mouseAt (button, 5, 5, held));
        }
        {
            vorel::RealtimeModifiers::Override mods (heldAtRelease);
            button.mouseUp (mouseAt (button, 5, 5, held));
        }
    }

    // The images are plain, so the centre pixel stands for the whole image.
    juce::Colour shownColour() { return snapshot (button).getPixelAt (button.getWidth() / 2, button.getHeight() / 2); }

    static inline std::unique_ptr<chain_testing::SharedStoreKeeper> keeper;

    VexaProcessor processor;
    VorelButton button;
    WindowStandIn window;
};
} // namespace

//==============================================================================
TEST_F (ButtonTest, BoundSetupTakesTheStateNameAndLockMenu)
{
    processor.jitter->setValue (1.0f);
    bind (processor.jitter);

    // A value of 1.0 reads as on. The title comes from the parameter name, and fullWidth and
    // fullHeight keep the unscaled image size.
    EXPECT_EQ (button.parameter, processor.jitter);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.getClickingTogglesState());
    EXPECT_TRUE (button.lockMenuEnabled);
    EXPECT_EQ (button.getTitle(), "Jitter");
    EXPECT_EQ (button.fullWidth, 54);
    EXPECT_EQ (button.fullHeight, 78);
    EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // The poll sets the toggle without notification, so WindowStandIn never sees it.
    processor.jitter->setValue (0.0f);
    button.updateFromParameter();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (window.clicks, 0) << "the poll notifies nobody";
}

TEST_F (ButtonTest, ImageScaleSetsTheBoundsAndPlacesTheBadge)
{
    // Scales 2 and 3 divide the image, so 54/3 gives 18 and 78/3 gives 26. Scales 0 and 4 fall
    // back to 1 and the full 54 by 78. The position stays at the setup point in every case.
    struct Case
    {
        int scale, used, width, height;
    };

    juce::Component parent;
    parent.addAndMakeVisible (button);
    bind (processor.jitter);

    for (const auto& c : { Case { 0, 1, 54, 78 }, Case { 1, 1, 54, 78 }, Case { 2, 2, 27, 39 },
                           Case { 3, 3, 18, 26 }, Case { 4, 1, 54, 78 } })
    {
        button.setImageScale (c.scale);
        EXPECT_EQ (button.imageScale, c.used) << "scale " << c.scale;
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (299, 290, c.width, c.height)) << "scale " << c.scale;
    }

    // With a parent, the badge lives in the parent at the button's corner plus 2: 299+2 and 290+2,
    // 13 px square. It stays hidden while unlocked and does not take clicks.
    EXPECT_EQ (button.lockBadge.getParentComponent(), &parent);
    EXPECT_EQ (button.lockBadge.getBounds(), juce::Rectangle<int> (301, 292, 13, 13));
    EXPECT_FALSE (button.lockBadge.isVisible());
    EXPECT_FALSE (takesClicks (button.lockBadge));

    // Without a parent the badge is the button's own child, so its bounds are local (2,2). The 40
    // px image at scale 2 gives a 20 px button.
    VorelButton loose;
    loose.setupUnbound (plainImage (40, 40, offColour), plainImage (40, 40, onColour), 5, 6);
    loose.setImageScale (2);
    EXPECT_EQ (loose.getBounds(), juce::Rectangle<int> (5, 6, 20, 20));
    EXPECT_EQ (loose.lockBadge.getParentComponent(), &loose);
    EXPECT_EQ (loose.lockBadge.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
}

TEST_F (ButtonTest, LatchingSwitchFlipsOnPressAndTheWindowSendsOneGesture)
{
    bind (processor.jitter);
    HostRecord host (*processor.jitter);

    press (MK::leftButtonModifier, MK::leftButtonModifier);
    EXPECT_TRUE (button.getToggleState());
    // These events come from WindowStandIn, not from the button.
    EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end" }));
    EXPECT_TRUE (coloursNear (shownColour(), onColour));

    host.events.clear();
    press (MK::leftButtonModifier, MK::leftButtonModifier);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (host.events, expected ({ "begin", "value 0.000", "end" }));
    EXPECT_TRUE (coloursNear (shownColour(), offColour));
}

// Left or no button flag toggles, and ctrl-left or right opens the lock menu. Right does nothing
// when the lock menu is off. With the swap, right toggles while left and no flag open the menu.
TEST_F (ButtonTest, PressRulesWithCtrlRightAndTheButtonSwap)
{
    struct Case
    {
        const char* name;
        int mods;
        bool swap;
        bool lockMenu;
        const char* outcome; // "switch", "menu" or "nothing"
    };

    for (const auto& c : { Case { "left", MK::leftButtonModifier, false, true, "switch" },
                           Case { "no button flag", 0, false, true, "switch" },
                           Case { "ctrl-left", MK::leftButtonModifier | MK::ctrlModifier, false, true, "menu" },
                           Case { "right", MK::rightButtonModifier, false, true, "menu" },
                           Case { "right without lock menu", MK::rightButtonModifier, false, false, "nothing" },
                           Case { "swapped right", MK::rightButtonModifier, true, true, "switch" },
                           Case { "swapped left", MK::leftButtonModifier, true, true, "menu" },
                           Case { "swapped, no button flag", 0, true, true, "menu" } })
    {
        // Each case gets a fresh button because swap and lockMenu differ per case. The parameter
        // is reset to 0 and polled so that a toggle always shows as true.
        VorelButton b;
        b.setVisible (true);
        b.setLookAndFeel (&processor.getLookAndFeel());
        b.setup (processor.jitter, plainImage (54, 78, offColour), plainImage (54, 78, onColour), 0, 0);
        b.addListeners (&window, nullptr);
        b.swapMouseButtons = c.swap;
        b.lockMenuEnabled = c.lockMenu;
        processor.jitter->setValue (0.0f);
        b.updateFromParameter();
        HostRecord host (*processor.jitter);
        // Records the menu instead of running it, so the case can inspect it without blocking.
        vorel::MenuPresenter::Override menus;

        {
            vorel::RealtimeModifiers::Override mods ((MK (c.mods)));
            b.mouseDown (mouseAt (b, 5, 5, MK (c.mods)));
            b.mouseUp (mouseAt (b, 5, 5, MK (c.mods)));
        }

        const auto outcome = std::string (c.outcome);
        EXPECT_EQ (b.getToggleState(), outcome == "switch") << c.name;
        // Three events means one begin, value and end gesture.
        EXPECT_EQ (host.events.size(), outcome == "switch" ? 3u : 0u) << c.name;
        ASSERT_EQ (menus.shown.size(), outcome == "menu" ? 1u : 0u) << c.name;

        if (outcome == "menu")
        {
            // The menu targets this button with 24 px items: Lock is id 1 with an icon, then a
            // separator, then Lock All (3) and Unlock All (4).
            EXPECT_EQ (menus.shown[0].target, &b);
            EXPECT_EQ (menus.shown[0].standardItemHeight, 24);
            EXPECT_EQ (describeMenu (menus.shown[0].menu),
                       expected ({ "1 Lock [icon]", "---", "3 Lock All", "4 Unlock All" }));
        }

        // Detaches the listener and look and feel before this case's button is destroyed.
        b.removeListener (&window);
        b.setLookAndFeel (nullptr);
    }
}

TEST_F (ButtonTest, MenuAnswerReachesTheButtonOnlyWhileItLives)
{
    vorel::MenuPresenter::Override menus;
    auto b = std::make_unique<VorelButton>();
    b->setVisible (true);
    b->setup (processor.jitter, plainImage (54, 78, offColour), plainImage (54, 78, onColour), 0, 0);

    // Two right presses record two menus, each with its own callback, so one can be answered
    // before the button dies and one after.
    for (int i = 0; i < 2; ++i)
    {
        vorel::RealtimeModifiers::Override mods (MK::rightButtonModifier);
        b->mouseDown (mouseAt (*b, 5, 5, MK::rightButtonModifier));
    }

    // The listener is added after both menus were shown, so the message is posted when the answer
    // arrives, not when the menu opens.
    ActionRecord owner;
    b->addActionListener (&owner);

    ASSERT_EQ (menus.shown.size(), 2u);
    // Answering Lock sets the lock and badge at once. The message is posted asynchronously, hence
    // the dispatchUntil.
    menus.shown[0].callback (VorelButton::lockItem);
    EXPECT_TRUE (b->locked);
    EXPECT_TRUE (b->lockBadge.isVisible());
    ASSERT_TRUE (dispatchUntil ([&owner] { return owner.messages.size() == 1; }));
    EXPECT_EQ (owner.messages[0], "LockParameterUpdate");

    // The second menu is answered after its button is gone: nothing happens.
    b.reset();
    // This callback runs after the button is destroyed. The 30 ms dispatch gives any posted
    // message time to arrive before the check.
    menus.shown[1].callback (VorelButton::lockAllItem);
    dispatchFor (30);
    EXPECT_EQ (owner.messages, juce::StringArray ("LockParameterUpdate"));
}

//==============================================================================
TEST_F (ButtonTest, MomentaryButtonSendsOnAtPressAndOffAfterRelease)
{
    bind (processor.phaseHit);
    button.momentary = true;
    HostRecord host (*processor.phaseHit);

    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        // The press alone writes 1 in its own gesture; WindowStandIn returns early for momentary
        // buttons.
        button.mouseDown (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end" }));
    EXPECT_FLOAT_EQ (processor.phaseHit->getValue(), 1.0f);

    // The picture follows the parameter on the next poll.
    button.updateFromParameter();
    EXPECT_TRUE (coloursNear (shownColour(), onColour));

    {
        // With no modifiers held, the release cannot read as a menu press.
        vorel::RealtimeModifiers::Override mods;
        button.mouseUp (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    // The release has not written yet. The 20 ms dispatch runs it, sending a second gesture with 0
    // and turning the toggle off.
    EXPECT_EQ (host.events.size(), 3u) << "the release is deferred";

    dispatchFor (20);
    EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end", "begin", "value 0.000", "end" }));
    EXPECT_FLOAT_EQ (processor.phaseHit->getValue(), 0.0f);
    EXPECT_FALSE (button.getToggleState());
}

// Keys read at release would mean a menu press at press time (ctrl, right, or left when swapped).
// Each case shows the release still sends off.
TEST_F (ButtonTest, MomentaryButtonIsReleasedWhateverIsHeldAtRelease)
{
    struct Case
    {
        const char* name;
        int atPress;
        bool swap;
        int atRelease;
    };

    for (const auto& c : { Case { "ctrl at release", MK::leftButtonModifier, false, MK::ctrlModifier },
                           Case { "right button at release", MK::leftButtonModifier, false, MK::rightButtonModifier },
                           Case { "ctrl and right at release", MK::leftButtonModifier, false,
                                  MK::ctrlModifier | MK::rightButtonModifier },
                           Case { "swapped: right press", MK::rightButtonModifier, true, 0 },
                           Case { "swapped: right press, left at release", MK::rightButtonModifier, true,
                                  MK::leftButtonModifier } })
    {
        VorelButton b;
        b.setVisible (true);
        b.setup (processor.ampHit, plainImage (68, 74, offColour), plainImage (68, 74, onColour), 0, 0);
        b.momentary = true;
        b.swapMouseButtons = c.swap;
        HostRecord host (*processor.ampHit);

        {
            vorel::RealtimeModifiers::Override mods ((MK (c.atPress)));
            b.mouseDown (mouseAt (b, 5, 5, MK (c.atPress)));
        }
        EXPECT_FLOAT_EQ (processor.ampHit->getValue(), 1.0f) << c.name;
        {
            vorel::RealtimeModifiers::Override mods ((MK (c.atRelease)));
            // The event repeats the press's modifiers; only the realtime override changes.
            b.mouseUp (mouseAt (b, 5, 5, MK (c.atPress)));
        }
        dispatchFor (20);

        EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end", "begin", "value 0.000", "end" })) << c.name;
        EXPECT_FLOAT_EQ (processor.ampHit->getValue(), 0.0f) << c.name;
    }
}

// Each way the button loses the mouse must end with exactly one off gesture, even when no mouseUp
// reaches it.
TEST_F (ButtonTest, MomentaryButtonIsReleasedWhenItLosesTheMouseOrIsDestroyed)
{
    enum class Loss
    {
        destroyed,
        hidden,
        disabled,
        removedFromParent,
        destroyedBeforeTheDeferredRelease
    };

    for (const auto loss : { Loss::destroyed, Loss::hidden, Loss::disabled, Loss::removedFromParent,
                             Loss::destroyedBeforeTheDeferredRelease })
    {
        // host is declared before b, so it is still alive when b is destroyed and can record the
        // off gesture sent then.
        HostRecord host (*processor.dropOut);
        juce::Component parent;
        auto b = std::make_unique<VorelButton>();
        parent.addAndMakeVisible (*b);
        b->setup (processor.dropOut, plainImage (68, 74, offColour), plainImage (68, 74, onColour), 0, 0);
        b->momentary = true;

        {
            vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
            b->mouseDown (mouseAt (*b, 5, 5, MK::leftButtonModifier));
        }

        switch (loss)
        {
            case Loss::destroyed: b.reset(); break;
            case Loss::hidden: b->setVisible (false); break;
            case Loss::disabled: b->setEnabled (false); break;
            case Loss::removedFromParent: parent.removeChildComponent (b.get()); break;
            case Loss::destroyedBeforeTheDeferredRelease:
                b->mouseUp (mouseAt (*b, 5, 5, MK::leftButtonModifier));
                b.reset();
                break;
        }

        dispatchFor (20);

        // When the button survives, a late mouseUp must not add a second off gesture.
        if (b != nullptr)
        {
            // The release that follows later changes nothing more.
            b->mouseUp (mouseAt (*b, 5, 5, MK::leftButtonModifier));
            dispatchFor (20);
        }

        // The cast puts the case's number in any failure message.
        EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end", "begin", "value 0.000", "end" }))
            << static_cast<int> (loss);
        EXPECT_FLOAT_EQ (processor.dropOut->getValue(), 0.0f) << static_cast<int> (loss);
    }
}

// A press that comes before the deferred release has run cancels it. The parameter stays at 1, the
// second press sends another 1, and only the last release writes 0.
TEST_F (ButtonTest, AQuickSecondPressKeepsAMomentaryButtonOn)
{
    bind (processor.phaseHit);
    button.momentary = true;
    HostRecord host (*processor.phaseHit);
    // The left button stays held in the realtime modifiers for the whole test, releases included.
    vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);

    button.mouseDown (mouseAt (button, 5, 5, MK::leftButtonModifier));
    button.mouseUp (mouseAt (button, 5, 5, MK::leftButtonModifier));
    button.mouseDown (mouseAt (button, 5, 5, MK::leftButtonModifier)); // before the first release ran
    dispatchFor (20);
    EXPECT_FLOAT_EQ (processor.phaseHit->getValue(), 1.0f);

    button.mouseUp (mouseAt (button, 5, 5, MK::leftButtonModifier));
    dispatchFor (20);
    EXPECT_FLOAT_EQ (processor.phaseHit->getValue(), 0.0f);
    EXPECT_EQ (host.events, expected ({ "begin", "value 1.000", "end", "begin", "value 1.000", "end",
                                        "begin", "value 0.000", "end" }));
}

//==============================================================================
TEST_F (ButtonTest, UnboundPushButtonLightsWhilePressedAndGoesOutAfterRelease)
{
    // The listener goes in through setupUnbound's last argument, next to onClick.
    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    button.setupUnbound (plainImage (40, 40, offColour), plainImage (40, 40, onColour), 0, 0, &window);
    button.setImageScale (2);

    // An unbound button does not toggle by clicking, has no lock menu, and starts dark.
    EXPECT_FALSE (button.getClickingTogglesState());
    EXPECT_FALSE (button.lockMenuEnabled);
    EXPECT_TRUE (coloursNear (shownColour(), offColour));

    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        button.mouseDown (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    // Both onClick and the window listener fire once on the press.
    EXPECT_EQ (clicks, 1) << "the click fires on the press";
    EXPECT_EQ (window.clicks, 1);
    EXPECT_TRUE (coloursNear (shownColour(), onColour));

    {
        vorel::RealtimeModifiers::Override mods;
        button.mouseUp (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    // After release the button stays lit until an 80 ms timer puts it out. dispatchUntil allows up
    // to 1000 ms for that.
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (button.isTimerRunning());
    EXPECT_EQ (button.getTimerInterval(), 80);
    ASSERT_TRUE (dispatchUntil ([this] { return ! button.getToggleState(); }, 1000));
    EXPECT_TRUE (coloursNear (shownColour(), offColour));

    // Ctrl held at release still puts the light out.
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        button.mouseDown (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    {
        // Ctrl held at release would mean the menu on a bound switch; here the light still goes
        // out.
        vorel::RealtimeModifiers::Override mods (MK::ctrlModifier);
        button.mouseUp (mouseAt (button, 5, 5, MK::leftButtonModifier));
    }
    EXPECT_TRUE (dispatchUntil ([this] { return ! button.getToggleState(); }, 1000));

    // An unbound button writes to nothing and follows nothing.
    button.updateFromParameter();
    EXPECT_FALSE (button.getToggleState());
}

// Cases of magnitude 0.005, alone or mixed with -0.005, change nothing. Magnitude 0.02 switches:
// positive y or negative x turns on, while negative y or positive x turns off. 0.5 on both axes
// turns on.
TEST_F (ButtonTest, WheelTurnsTheSwitchOnOrOffBeyondASmallThreshold)
{
    struct Case
    {
        float deltaX, deltaY;
        bool startOn;
        bool endOn;
    };

    bind (processor.noiseEnv);

    for (const auto& c : { Case { 0.0f, 0.005f, false, false }, Case { 0.0f, 0.02f, false, true },
                           Case { -0.02f, 0.0f, false, true }, Case { 0.0f, -0.02f, true, false },
                           Case { 0.02f, 0.0f, true, false }, Case { 0.005f, -0.005f, true, true },
                           Case { 0.5f, 0.5f, false, true } })
    {
        // Sets both the toggle and the parameter quietly, so each case starts in a known state.
        button.setToggleState (c.startOn, juce::dontSendNotification);
        processor.noiseEnv->setValue (c.startOn ? 1.0f : 0.0f);
        button.mouseWheelMove (mouseAt (button, 5, 5), wheel (c.deltaX, c.deltaY));
        EXPECT_EQ (button.getToggleState(), c.endOn) << c.deltaX << " " << c.deltaY;
        // Seeing the parameter change shows that the wheel change went through the click
        // notification.
        EXPECT_EQ (processor.noiseEnv->getValue() > 0.5f, c.endOn) << "the window hears the change";
    }

    // The return key is not handled, so the keyboard does not work this button.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (ButtonTest, LockMenuOffersLockOrUnlockAndTellsTheWindow)
{
    juce::Component parent;
    parent.addAndMakeVisible (button);
    bind (processor.jitter);
    ActionRecord actions;
    // Adds only an action listener; the null slot adds no click listener.
    button.addListeners (nullptr, &actions);

    // The item shows the padlock its choice leads to.
    const auto colour = button.findColour (juce::Label::textColourId);
    button.buildContextMenu();
    EXPECT_EQ (describeMenu (button.contextMenu), expected ({ "1 Lock [icon]", "---", "3 Lock All", "4 Unlock All" }));
    EXPECT_EQ (padlockShown (button.contextMenu, VorelButton::lockItem, colour), "closed");

    // Lock, Unlock, Lock All and Unlock All each post a message, so these four answers add four
    // messages between them.
    button.handleMenuResult (VorelButton::lockItem);
    EXPECT_TRUE (button.locked);
    EXPECT_TRUE (button.lockBadge.isVisible());

    button.buildContextMenu();
    EXPECT_EQ (describeMenu (button.contextMenu), expected ({ "2 Unlock [icon]", "---", "3 Lock All", "4 Unlock All" }));
    EXPECT_EQ (padlockShown (button.contextMenu, VorelButton::unlockItem, colour), "open");

    button.handleMenuResult (VorelButton::unlockItem);
    EXPECT_FALSE (button.locked);
    EXPECT_FALSE (button.lockBadge.isVisible());

    button.handleMenuResult (VorelButton::lockAllItem);
    button.handleMenuResult (VorelButton::unlockAllItem);
    // Answer 0 and unknown id 8 post nothing, as the exact four-message list below shows.
    button.handleMenuResult (0);
    button.handleMenuResult (8);

    // Waits for four messages, then 20 ms more so any extra message would show up in the
    // comparison.
    ASSERT_TRUE (dispatchUntil ([&] { return actions.messages.size() >= 4; }));
    dispatchFor (20);
    EXPECT_EQ (actions.messages, juce::StringArray ({ "LockParameterUpdate", "LockParameterUpdate",
                                                      "LockParameterAll", "unLockParameterAll" }));

    // Hidden with the button, shown again with it while locked.
    button.handleMenuResult (VorelButton::lockItem);
    // The badge follows the button's visibility while locked.
    button.setVisible (false);
    EXPECT_FALSE (button.lockBadge.isVisible());
    button.setVisible (true);
    EXPECT_TRUE (button.lockBadge.isVisible());

    // No lock menu: nothing to build.
    button.lockMenuEnabled = false;
    // With the lock menu off, buildContextMenu leaves contextMenu with no items.
    button.buildContextMenu();
    EXPECT_EQ (button.contextMenu.getNumItems(), 0);
    // Detaches the local listener before it goes out of scope.
    button.removeActionListener (&actions);
}
