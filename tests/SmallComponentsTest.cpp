/*
 * Tests the small UI components by calling their handlers directly and checking pixels of
 * offscreen snapshots, so no window, real mouse or running timer is needed. Helpers render a
 * component at scale 1, compare colours per channel within a tolerance, build a synthetic mouse
 * event at (2, 2), count change broadcasts, and pump the message loop so asynchronous change
 * messages get delivered. Each test sets bounds before snapshotting, because the pixel coordinates
 * it checks assume those exact sizes.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/LoadingOverlay.h"
#include "ui/RoundedBoxBack.h"
#include "ui/RoundedBoxFront.h"
#include "ui/VorelBubble.h"
#include "ui/VorelLabel.h"
#include "ui/VorelLookAndFeel.h"
#include "ui/VorelTopBox.h"
#include "ui/VorelTopNotificationAmount.h"

namespace
{
juce::Image snapshot (juce::Component& component)
{
    // Rendering at scale 1.0 makes one image pixel equal one component unit, which every pixel
    // coordinate in the tests relies on.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Each ARGB channel is checked separately, so a failure names the channel, and the where label
// locates the pixel.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << where;
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
}

// An empty image counts as transparent, since neither loop runs.
bool fullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

// The event sits at local position (2, 2), with the component as both event and originator, a
// click count of 1 and no long press. Both timestamps use the same moment.
juce::MouseEvent mouseEventFor (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, {},
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, { 2.0f, 2.0f }, now, 1, false };
}

// Change broadcasts arrive asynchronously on the message thread, so count only grows after the
// loop is pumped.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Runs queued messages for the given time, which is what lets pending ChangeBroadcaster messages
// reach listeners inside a test.
void dispatchFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace

//==============================================================================
TEST (VorelLabel, ActsAsAButtonOnlyWithOnClick)
{
    // With no onClick set, neither mouseEnter nor mouseDown switches the cursor away from the
    // normal one.
    VorelLabel plain ("caption", "Mix");
    plain.setBounds (0, 0, 40, 14);
    plain.mouseEnter (mouseEventFor (plain));
    plain.mouseDown (mouseEventFor (plain));
    EXPECT_TRUE (plain.getMouseCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_EQ (plain.getName(), "caption");
    EXPECT_EQ (plain.getText(), "Mix");

    VorelLabel link ("link", "Manual");
    int clicks = 0;
    link.onClick = [&clicks] { ++clicks; };
    link.setBounds (0, 0, 40, 14);

    link.mouseEnter (mouseEventFor (link));
    EXPECT_TRUE (link.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // Each mouseDown alone fires onClick once, with no mouseUp: after the third press, clicks is
    // 3.
    for (int press = 1; press <= 3; ++press)
    {
        link.mouseDown (mouseEventFor (link));
        EXPECT_EQ (clicks, press);
    }
}

//==============================================================================
TEST (RoundedBoxes, TopBoxFillsAndShowsItsLowerOutlineBelow)
{
    vorel::VorelTopBox box;
    box.setBounds (0, 0, 40, 20);

    bool clicksOnBox = true, clicksOnChildren = true;
    // Both flags start true, so the expectations show that the box itself cleared them.
    box.getInterceptsMouseClicks (clicksOnBox, clicksOnChildren);
    EXPECT_FALSE (clicksOnBox);
    EXPECT_FALSE (clicksOnChildren);

    const auto image = snapshot (box);

    // Inside: the fill, exactly.
    EXPECT_EQ (image.getPixelAt (20, 9).getARGB(), 0xff1f2020u);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xff1f2020u);

    // The bottom row shows only the lower outline (half a pixel of its stroke).
    const auto below = image.getPixelAt (20, 19);
    // The stroke is centred on the outline edge, so the bottom row gets about half its coverage,
    // near alpha 128. The tolerance of 30 absorbs antialiasing.
    EXPECT_NEAR (below.getAlpha(), 128, 30);
    EXPECT_NEAR (below.getRed(), 0x1f, 3);
    EXPECT_NEAR (below.getGreen(), 0x21, 3);
    EXPECT_NEAR (below.getBlue(), 0x22, 3);

    // The black outline runs round the fill.
    EXPECT_LT (image.getPixelAt (0, 10).getRed(), 0x12);
    EXPECT_GT (image.getPixelAt (0, 10).getAlpha(), 100);
    EXPECT_LT (image.getPixelAt (20, 17).getRed(), 0x1c);

    // Rounded corners leave the very corner nearly empty.
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 100);
}

TEST (RoundedBoxes, BackFillsWithoutOutlineAndFrontOutlinesWithoutFill)
{
    vorel::RoundedBoxBack back;
    vorel::RoundedBoxFront front;
    back.setBounds (0, 0, 40, 20);
    front.setBounds (0, 0, 40, 20);

    // The casts give the initializer list one element type, so both boxes run through the same
    // checks.
    for (juce::Component* c : { (juce::Component*) &back, (juce::Component*) &front })
    {
        bool clicksOnBox = true, clicksOnChildren = true;
        c->getInterceptsMouseClicks (clicksOnBox, clicksOnChildren);
        EXPECT_FALSE (clicksOnBox);
        // A non-null cached image shows the component paints through an image cache, not straight
        // to the screen.
        EXPECT_NE (c->getCachedComponentImage(), nullptr) << "buffered to an image";
    }

    const auto backImage = snapshot (back);
    EXPECT_EQ (backImage.getPixelAt (20, 9).getARGB(), 0xff1f2020u);
    EXPECT_EQ (backImage.getPixelAt (20, 19).getAlpha(), 0);
    EXPECT_EQ (backImage.getPixelAt (20, 18).getAlpha(), 0);

    const auto frontImage = snapshot (front);
    EXPECT_EQ (frontImage.getPixelAt (20, 9).getAlpha(), 0);
    EXPECT_NEAR (frontImage.getPixelAt (20, 19).getRed(), 0x1f, 3);
    EXPECT_GT (frontImage.getPixelAt (20, 19).getAlpha(), 90);
    EXPECT_GT (frontImage.getPixelAt (0, 10).getAlpha(), 100);

    // The front laid over the back gives the top box's picture.
    vorel::VorelTopBox top;
    top.setBounds (0, 0, 40, 20);
    // JUCE Image copies share pixel data, so createCopy keeps drawing the front from changing
    // backImage.
    auto combined = backImage.createCopy();
    {
        // The Graphics object is scoped so it is destroyed before combined's pixels are read.
        juce::Graphics g (combined);
        g.drawImageAt (frontImage, 0, 0);
    }
    const auto topImage = snapshot (top);
    // Every pixel is compared with a tolerance of 2, which allows compositing rounding between two
    // passes and one.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            expectColourNear (combined.getPixelAt (x, y), topImage.getPixelAt (x, y), 2,
                              "pixel " + std::to_string (x) + ", " + std::to_string (y));
}

//==============================================================================
TEST (VorelTopNotificationAmount, DrawsNothingWithoutNotices)
{
    vorel::VorelTopNotificationAmount badge;
    badge.setBounds (0, 0, 30, 16);

    bool clicksOnBadge = true, clicksOnChildren = true;
    badge.getInterceptsMouseClicks (clicksOnBadge, clicksOnChildren);
    EXPECT_FALSE (clicksOnBadge);

    // Zero and negative counts are both expected to draw nothing at all.
    for (int count : { 0, -3 })
    {
        badge.count = count;
        EXPECT_TRUE (fullyTransparent (snapshot (badge))) << "count " << count;
    }
}

TEST (VorelTopNotificationAmount, DrawsTheCountCentredOnTheRedBadge)
{
    vorel::VorelTopNotificationAmount badge;
    badge.setBounds (0, 0, 30, 16);
    badge.count = 12;

    const auto image = snapshot (badge);

    EXPECT_EQ (image.getPixelAt (3, 8).getARGB(), 0xffe74f47u);
    EXPECT_EQ (image.getPixelAt (27, 3).getARGB(), 0xffe74f47u);
    EXPECT_EQ (image.getPixelAt (29, 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (15, 0).getAlpha(), 0);

    // The light text: its ink sits in the middle and fits a 12-pixel font.
    juce::Rectangle<int> ink;
    // Ink is the union of pixels whose green is above 0xb0. The badge fill 0xffe74f47 has green
    // 0x4f, so only the light text passes.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getGreen() > 0xb0)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    ASSERT_FALSE (ink.isEmpty());
    // The centre of the 30 by 16 badge is (15, 8).
    EXPECT_NEAR (ink.getCentreX(), 15, 2);
    EXPECT_NEAR (ink.getCentreY(), 8, 2);
    EXPECT_LE (ink.getHeight(), 12);
    EXPECT_GE (ink.getHeight(), 6);
    EXPECT_GE (ink.getWidth(), 8);
}

//==============================================================================
TEST (LoadingOverlay, DotsCountToThreeAndStartAgain)
{
    vorel::LoadingOverlay overlay;
    EXPECT_TRUE (overlay.isAlwaysOnTop());
    EXPECT_TRUE (overlay.dots.isEmpty());

    // The dots run with a period of four calls: after three dots comes the empty string, then the
    // cycle starts again.
    const char* expected[] = { ".", "..", "...", "", ".", ".." };
    for (auto* dots : expected)
    {
        overlay.timerCallback();
        EXPECT_EQ (overlay.dots, dots);
    }
}

TEST (LoadingOverlay, CoversTheWindowWithADashedFrame)
{
    vorel::LoadingOverlay overlay;
    overlay.setBounds (0, 0, 200, 100);

    const auto image = snapshot (overlay);

    // The veil: light grey at 0.55.
    expectColourNear (image.getPixelAt (3, 3), juce::Colour (0xffc9c9c9).withAlpha ((juce::uint8) 140), 1, "veil");
    expectColourNear (image.getPixelAt (196, 96), juce::Colour (0xffc9c9c9).withAlpha ((juce::uint8) 140), 1, "veil");

    // Dashes of 12 drawn and 12 skipped, 5 thick, 7 px inside the edges.
    const auto veil = image.getPixelAt (25, 7);
    // The dashes start at x = 7, so they cover 7 to 19 and 31 to 43. That puts x = 25 in the first
    // gap, which should look like plain veil.
    expectColourNear (veil, image.getPixelAt (3, 3), 1, "gap in the top dash line");

    // Each side starts with a dash at its first corner, going clockwise.
    for (auto p : { juce::Point<int> (12, 7), juce::Point<int> (36, 7), juce::Point<int> (192, 12),
                    juce::Point<int> (188, 93), juce::Point<int> (7, 88), juce::Point<int> (7, 12) })
    {
        const auto dash = image.getPixelAt (p.x, p.y);
        EXPECT_GT (dash.getAlpha(), veil.getAlpha()) << p.x << ", " << p.y;
        // A dash pixel must be more opaque and darker than the veil around it.
        EXPECT_LT (dash.getRed(), veil.getRed()) << p.x << ", " << p.y;
    }
}

//==============================================================================
TEST (VorelBubble, StartsHiddenAndPaintsInTheLookAndFeelsBubbleColours)
{
    vorel::VorelLookAndFeel lf;
    vorel::VorelBubble bubble;
    bubble.setLookAndFeel (&lf);
    bubble.setBounds (0, 0, 120, 30);

    // The bubble starts hidden at alpha 0, but the snapshot below still shows it painting its
    // colours.
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.getAlpha(), 0.0f);
    EXPECT_TRUE (bubble.isAlwaysOnTop());

    {
        const auto image = snapshot (bubble);
        expectColourNear (image.getPixelAt (60, 4), juce::Colour (0xf2d2d2d2), 1, "bubble fill");
        EXPECT_LT (image.getPixelAt (60, 0).getRed(), 0xd2) << "outline";
        // Corner coverage below the fill alpha 0xf2 shows the corner is rounded.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 0xf2, true) << "rounded corner";
    }

    bubble.setBounds (0, 0, 240, 30);
    bubble.setText ("Thanks");
    EXPECT_EQ (bubble.text, "Thanks");
    {
        const auto image = snapshot (bubble);
        int darkPixels = 0;
        // The scan takes the middle 60 pixels around x = 120 of the 240-wide bubble, on its centre
        // row.
        for (int x = 90; x < 150; ++x)
            if (image.getPixelAt (x, 15).getRed() < 0x80)
                ++darkPixels;
        EXPECT_GT (darkPixels, 3) << "text across the middle";
        expectColourNear (image.getPixelAt (3, 15), juce::Colour (0xf2d2d2d2), 1, "fill beside the text");
    }

    // Detaches the look-and-feel before lf goes out of scope.
    bubble.setLookAndFeel (nullptr);
}

TEST (VorelBubble, FadeOutOfATransparentBubbleDoesNothing)
{
    vorel::VorelBubble bubble;
    ChangeCounter listener;
    bubble.addChangeListener (&listener);

    bubble.setVisible (true);
    // The alpha is still 0 from construction, so fadeOut leaves the bubble visible and broadcasts
    // nothing.
    bubble.fadeOut();
    dispatchFor (30);

    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (listener.count, 0);
    bubble.removeChangeListener (&listener);
}

TEST (VorelBubble, FadeOutHidesAtOnceAndTellsTheListenersOnce)
{
    vorel::VorelBubble bubble;
    ChangeCounter listener;
    bubble.addChangeListener (&listener);

    bubble.setAlpha (1.0f);
    bubble.setVisible (true);
    // At alpha 1, fadeOut hides the bubble at once. The listener only hears of it after the
    // dispatch loop runs.
    bubble.fadeOut();

    EXPECT_FALSE (bubble.isVisible());
    dispatchFor (30);
    EXPECT_EQ (listener.count, 1);

    // A click fades it out the same way.
    bubble.setVisible (true);
    // A count of 2 after the click confirms one broadcast per fade, with none repeated.
    bubble.mouseDown (mouseEventFor (bubble));
    EXPECT_FALSE (bubble.isVisible());
    dispatchFor (30);
    EXPECT_EQ (listener.count, 2);

    bubble.removeChangeListener (&listener);
}
