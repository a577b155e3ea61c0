/*
 * Tests VorelKnob's value bubble, shown while a knob is pressed, turned or double-clicked, and its
 * value box (editBubble), opened by shift-click or the menu's Edit Value item. The fixture puts
 * the knob in a 600 by 400 window component that uses the processor's look and feel.
 * setUpLikeTheEditor gives the knob bubble mode 2, the window as bubble parent, an alpha of 0.94,
 * and an offset above the knob. Show, hide and fade happen on timers and animations, so tests read
 * timer intervals right after an action and pump the message loop to see the result.
 * TextStubParameter lets one test choose exactly what parsing typed text returns.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "TestHelpers.h"
#include "WidgetTestHelpers.h"
#include "ui/RealtimeModifiers.h"
#include "ui/VorelKnob.h"

using namespace widget_testing;
using vorel::VorelKnob;
using MK = juce::ModifierKeys;

namespace
{
// A parameter whose text conversion answers whatever the test says.
struct TextStubParameter : juce::AudioProcessorParameter
{
    // The stub's getValueForText ignores the text and returns answer, so a test can feed NaN,
    // infinity or out-of-range results. getText formats to two decimals, and the box shows that
    // text back.
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "Stub"; }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float v, int) const override { return juce::String (v, 2); }
    float getValueForText (const juce::String&) const override { return answer; }

    // The stub starts at 0.4, which the non-finite cases expect to keep.
    float value = 0.4f;
    float answer = 0.0f;
};

class BubbleTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { keeper = std::make_unique<chain_testing::SharedStoreKeeper>(); }
    static void TearDownTestSuite() { keeper.reset(); }

    BubbleTest()
    {
        // Bubbles are parented to this window, so they pick up the same look and feel as the knob.
        window.setLookAndFeel (&processor.getLookAndFeel());
        window.setSize (600, 400);
        window.addAndMakeVisible (knob);
    }

    ~BubbleTest() override
    {
        // Removes the knob and any bubbles from the window before its look and feel is cleared and
        // the members are destroyed.
        window.removeAllChildren();
        window.setLookAndFeel (nullptr);
    }

    // As the editor sets its value knobs up.
    void setUpLikeTheEditor (juce::AudioProcessorParameter* parameter, int frameSize = 76)
    {
        // A 129-frame filmstrip of 76 px frames at 200,150. After applyImageScale the knob is 38
        // by 38, as the first test asserts.
        knob.setup (parameter, numberedFilmstrip (frameSize, frameSize, 129), 129, 200, 150);
        knob.bubbleMode = 2;
        knob.bubbleParent = &window;
        knob.bubbleAlpha = 0.94f;
        knob.applyImageScale();
        knob.bubbleOffsetX = 0.0f;
        // For a 38 px knob this is -(38+36) = -74.
        knob.bubbleOffsetY = -static_cast<float> (knob.getHeight() + 36);
    }

    void leftPress()
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier));
    }

    void leftRelease()
    {
        // Releases with no modifiers held.
        vorel::RealtimeModifiers::Override mods;
        knob.mouseUp (mouseAt (knob, 5, 5, MK::leftButtonModifier));
    }

    // Shift is held through both press and release, and it opens the value box.
    void shiftClick()
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier | MK::shiftModifier);
        knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier | MK::shiftModifier));
        knob.mouseUp (mouseAt (knob, 5, 5, MK::leftButtonModifier | MK::shiftModifier));
    }

    static inline std::unique_ptr<chain_testing::SharedStoreKeeper> keeper;

    VexaProcessor processor;
    juce::Component window;
    VorelKnob knob { "knob" };
};
} // namespace

//==============================================================================
TEST_F (BubbleTest, PressShowsTheValueAboveTheKnobAndReleaseFadesItOut)
{
    setUpLikeTheEditor (processor.mix);
    ASSERT_EQ (knob.getBounds(), juce::Rectangle<int> (200, 150, 38, 38));

    leftPress();
    ASSERT_NE (knob.bubble, nullptr);
    auto& bubble = *knob.bubble;
    EXPECT_EQ (bubble.getParentComponent(), &window);
    EXPECT_EQ (bubble.text, knob.getTextFromValue (knob.getValue()));
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_TRUE (bubble.isAlwaysOnTop());

    // Centred on the knob, 31 px above its top edge, 25 px high.
    const auto textWidth = static_cast<int> (std::ceil (bubble.font.getStringWidthFloat (bubble.text)));
    EXPECT_EQ (bubble.getWidth(), textWidth + 21);
    EXPECT_EQ (bubble.getHeight(), 25);
    EXPECT_EQ (bubble.getX(), 200 + (38 - (textWidth + 20)) / 2);
    EXPECT_EQ (bubble.getY(), 150 - 31);

    // Component alpha is kept in steps of 1/255.
    ASSERT_TRUE (dispatchUntil ([&] { return std::abs (bubble.getAlpha() - 0.94f) < 0.004f; }, 1500));

    leftRelease();
    // Release starts the hide timer; after the fade the bubble is hidden at alpha 0.
    EXPECT_TRUE (bubble.isTimerRunning());
    ASSERT_TRUE (dispatchUntil ([&] { return ! bubble.isVisible(); }, 1500));
    EXPECT_EQ (bubble.getAlpha(), 0.0f);

    // The next press shows the same bubble again.
    leftPress();
    // The bubble is reused, not rebuilt.
    EXPECT_EQ (knob.bubble.get(), &bubble);
    EXPECT_TRUE (bubble.isVisible());
    leftRelease();
}

TEST_F (BubbleTest, DragUpdatesTheTextAndOtherModesShowNoBubble)
{
    // A start of 0.2 and a 75 px upward drag (from y 5 to -70) brings the value to 0.5.
    processor.mix->setValue (0.2f);
    setUpLikeTheEditor (processor.mix);
    leftPress();
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        knob.mouseDrag (mouseAt (knob, 5, -70, MK::leftButtonModifier));
    }
    EXPECT_NEAR (knob.getValue(), 0.5, 1e-6);
    EXPECT_EQ (knob.bubble->text, knob.getTextFromValue (knob.getValue()));
    // Matches the parameter's own text capped at 4 characters.
    EXPECT_EQ (knob.bubble->text, processor.mix->getText (static_cast<float> (knob.getValue()), 4));
    leftRelease();

    // Modes 1, 3 and 4 create no bubble from press, wheel or release.
    for (int mode : { 1, 3, 4 })
    {
        VorelKnob other ("other");
        window.addAndMakeVisible (other);
        other.setup (processor.mix, numberedFilmstrip (20, 20, 3), 3, 0, 0);
        other.bubbleMode = mode;
        other.bubbleParent = &window;
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        other.mouseDown (mouseAt (other, 5, 5, MK::leftButtonModifier));
        other.mouseWheelMove (mouseAt (other, 5, 5), wheel (0.0f, 0.5f));
        other.mouseUp (mouseAt (other, 5, 5, MK::leftButtonModifier));
        EXPECT_EQ (other.bubble, nullptr) << "mode " << mode;
    }
}

TEST_F (BubbleTest, WheelAndDoubleClickShowTheBubbleForAWhile)
{
    setUpLikeTheEditor (processor.mix);

    // A wheel step on a knob without a bubble yet creates one and leaves it up.
    knob.mouseWheelMove (mouseAt (knob, 5, 5), wheel (0.0f, -0.5f));
    // The first wheel step creates the bubble and starts no hide timer.
    ASSERT_NE (knob.bubble, nullptr);
    EXPECT_FALSE (knob.bubble->isTimerRunning());
    EXPECT_EQ (knob.bubble->text, knob.getTextFromValue (knob.getValue()));

    // The next one updates it and hides it 600 ms later.
    juce::Time later = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (50);
    Mouse m;
    m.time = later;
    knob.mouseWheelMove (m.on (knob), wheel (0.0f, -0.5f));
    EXPECT_TRUE (knob.bubble->isTimerRunning());
    EXPECT_EQ (knob.bubble->text, knob.getTextFromValue (knob.getValue()));
    ASSERT_TRUE (dispatchUntil ([this] { return ! knob.bubble->isVisible(); }, 1500));

    // In this setup, double-click puts the value at 1.0 and shows it with a timer running.
    knob.mouseDoubleClick (mouseAt (knob, 5, 5));
    EXPECT_EQ (knob.bubble->text, knob.getTextFromValue (1.0));
    EXPECT_TRUE (knob.bubble->isVisible());
    EXPECT_TRUE (knob.bubble->isTimerRunning());

    // Leaving the knob hides it too.
    knob.mouseExit (mouseAt (knob, 5, 5));
    ASSERT_TRUE (dispatchUntil ([this] { return ! knob.bubble->isVisible(); }, 1500));
}

// Each way a bubble or the value box closes waits its own time before the
// fade: read from the timer itself right after the action.
TEST_F (BubbleTest, EveryHideWaitsItsOwnTime)
{
    // Press and release first, so the value bubble exists before the cases read its timer.
    setUpLikeTheEditor (processor.mix);
    leftPress();
    leftRelease(); // the value bubble now exists

    // The lambdas fetch the timer at call time because editBubble exists only after the first
    // shift-click.
    const auto valueBubble = [this]() -> juce::Timer& { return *knob.bubble; };
    const auto valueBox = [this]() -> juce::Timer& { return *knob.editBubble; };

    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::function<juce::Timer&()> timer;
        int intervalMs;
    };

    // Intervals: release and mouse exit 500 ms, double-click 600. For the box, a press while it is
    // open 250, a press in mode 1 150, escape 250, focus loss 500.
    const Case cases[] = {
        { "release", [this] { leftPress(); leftRelease(); }, valueBubble, 500 },
        { "mouse leaves", [this] { knob.mouseExit (mouseAt (knob, 5, 5)); }, valueBubble, 500 },
        { "double click", [this] { knob.mouseDoubleClick (mouseAt (knob, 5, 5)); }, valueBubble, 600 },
        { "press beside the open box", [this] { shiftClick(); leftPress(); }, valueBox, 250 },
        { "press without the bubble", [this]
          {
              shiftClick();
              knob.bubbleMode = 1;
              leftPress();
              knob.bubbleMode = 2;
          }, valueBox, 150 },
        { "escape", [this] { shiftClick(); knob.editBubble->textEditorEscapeKeyPressed (knob.editBubble->editor); }, valueBox, 250 },
        { "focus lost", [this] { shiftClick(); knob.editBubble->textEditorFocusLost (knob.editBubble->editor); }, valueBox, 500 },
    };

    for (const auto& c : cases)
    {
        // Reads the interval right after the action, then releases and stops the timer so that no
        // hide is pending when the next case starts.
        c.act();
        auto& timer = c.timer();
        EXPECT_TRUE (timer.isTimerRunning()) << c.name;
        EXPECT_EQ (timer.getTimerInterval(), c.intervalMs) << c.name;
        leftRelease();
        timer.stopTimer();
    }
}

TEST_F (BubbleTest, FadeInOnlyStartsFromTransparentAndSetTextEndsARunningFade)
{
    setUpLikeTheEditor (processor.mix);
    leftPress();
    auto& bubble = *knob.bubble;

    // Mid-fade, a new text puts the bubble at its end state at once.
    EXPECT_LT (bubble.getAlpha(), 0.94f);
    // Right after the press the fade-in is still under way, since alpha is below 0.94. setText
    // jumps to the end.
    bubble.setText ("12%");
    EXPECT_NEAR (bubble.getAlpha(), 0.94f, 0.004f);
    EXPECT_TRUE (bubble.isVisible());

    // Shown at its target alpha, a fade-in only stops the hide timer.
    bubble.startTimer (500);
    bubble.fadeIn();
    EXPECT_FALSE (bubble.isTimerRunning());
    EXPECT_FALSE (bubble.animator.isAnimating (&bubble));
    EXPECT_NEAR (bubble.getAlpha(), 0.94f, 0.004f);
    leftRelease();
}

TEST_F (BubbleTest, BubbleIsARoundedBodyInTheBubbleColours)
{
    setUpLikeTheEditor (processor.mix);
    leftPress();
    auto& bubble = *knob.bubble;
    // A one-character text is narrow, so pixel x=5 falls in the body left of it.
    bubble.setText ("1");

    const auto image = bubble.createComponentSnapshot (bubble.getLocalBounds(), true, 1.0f);
    const auto body = processor.getLookAndFeel().findColour (juce::BubbleComponent::backgroundColourId);

    // Left of the centred text, inside the body.
    EXPECT_TRUE (coloursNear (image.getPixelAt (5, bubble.getHeight() / 2), body));
    // The top-left corner pixel is transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the corner is rounded off";
    leftRelease();
}

//==============================================================================
TEST_F (BubbleTest, ShiftClickOpensTheValueBoxWithTheParametersOwnTextSelected)
{
    setUpLikeTheEditor (processor.mix);
    processor.mix->setValue (0.5f);
    HostRecord host (*processor.mix);

    shiftClick();
    EXPECT_EQ (knob.bubble, nullptr) << "no value bubble and no drag";
    EXPECT_TRUE (host.events.empty());
    ASSERT_NE (knob.editBubble, nullptr);

    auto& box = *knob.editBubble;
    EXPECT_EQ (box.getParentComponent(), &window);
    // The text is the parameter's own text at length 12, with all of it selected for overtyping.
    EXPECT_EQ (box.editor.getText(), processor.mix->getText (0.5f, 12));
    EXPECT_EQ (box.editor.getHighlightedRegion(), juce::Range<int> (0, box.editor.getText().length()));
    EXPECT_TRUE (box.isVisible());
    EXPECT_TRUE (box.getWantsKeyboardFocus());

    // The menu's "Edit Value" opens the same box.
    box.editor.setText ("junk", false);
    knob.handleMenuResult (VorelKnob::editValueItem);
    EXPECT_EQ (knob.editBubble.get(), &box);
    EXPECT_EQ (box.editor.getText(), processor.mix->getText (0.5f, 12));
}

TEST_F (BubbleTest, ValueBoxIsAtLeastFiftyWideAndCentredOnTheKnob)
{
    struct Case
    {
        int knobSize;
        int boxWidth;
        int editBubbleWidth;
    };

    // Filmstrips twice the knob size scale down to knobSize. A 30 px knob gets the 50 px minimum,
    // a 73 px knob keeps 73, and editBubbleWidth 120 overrides both. Worked: a 30 px knob gives x
    // = 300 - (50-30)/2 = 290 and y = 200-31.
    for (const auto& c : { Case { 30, 50, -1 }, Case { 30, 120, 120 }, Case { 73, 73, 0 }, Case { 73, 120, 120 } })
    {
        VorelKnob k ("k");
        window.addAndMakeVisible (k);
        k.setup (processor.mix, numberedFilmstrip (c.knobSize * 2, c.knobSize * 2, 3), 3, 300, 200);
        k.applyImageScale();
        k.bubbleParent = &window;
        k.editBubbleWidth = c.editBubbleWidth;
        k.bubbleOffsetY = -static_cast<float> (k.getHeight() + 36);
        k.handleMenuResult (VorelKnob::editValueItem);
        ASSERT_NE (k.editBubble, nullptr);

        const auto bounds = k.editBubble->getBounds();
        EXPECT_EQ (bounds.getWidth(), c.boxWidth) << c.knobSize << " " << c.editBubbleWidth;
        EXPECT_EQ (bounds.getHeight(), 28);
        EXPECT_EQ (bounds.getX(), 300 - (c.boxWidth - c.knobSize) / 2);
        EXPECT_EQ (bounds.getY(), 200 - 31);
        // The editor fills the box width, 28 high, shifted up by 2.
        EXPECT_EQ (k.editBubble->editor.getBounds(), juce::Rectangle<int> (0, -2, c.boxWidth, 28));
    }
}

TEST_F (BubbleTest, ReturnAppliesTheTypedValueWithoutAGestureAndKeepsTheBoxOpen)
{
    setUpLikeTheEditor (processor.mix);
    processor.mix->setValue (1.0f);
    shiftClick();
    auto& box = *knob.editBubble;
    HostRecord host (*processor.mix);

    box.editor.setText ("25", false);
    // Return writes the value with no begin or end, so the host sees one bare value event.
    box.textEditorReturnKeyPressed (box.editor);

    const auto applied = processor.mix->getValueForText ("25");
    EXPECT_NEAR (processor.mix->getValue(), applied, 1e-6f);
    EXPECT_EQ (host.events, expected ({ HostRecord::value (applied) }));
    // The box stays open and reshows the applied value as the parameter's text, selected.
    EXPECT_EQ (box.editor.getText(), processor.mix->getText (applied, 12));
    EXPECT_EQ (box.editor.getHighlightedRegion(), juce::Range<int> (0, box.editor.getText().length()));
    EXPECT_TRUE (box.isVisible());

    // The knob follows on the window's next poll.
    knob.updateFromParameter();
    // The knob follows the parameter only on this poll.
    EXPECT_NEAR (knob.getValue(), applied, 1e-6);
}

TEST_F (BubbleTest, TypedTextThatIsNoFiniteNumberKeepsTheValue)
{
    struct Case
    {
        const char* name;
        float answer;
        float value;
        bool sent;
    };

    TextStubParameter stub;

    // Non-finite answers keep 0.4 and send nothing. 1.7 is clamped to 1.0 and sent once; 0.25 is
    // applied as is.
    for (const auto& c : { Case { "nan", std::numeric_limits<float>::quiet_NaN(), 0.4f, false },
                           Case { "inf", std::numeric_limits<float>::infinity(), 0.4f, false },
                           Case { "-inf", -std::numeric_limits<float>::infinity(), 0.4f, false },
                           Case { "beyond the range", 1.7f, 1.0f, true },
                           Case { "in range", 0.25f, 0.25f, true } })
    {
        VorelKnob k ("k");
        window.addAndMakeVisible (k);
        k.setup (&stub, numberedFilmstrip (20, 20, 3), 3, 0, 0);
        // Each case resets the shared stub.
        stub.value = 0.4f;
        stub.answer = c.answer;
        HostRecord host (stub);

        k.handleMenuResult (VorelKnob::editValueItem);
        ASSERT_NE (k.editBubble, nullptr);
        // The text is just a label for the case; the stub answers from answer.
        k.editBubble->editor.setText (c.name, false);
        k.editBubble->textEditorReturnKeyPressed (k.editBubble->editor);

        EXPECT_EQ (stub.value, c.value) << c.name;
        EXPECT_EQ (host.events.size(), c.sent ? 1u : 0u) << c.name;
        // The editor shows the stub's two-decimal text of the resulting value.
        EXPECT_EQ (k.editBubble->editor.getText(), juce::String (c.value, 2)) << c.name;
    }
}

TEST_F (BubbleTest, EscapeFocusLossAndTheWindowsClickCloseTheBoxWithoutApplying)
{
    struct Case
    {
        const char* name;
        int closesAfterMs;
    };

    setUpLikeTheEditor (processor.mix);
    processor.mix->setValue (0.5f);
    HostRecord host (*processor.mix);

    // Escape waits 250 ms, focus loss 500, and a press on the knob in mode 4 150. The window's
    // click is stood in for by starting the box's timer at 100.
    for (const auto& c : { Case { "escape", 250 }, Case { "focus lost", 500 }, Case { "window click", 100 },
                           Case { "left press on the knob", 150 } })
    {
        shiftClick();
        auto& box = *knob.editBubble;
        // Waits for the fade-in so that each close starts from a fully shown box.
        ASSERT_TRUE (dispatchUntil ([&] { return box.getAlpha() > 0.9f; }, 1500));
        // "10" is typed but never applied; the final checks show the host heard nothing.
        box.editor.setText ("10", false);

        const auto name = std::string (c.name);

        if (name == "escape")
            box.textEditorEscapeKeyPressed (box.editor);
        else if (name == "focus lost")
            box.textEditorFocusLost (box.editor);
        else if (name == "window click")
            box.startTimer (100);
        else
        {
            knob.bubbleMode = 4;
            leftPress();
            leftRelease();
            knob.bubbleMode = 2;
        }

        // The box's own timer closes it, after the case's delay. The clock
        // cannot tell: JUCE counts a new timer down from its timer thread's
        // last wake, so one may fire early by however long that thread slept.
        EXPECT_TRUE (box.isVisible()) << c.name;
        EXPECT_TRUE (box.isTimerRunning()) << c.name;
        EXPECT_EQ (box.getTimerInterval(), c.closesAfterMs) << c.name;
        // After closing, the timer is stopped and alpha is 0.
        ASSERT_TRUE (dispatchUntil ([&] { return ! box.isVisible(); }, 1500)) << c.name;
        EXPECT_FALSE (box.isTimerRunning()) << c.name;
        EXPECT_EQ (box.getAlpha(), 0.0f);
    }

    EXPECT_TRUE (host.events.empty()) << "nothing typed reached the host";
    EXPECT_FLOAT_EQ (processor.mix->getValue(), 0.5f);
}

// On screen the box fades out for 300 ms after it closes; opening it again
// meanwhile (shift-click or "Edit Value") shows it at once, ready for the keys,
// and it stays shown after the old fade would have ended.
TEST_F (BubbleTest, ValueBoxReopenedWhileFadingOutShowsAgain)
{
    // The fade runs on a window on the desktop.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    setUpLikeTheEditor (processor.mix);
    // Flag 0 puts the window on the desktop with no style flags.
    window.addToDesktop (0);
    window.setVisible (true);

    for (const auto reopen : { "shift-click", "Edit Value" })
    {
        shiftClick();
        auto& box = *knob.editBubble;
        // Waits until the box is nearly fully shown before closing it.
        ASSERT_TRUE (dispatchUntil ([&] { return box.getAlpha() > 0.9f; }, 1500)) << reopen;

        box.textEditorEscapeKeyPressed (box.editor);
        ASSERT_TRUE (dispatchUntil ([&] { return ! box.isVisible(); }, 1500)) << reopen;
        ASSERT_GT (box.getAlpha(), 0.0f) << reopen << ": the fade-out is still running";

        if (std::string (reopen) == "shift-click")
            shiftClick();
        else
            knob.handleMenuResult (VorelKnob::editValueItem);

        // The reopened box is showing at once with its whole text selected.
        EXPECT_TRUE (box.isShowing()) << reopen;
        EXPECT_EQ (box.editor.getHighlightedRegion(), juce::Range<int> (0, box.editor.getText().length())) << reopen;

        // 450 ms outlasts the 300 ms fade-out, so the old fade would have hidden the box by now
        // had it kept running.
        dispatchFor (450);
        EXPECT_TRUE (box.isShowing()) << reopen;
        EXPECT_NEAR (box.getAlpha(), 0.94f, 0.01f) << reopen;

        // Fades out fully so the next reopen case starts from a closed box.
        box.fadeOut();
        ASSERT_TRUE (dispatchUntil ([&] { return box.getAlpha() == 0.0f; }, 1500)) << reopen;
    }

    window.removeFromDesktop();
}

TEST_F (BubbleTest, DraggingHidesTheValueBoxAtOnce)
{
    setUpLikeTheEditor (processor.mix);
    shiftClick();
    auto& box = *knob.editBubble;
    ASSERT_TRUE (dispatchUntil ([&] { return box.getAlpha() > 0.9f; }, 1500));

    // A press plus a 15 px drag hides the box with no timer left pending.
    leftPress();
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        knob.mouseDrag (mouseAt (knob, 5, -10, MK::leftButtonModifier));
    }
    EXPECT_FALSE (box.isVisible());
    EXPECT_FALSE (box.isTimerRunning());
    leftRelease();
}

TEST_F (BubbleTest, ClosingTheEditorWithBubblesFadingTouchesNothing)
{
    auto k = std::make_unique<VorelKnob> ("k");
    window.addAndMakeVisible (*k);
    // This knob has no applyImageScale, and the window is its bubble parent.
    k->setup (processor.mix, numberedFilmstrip (20, 20, 3), 3, 0, 0);
    k->bubbleMode = 2;
    k->bubbleParent = &window;

    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        k->mouseDown (mouseAt (*k, 5, 5, MK::leftButtonModifier));
        // Press and release leave the value bubble on its 500 ms hide timer. Edit Value then opens
        // the box, whose timer is set to 10 ms.
        k->mouseUp (mouseAt (*k, 5, 5, MK::leftButtonModifier));
    }
    k->handleMenuResult (VorelKnob::editValueItem);
    k->editBubble->startTimer (10);

    // Both bubbles live in the window next to the knob, so destroying the knob must take three
    // children away.
    const auto children = window.getNumChildComponents();
    k.reset();
    EXPECT_EQ (window.getNumChildComponents(), children - 3) << "the knob and both bubbles are gone";
    // 700 ms outlasts both timers, so any callback still pending from the destroyed bubbles would
    // run here.
    dispatchFor (700);
}
