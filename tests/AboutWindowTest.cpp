/*
 * Tests AboutWindow as a hidden child covering a 1171 by 487 canvas: label layout and fonts,
 * painted pixels, which presses count as logo clicks and which close the box, the speech bubble's
 * text sequence, and the short fade on close. Presses are synthesised by building a
 * juce::MouseEvent and calling mouseDown directly, in the order JUCE delivers them, so no real
 * mouse is involved. Tests that wait on timers run the message loop and skip themselves without a
 * display. showAndSettle has to come before any press that is meant to reach a fully shown box.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "TestHelpers.h"
#include "editor/AboutWindow.h"
#include "ui/VorelLookAndFeel.h"

namespace
{
void dispatchFor (int milliseconds)
{
    // Runs the message loop for that many milliseconds, which lets the timers behind the fades
    // fire.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// The about box as the main window holds it: a child covering the whole canvas.
class AboutWindowTest : public testing::Test
{
protected:
    // The look-and-feel is set on the canvas and reaches the box through its parent;
    // addChildComponent leaves the box hidden, as the first test expects.
    AboutWindowTest()
    {
        canvas.setLookAndFeel (&lookAndFeel);
        canvas.setSize (1171, 487);
        canvas.addChildComponent (about);
        about.setBounds (canvas.getLocalBounds());
    }

    ~AboutWindowTest() override { canvas.setLookAndFeel (nullptr); }

    // Shows the box and lets its fade-in end, so that it takes presses. The fade
    // runs on the message loop's timer, which a busy machine may hold back far
    // longer than the fade itself lasts: the loop runs until it has ended.
    void showAndSettle()
    {
        about.show();

        // Waits at most 5000 ms in 10 ms steps, up to 500 rounds, and stops as soon as the alpha
        // reaches 1.
        for (int waited = 0; waited < 5000 && about.getAlpha() < 1.0f; waited += 10)
            dispatchFor (10);

        dispatchFor (20);
    }

    // A press as JUCE delivers it: first to the component under the mouse, then
    // to its mouse listeners, the about box among them.
    void pressAt (juce::Component& target, juce::Point<int> positionInTarget)
    {
        const auto now = juce::Time::getCurrentTime();
        const auto position = positionInTarget.toFloat();
        // The event uses the same point as current and down position, the target as both event and
        // original component, a click count of 1 and no drag.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                      juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, 1, false);
        target.mouseDown (event);

        // Stops the box from getting the same press twice when it is itself the target.
        if (&target != &about)
            about.mouseDown (event);
    }

    // Coordinates are in the box's space, which equals the canvas's because the box covers the
    // canvas from its origin.
    void pressAt (int x, int y) { pressAt (about, { x, y }); }

    // (585, 80) lies inside the logo rows, whose centre is x 585.
    void clickLogo (int times)
    {
        for (int i = 0; i < times; ++i)
            pressAt (585, 80);
    }

    // Members are destroyed in reverse order, so the box goes first, then the canvas, and the
    // look-and-feel last.
    vorel::VorelLookAndFeel lookAndFeel;
    juce::Component canvas;
    AboutWindow about;
};
} // namespace

//==============================================================================
TEST_F (AboutWindowTest, CentresItsPanelAndLaysOutEveryRow)
{
    EXPECT_FALSE (about.isVisible());
    EXPECT_TRUE (about.isAlwaysOnTop());
    // The 240 wide panel is centred across 1171: (1171 - 240) / 2 = 465.5, kept as 465, so its
    // centre x is 585.
    EXPECT_EQ (about.getBoxBounds(), juce::Rectangle<int> (465, 44, 240, 403));

    struct Row
    {
        const juce::Label* label;
        int y, height;
        float fontHeight;
        bool bold;
    };

    // Credit rows step by 45; the heading starts 16 above its text and both are 22 high, e.g. for
    // credit 1 the heading is at 214 and the text at 230.
    std::vector<Row> rows { { &about.getNameLabel(), 117, 20, 16.0f, true },
                            { &about.getVersionLabel(), 137, 20, 12.0f, false },
                            { &about.getNoticeLabel(), 395, 42, 12.0f, false } };

    for (int i = 0; i < AboutWindow::numCredits; ++i)
    {
        rows.push_back ({ &about.getCreditHeading (i), 169 + 45 * i, 22, 14.0f, true });
        rows.push_back ({ &about.getCreditText (i), 185 + 45 * i, 22, 14.0f, false });
    }

    for (const auto& row : rows)
    {
        const auto& label = *row.label;
        SCOPED_TRACE (label.getText().toStdString());
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (465, row.y, 240, row.height));
        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), row.fontHeight);
        EXPECT_EQ (label.getFont().getTypefacePtr(), row.bold ? vorel::VorelLookAndFeel::getBoldTypeface()
                                                              : vorel::VorelLookAndFeel::getRegularTypeface());
        EXPECT_FALSE (label.getText().isEmpty());

        // Labels must not take clicks, so a press on any row reaches the box's own handler.
        bool clicksOnLabel = true, clicksOnChildren = true;
        label.getInterceptsMouseClicks (clicksOnLabel, clicksOnChildren);
        EXPECT_FALSE (clicksOnLabel);
    }

    EXPECT_EQ (about.getNameLabel().getText(), "Vexa");
    EXPECT_TRUE (about.getVersionLabel().getText().startsWith ("Version 1.1.0 ("));
    EXPECT_TRUE (about.getVersionLabel().getText().endsWith (")"));
    EXPECT_TRUE (about.getNoticeLabel().getText().startsWith (juce::String (juce::CharPointer_UTF8 ("\xc2\xa9"))));

    // The square logo fitted centred into the logo rows.
    ASSERT_NE (about.getLogo(), nullptr);
    // A centre of 79 and a height of 48 put the logo from y 55 to 103, the same rows the press
    // test treats as the logo.
    const auto logoBounds = about.getLogo()->getBoundsInParent();
    EXPECT_NEAR (logoBounds.getCentreX(), 585, 1);
    EXPECT_NEAR (logoBounds.getCentreY(), 79, 1);
    EXPECT_NEAR (logoBounds.getHeight(), 48, 1);

    const auto& bubble = about.getSpeechBubble();
    // The 210 wide bubble is centred on the panel as well: 480 + 105 = 585.
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (480, 121, 210, 40));
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.text, "You are uncommonly curious!");
    EXPECT_FLOAT_EQ (bubble.font.getHeight(), 14.0f);
}

TEST_F (AboutWindowTest, PaintsALightPanelAndADarkLogoOverATransparentCover)
{
    about.setVisible (true);
    // Snapshot of the box with its children at scale 1, so pixels match component coordinates.
    const auto image = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);

    // The box covers the whole canvas but paints only the panel, so points off the panel stay
    // fully transparent.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << "outside the panel";
    EXPECT_EQ (image.getPixelAt (1000, 300).getAlpha(), 0) << "outside the panel";

    // (600, 442) lies inside the panel near its bottom edge, which ends at 44 + 403 = 447.
    const auto fill = image.getPixelAt (600, 442);
    EXPECT_NEAR (fill.getAlpha(), 0xf2, 2);
    EXPECT_NEAR (fill.getRed(), 0xd2, 2);

    // The logo's ring, across the top of the logo rows, takes the label text colour.
    auto darkest = image.getPixelAt (585, 55);

    // Takes the darkest pixel of rows 55 to 64 in the centre column, since antialiasing can spread
    // the ring over several rows.
    for (int y = 55; y < 65; ++y)
        if (image.getPixelAt (585, y).getRed() < darkest.getRed())
            darkest = image.getPixelAt (585, y);

    EXPECT_NEAR (darkest.getRed(), 0x20, 4);
    EXPECT_NEAR (darkest.getBlue(), 0x20, 4);
    EXPECT_GT (darkest.getAlpha(), 0xf0);
}

TEST_F (AboutWindowTest, PressesOnTheLogoRowsEdgesIncludedCountAndOthersClose)
{
    // Runs the message loop, which needs an X display.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    struct Case
    {
        int x, y;
        bool onLogo;
    };

    // Covers the four corners of the logo rows, x 465 to 705 and y 55 to 103 edges included, the
    // first pixel past each edge, and points far off; each case shows the box again because a
    // press off the logo closes it.
    const Case cases[] { { 465, 55, true },  { 705, 55, true },  { 465, 103, true }, { 705, 103, true },
                         { 585, 80, true },  { 464, 80, false }, { 706, 80, false }, { 585, 54, false },
                         { 585, 104, false }, { 585, 300, false }, { 20, 20, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("press at " + std::to_string (c.x) + ", " + std::to_string (c.y));
        showAndSettle();
        ASSERT_TRUE (about.isVisible());

        pressAt (c.x, c.y);

        // The count starts from 0 on every showing, so a single press gives either 1 or 0.
        EXPECT_EQ (about.getLogoClicks(), c.onLogo ? 1 : 0);
        EXPECT_EQ (about.isVisible(), c.onLogo);
    }
}

TEST_F (AboutWindowTest, LogoClicksBringUpTheBubbleAndChangeItsText)
{
    // Runs the message loop, which needs an X display.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    showAndSettle();

    struct Step
    {
        int clicks;
        bool bubbleShown;
        const char* text;
    };

    // Targets are cumulative: the bubble appears on the fourth click, and its text changes at
    // clicks 6, 8, 10, 38 and 42, staying put between those counts.
    const Step steps[] { { 1, false, "You are uncommonly curious!" },
                         { 3, false, "You are uncommonly curious!" },
                         { 4, true, "You are uncommonly curious!" },
                         { 5, true, "You are uncommonly curious!" },
                         { 6, true, "Look behind you,\na Three-Headed Monkey!" },
                         { 7, true, "Look behind you,\na Three-Headed Monkey!" },
                         { 8, true, "Banana Hammock." },
                         { 10, true, "What happens if you\nclick it 42 times?" },
                         { 37, true, "What happens if you\nclick it 42 times?" },
                         { 38, true, "The answer is..." },
                         { 42, true, "42" },
                         { 50, true, "42" } };

    for (const auto& step : steps)
    {
        // Clicks only the difference, e.g. two clicks to go from 1 to 3.
        clickLogo (step.clicks - about.getLogoClicks());
        SCOPED_TRACE ("after " + std::to_string (step.clicks) + " logo clicks");
        EXPECT_EQ (about.getLogoClicks(), step.clicks);
        EXPECT_EQ (about.getSpeechBubble().isVisible(), step.bubbleShown);
        EXPECT_EQ (about.getSpeechBubble().text, juce::String (step.text));
        EXPECT_TRUE (about.isVisible());
    }

    // By 400 ms the bubble's fade-in has ended.
    dispatchFor (400);
    EXPECT_FLOAT_EQ (about.getSpeechBubble().getAlpha(), 1.0f) << "the bubble fades in fully";

    // A new showing starts over: no bubble, first text, and the fourth click shows it again.
    pressAt (20, 20);
    // The press at (20, 20), off the panel, closes the box; the next showing must reset both the
    // count and the bubble.
    EXPECT_FALSE (about.isVisible());
    showAndSettle();

    EXPECT_EQ (about.getLogoClicks(), 0);
    EXPECT_FALSE (about.getSpeechBubble().isVisible());
    EXPECT_EQ (about.getSpeechBubble().text, "You are uncommonly curious!");

    clickLogo (3);
    EXPECT_FALSE (about.getSpeechBubble().isVisible());
    clickLogo (1);
    EXPECT_TRUE (about.getSpeechBubble().isVisible());
    EXPECT_EQ (about.getSpeechBubble().text, "You are uncommonly curious!");
}

TEST_F (AboutWindowTest, APressOnTheBubbleHidesOnlyTheBubbleForTheRestOfTheShowing)
{
    showAndSettle();
    clickLogo (4);
    dispatchFor (400);
    ASSERT_TRUE (about.getSpeechBubble().isVisible());

    // (100, 20) lies inside the 210 by 40 bubble; the press goes to the bubble first and then to
    // the box, which must not close.
    pressAt (about.getSpeechBubble(), { 100, 20 });

    EXPECT_FALSE (about.getSpeechBubble().isVisible());
    EXPECT_TRUE (about.isVisible()) << "the box stays open";
    // A press on the bubble is not a logo click, so the count stays at 4.
    EXPECT_EQ (about.getLogoClicks(), 4);

    // Later counts still change the text of the hidden bubble, but never show it.
    clickLogo (2);
    EXPECT_FALSE (about.getSpeechBubble().isVisible());
    EXPECT_EQ (about.getSpeechBubble().text, "Look behind you,\na Three-Headed Monkey!");
}

TEST_F (AboutWindowTest, ClosesWithAShortFadeAndOpensAgain)
{
    // Runs the message loop, which needs an X display.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    showAndSettle();
    EXPECT_FLOAT_EQ (about.getAlpha(), 1.0f);
    const auto childrenWhileOpen = canvas.getNumChildComponents();

    // Closing removes the box at once and puts a picture of it in its place for the fade, hence
    // one more child on the canvas.
    pressAt (300, 300);

    // Hidden at once; a picture of it fades out in its place.
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (canvas.getNumChildComponents(), childrenWhileOpen + 1);

    // After 150 ms the fade is over, the picture is removed and the box's alpha is 0.
    dispatchFor (150);
    EXPECT_EQ (canvas.getNumChildComponents(), childrenWhileOpen);
    EXPECT_FLOAT_EQ (about.getAlpha(), 0.0f);

    // A press on the hidden, faded box changes nothing.
    pressAt (300, 300);
    EXPECT_FALSE (about.isVisible());

    showAndSettle();
    EXPECT_TRUE (about.isVisible());
    EXPECT_FLOAT_EQ (about.getAlpha(), 1.0f);
}
