/*
 * Exercises VorelKnob, a filmstrip slider bound to a host parameter, through the same listener
 * wiring the main window uses. WindowStandIn turns the knob's drag callbacks into begin/end change
 * gestures and each value change into setValueNotifyingHost, so HostRecord sees exactly what
 * reaches the host. Each test builds a knob with setup, may apply the image scale, then drives it
 * with direct mouse, wheel and menu calls. RealtimeModifiers::Override supplies the modifier state
 * and MenuPresenter::Override captures menus. Action messages are asynchronous, so tests pump the
 * message loop before checking them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "WidgetTestHelpers.h"
#include "ui/MenuPresenter.h"
#include "ui/RealtimeModifiers.h"
#include "ui/VorelKnob.h"

using namespace widget_testing;
using vorel::VorelKnob;
using MK = juce::ModifierKeys;

namespace
{
// What the main window does with a knob's slider calls: drags become host
// gestures, every value change goes to the host.
struct WindowStandIn : juce::Slider::Listener
{
    // Every slider this listener is attached to in this file is a VorelKnob, which the static_cast
    // relies on. An unbound knob returns null, and the callbacks below then do nothing.
    static juce::AudioProcessorParameter* parameterOf (juce::Slider* slider)
    {
        return static_cast<VorelKnob*> (slider)->parameter;
    }

    void sliderDragStarted (juce::Slider* s) override
    {
        if (auto* p = parameterOf (s))
            p->beginChangeGesture();
    }

    // Forwards the slider value unchanged as the normalised host value, since a bound knob's range
    // is 0..1. This is why a stepped wheel move reaches the host as a lone value with no gesture
    // around it.
    void sliderValueChanged (juce::Slider* s) override
    {
        if (auto* p = parameterOf (s))
            p->setValueNotifyingHost (static_cast<float> (s->getValue()));
    }

    void sliderDragEnded (juce::Slider* s) override
    {
        if (auto* p = parameterOf (s))
            p->endChangeGesture();
    }
};

class KnobTest : public testing::Test
{
protected:
    // The keeper is created once before any test and reset only after the last, so it outlives
    // every VexaProcessor the fixtures build.
    static void SetUpTestSuite() { keeper = std::make_unique<chain_testing::SharedStoreKeeper>(); }
    static void TearDownTestSuite() { keeper.reset(); }

    // The processor member is declared before the knob, so its LookAndFeel exists when the knob
    // takes it here. The listener makes the knob's drags and value changes reach the host as they
    // do in the main window.
    KnobTest()
    {
        knob.setLookAndFeel (&processor.getLookAndFeel());
        knob.addListener (&window);
        knob.setVisible (true);
    }

    ~KnobTest() override
    {
        knob.removeListener (&window);
        knob.setLookAndFeel (nullptr);
    }

    // Uses 20 x 20 frames placed at (10, 20). With the default 129 frames, the frame shown is
    // value x 128 over the unit range.
    void bind (juce::AudioProcessorParameter* parameter, int frames = 129)
    {
        knob.setup (parameter, numberedFilmstrip (20, 20, frames), frames, 10, 20);
    }

    static inline std::unique_ptr<chain_testing::SharedStoreKeeper> keeper;

    VexaProcessor processor;
    VorelKnob knob { "knob" };
    WindowStandIn window;
};

// Formats a value the way HostRecord records it, so expected event lists compare as strings.
std::string v (double value)
{
    return HostRecord::value (value);
}
} // namespace

//==============================================================================
TEST_F (KnobTest, BoundSetupTakesTheParametersStepsValueDefaultAndName)
{
    // Set before setup so the test shows setup reading the parameter's current value rather than
    // its default.
    processor.jitterDeg->setValue (0.3f);
    bind (processor.jitterDeg);

    EXPECT_EQ (knob.parameter, processor.jitterDeg);
    EXPECT_EQ (knob.parameterName, "Jitter Deg");
    EXPECT_EQ (knob.getTitle(), "Jitter Deg");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getNumChildComponents(), 0) << "no text box";
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
    // The interval is 1 / the parameter's step count. A continuous JUCE parameter reports the
    // default count 0x7fffffff, while the choice below reports its five entries.
    EXPECT_DOUBLE_EQ (knob.getInterval(), 1.0 / 0x7fffffff);
    EXPECT_NEAR (knob.getValue(), 0.3, 1e-6);
    EXPECT_TRUE (knob.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), processor.jitterDeg->getDefaultValue());
    EXPECT_TRUE (knob.lockMenuEnabled);
    EXPECT_TRUE (knob.valueEntryEnabled);
    EXPECT_TRUE (knob.randomiserLockEnabled);
    // Text comes from the parameter's own getText, with a maximum length of 4.
    EXPECT_EQ (knob.getTextFromValue (0.3), processor.jitterDeg->getText (0.3f, 4));

    // A choice of five steps gets the interval 1/5.
    VorelKnob selector ("selector");
    // Five choices give an interval of 1/5, while the five frames are picked by value x 4.
    selector.setup (processor.lineSelector, numberedFilmstrip (10, 10, 5), 5, 0, 0);
    EXPECT_DOUBLE_EQ (selector.getInterval(), 0.2);
    EXPECT_DOUBLE_EQ (selector.rangeSpan, 1.0);
}

TEST_F (KnobTest, DisplayOnlyModeAndUnboundSetupLeaveLocksAndValueEntryOff)
{
    // Bubble mode 3, set before setup, keeps the parameter bound but turns off the lock menu,
    // value entry and randomiser lock.
    knob.bubbleMode = 3;
    bind (processor.mix);
    EXPECT_EQ (knob.parameter, processor.mix);
    EXPECT_FALSE (knob.lockMenuEnabled);
    EXPECT_FALSE (knob.valueEntryEnabled);
    EXPECT_FALSE (knob.randomiserLockEnabled);

    VorelKnob meter ("meter");
    // With no parameter, setup falls back to a 0.001 interval and centres both the value and the
    // double-click return at 0.5. Its text is "na".
    meter.setup (nullptr, numberedFilmstrip (20, 20, 129), 129, 518, 85);
    EXPECT_EQ (meter.parameter, nullptr);
    EXPECT_DOUBLE_EQ (meter.getInterval(), 0.001);
    EXPECT_DOUBLE_EQ (meter.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (meter.getDoubleClickReturnValue(), 0.5);
    EXPECT_FALSE (meter.lockMenuEnabled || meter.valueEntryEnabled || meter.randomiserLockEnabled);
    EXPECT_EQ (meter.getTextFromValue (0.5), "na");

    // The meter clamps to its range, as the window's poll relies on.
    meter.setValue (1.7, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (meter.getValue(), 1.0);

    // Its picture can be swapped by a new setup.
    meter.setup (nullptr, numberedFilmstrip (30, 40, 1), 1, 518, 85);
    EXPECT_EQ (meter.frameCount, 1);
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (518, 85, 30, 40));
}

TEST_F (KnobTest, BoundsFollowTheFrameSizeAndTheImageScale)
{
    juce::Component parent;
    parent.setSize (400, 300);
    parent.addAndMakeVisible (knob);

    // A 147 x 139 frame: at scale 2 both halves round away from zero.
    knob.setup (processor.mix, numberedFilmstrip (147, 139, 4), 4, 30, 40);
    EXPECT_EQ (knob.frameWidth, 147);
    EXPECT_EQ (knob.frameHeight, 139);
    // Before scaling, the bounds are one full frame at the given position.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (30, 40, 147, 139));

    // applyImageScale halves the frame size and rounds while keeping the position: 147 / 2 = 73.5
    // becomes 74 and 139 / 2 = 69.5 becomes 70.
    knob.applyImageScale();
    EXPECT_EQ (knob.imageScale, 2);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (30, 40, 74, 70));

    // The badge sits in the parent, 2 px in from the knob's corner, hidden.
    EXPECT_EQ (knob.lockBadge.getParentComponent(), &parent);
    // The badge sits at the knob's origin plus 2, that is (30 + 2, 40 + 2), and the large knob
    // below gets the same 13 x 13 size.
    EXPECT_EQ (knob.lockBadge.getBounds(), juce::Rectangle<int> (32, 42, 13, 13));
    EXPECT_FALSE (knob.lockBadge.isVisible());
    // The badge must not take clicks, so presses over it reach the knob.
    EXPECT_FALSE (takesClicks (knob.lockBadge));
    EXPECT_TRUE (knob.lockImage.isValid());
    // The padlock picture is 64 px wide, although the badge shows it at 13 px.
    EXPECT_EQ (knob.lockImage.getWidth(), 64);

    // The shipped large knob: 146 x 138 frames become 73 x 69.
    VorelKnob large ("large");
    const auto images = processor.sharedData->getImages();
    // The shipped strip is set up with 129 frames, the same count the paint tests use.
    large.setup (processor.feedback, images->knobLargeImage, 129, 680, 118);
    large.applyImageScale();
    EXPECT_EQ (large.getBounds(), juce::Rectangle<int> (680, 118, 73, 69));

    // Without a parent the badge goes into the knob itself.
    EXPECT_EQ (large.lockBadge.getParentComponent(), &large);
    // In the knob's own coordinates the badge keeps the same 2 px inset.
    EXPECT_EQ (large.lockBadge.getBounds(), juce::Rectangle<int> (2, 2, 13, 13));
}

TEST_F (KnobTest, PaintDrawsTheFrameOfTheValue)
{
    struct Case
    {
        double value;
        int frame;
    };

    bind (processor.jitterDeg);
    knob.applyImageScale();

    // Frame = floor(value x 128). 1/256 gives 0.5 and floors to 0, 1/128 gives exactly 1, and
    // 0.999 gives 127.87 and floors to 127. Of these cases only 1.0 reaches the last frame, 128.
    for (const auto& c : { Case { 0.0, 0 }, Case { 1.0 / 256.0, 0 }, Case { 1.0 / 128.0, 1 }, Case { 0.25, 32 },
                           Case { 0.5, 64 }, Case { 0.999, 127 }, Case { 1.0, 128 } })
    {
        knob.setValue (c.value, juce::dontSendNotification);
        // The snapshot is the scaled 10 x 10 knob. Each numbered frame is expected to carry its
        // index in red and 255 minus it in green, so one pixel identifies the frame.
        const auto image = snapshot (knob);
        ASSERT_EQ (image.getWidth(), 10);
        const auto pixel = image.getPixelAt (5, 5);
        EXPECT_EQ (pixel.getRed(), c.frame) << "value " << c.value;
        EXPECT_EQ (pixel.getGreen(), 255 - c.frame) << "value " << c.value;
    }

    // A range set at run time: eight positions k / 7 over 129 frames.
    knob.setKnobRange (0.0, 1.0, 1.0 / 7.0);
    knob.setValue (3.0 / 7.0, juce::dontSendNotification);
    EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getRed(), static_cast<int> (3.0 / 7.0 * 128.0));
}

TEST_F (KnobTest, FiveFrameSelectorShowsTheChoiceIndexWhenLinkedToIt)
{
    knob.setup (processor.lineSelector, numberedFilmstrip (20, 20, 5), 5, 0, 0);
    knob.applyImageScale();

    // Unlinked, the slider value picks the frame (interval 1/5 over frames 0..4).
    struct Case
    {
        double value;
        int frame;
    };

    // Frame = floor(value x 4). 0.2 gives 0.8 and stays on frame 0, and 0.6 gives 2.4 and shows
    // frame 2. Of these cases only 1.0 reaches frame 4, so while unlinked, the five slider
    // positions and the five frames do not match one to one.
    for (const auto& c : { Case { 0.0, 0 }, Case { 0.2, 0 }, Case { 0.4, 1 }, Case { 0.6, 2 }, Case { 0.8, 3 }, Case { 1.0, 4 } })
    {
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), c.frame) << "value " << c.value;
        EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getRed(), c.frame) << "value " << c.value;
    }

    // Once linked, the frame follows the source parameter's choice index, so the slider value,
    // held at 0, no longer matters.
    knob.displayIndexSource = processor.lineSelector;
    knob.useDisplayIndexSource = true;
    knob.setValue (0.0, juce::dontSendNotification);

    for (int index = 0; index < 5; ++index)
    {
        // Each index set on the parameter shows its own frame, 0 through 4.
        chain_testing::setIndex (processor.lineSelector, index);
        EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getRed(), index) << "index " << index;
    }
}

TEST_F (KnobTest, NothingIsDrawnWithoutAPictureOrOutsideTheStrip)
{
    // An empty image leaves the frame count at 0, and nothing is painted. The size is set by hand
    // because no frame supplies one.
    knob.setup (processor.mix, juce::Image(), 129, 0, 0);
    knob.setSize (20, 20);
    EXPECT_EQ (knob.frameCount, 0);
    EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getAlpha(), 0);

    // A range wider than the span the frames were laid out for.
    bind (processor.mix);
    knob.setRange (0.0, 2.0, 0.001); // the span stays 1: value 2 asks for frame 256
    knob.setValue (2.0, juce::dontSendNotification);
    // 2 x 128 / 1 = 256, past the last frame 128, so the snapshot stays transparent.
    EXPECT_EQ (knob.getFrameIndex(), 256);
    EXPECT_EQ (snapshot (knob).getPixelAt (5, 5).getAlpha(), 0);
}

//==============================================================================
TEST_F (KnobTest, DragIsOneHostGestureAroundEveryValue)
{
    // Starts mid range so both 25 px moves have room: 0.5 to 0.6 to 0.7.
    processor.jitterDeg->setValue (0.5f);
    bind (processor.jitterDeg);
    HostRecord host (*processor.jitterDeg);
    // The knob reads modifiers through RealtimeModifiers as well as from the event, so each press
    // is wrapped in an Override with the same flags.
    vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);

    knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier));
    // mouseHeld stays set for the whole press, and updateFromParameter checks it.
    EXPECT_TRUE (knob.mouseHeld);
    knob.mouseDrag (mouseAt (knob, 5, -20, MK::leftButtonModifier)); // 25 px up: a tenth of the range
    // The horizontal move also adds a tenth, since this rotary style drags in both directions.
    knob.mouseDrag (mouseAt (knob, 30, -20, MK::leftButtonModifier)); // and 25 px right
    knob.mouseUp (mouseAt (knob, 30, -20, MK::leftButtonModifier));
    EXPECT_FALSE (knob.mouseHeld);

    EXPECT_EQ (host.events, expected ({ "begin", v (0.6), v (0.7), "end" }));
    EXPECT_NEAR (processor.jitterDeg->getValue(), 0.7f, 1e-6f);
}

TEST_F (KnobTest, DoubleClickAndAltClickReturnToTheDefaultInOneGesture)
{
    bind (processor.mix); // default 1.0
    knob.setValue (0.25, juce::dontSendNotification);
    HostRecord host (*processor.mix);

    {
        // A real double click: two presses and releases, then the double click.
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
        Mouse m;
        m.mods = MK::leftButtonModifier;
        // The first press and release form a plain drag gesture with no value change, hence the
        // first begin/end pair.
        knob.mouseDown (m.on (knob));
        knob.mouseUp (m.on (knob));
        m.clicks = 2;
        knob.mouseDown (m.on (knob));
        knob.mouseUp (m.on (knob));
        // The double click resets in one gesture of its own: begin, the default 1.0, end.
        knob.mouseDoubleClick (m.on (knob));
    }

    EXPECT_EQ (host.events, expected ({ "begin", "end", "begin", "end", "begin", v (1.0), "end" }));

    // Alt-click: the same reset, and no drag of its own.
    host.events.clear();
    knob.setValue (0.25, juce::dontSendNotification);
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier | MK::altModifier);
        knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier | MK::altModifier));
        // The drag after an alt press is ignored, so only the reset value is recorded.
        knob.mouseDrag (mouseAt (knob, 5, -40, MK::leftButtonModifier | MK::altModifier));
        knob.mouseUp (mouseAt (knob, 5, -40, MK::leftButtonModifier | MK::altModifier));
    }

    EXPECT_EQ (host.events, expected ({ "begin", v (1.0), "end" }));
    // The reset press opens no value bubble.
    EXPECT_EQ (knob.bubble, nullptr);

    // A disabled knob ignores both.
    host.events.clear();
    knob.setValue (0.25, juce::dontSendNotification);
    knob.setEnabled (false);
    {
        vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier | MK::altModifier);
        knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier | MK::altModifier));
        knob.mouseUp (mouseAt (knob, 5, 5, MK::leftButtonModifier | MK::altModifier));
        knob.mouseDoubleClick (mouseAt (knob, 5, 5));
    }
    // The disabled knob sends nothing and keeps 0.25.
    EXPECT_TRUE (host.events.empty());
    EXPECT_NEAR (knob.getValue(), 0.25, 1e-9);
}

TEST_F (KnobTest, ContinuousWheelStepIsAGestureAndASteppedOneIsNot)
{
    bind (processor.mix);
    knob.setValue (0.5, juce::dontSendNotification);
    HostRecord host (*processor.mix);

    // A 0.2 wheel step on a continuous parameter is wrapped in begin and end around one value, and
    // it moves the value up.
    knob.mouseWheelMove (mouseAt (knob, 5, 5), wheel (0.0f, 0.2f));
    ASSERT_EQ (host.events.size(), 3u);
    EXPECT_EQ (host.events.front(), "begin");
    EXPECT_EQ (host.events.back(), "end");
    EXPECT_GT (knob.getValue(), 0.5);

    VorelKnob selector ("selector");
    selector.addListener (&window);
    selector.setup (processor.lineSelector, numberedFilmstrip (10, 10, 5), 5, 0, 0);
    HostRecord selectorHost (*processor.lineSelector);
    // A stepped parameter moves one choice, 0 to 0.2, as a single value with no gesture around it.
    selector.mouseWheelMove (mouseAt (selector, 5, 5), wheel (0.0f, 1.0f));
    EXPECT_EQ (selectorHost.events, expected ({ v (0.2) }));
    selector.removeListener (&window);
}

TEST_F (KnobTest, WheelOnAChoiceStepsOneChoiceAndWrapsAround)
{
    struct Case
    {
        juce::AudioProcessorParameter* parameter;
        double start;
        float deltaX, deltaY;
        bool reversed;
        double slider;
        int hostIndex;
    };

    for (const auto& c : {
             // five choices: steps of 1/4, snapped to the slider's 1/5
             Case { processor.lineSelector, 1.0, 0.0f, 1.0f, false, 0.0, 0 },  // last, up: first
             Case { processor.lineSelector, 0.0, 0.0f, -1.0f, false, 1.0, 4 }, // first, down: last
             Case { processor.lineSelector, 0.0, 0.0f, 1.0f, false, 0.2, 1 },
             Case { processor.lineSelector, 0.0, 0.0f, 1.0f, true, 1.0, 4 },    // reversed wheel goes down
             Case { processor.lineSelector, 0.4, 0.0f, -1.0f, false, 0.2, 1 },
             Case { processor.lineSelector, 0.4, 0.5f, 0.0f, false, 0.2, 1 },   // horizontal only: down
             Case { processor.lineSelector, 0.4, -0.5f, 0.0f, false, 0.2, 1 },
             // two steps: 0 and 1 in either direction
             Case { processor.jitter, 0.0, 0.0f, 1.0f, false, 1.0, 1 },
             Case { processor.jitter, 1.0, 0.0f, 1.0f, false, 0.0, 0 },
             Case { processor.jitter, 0.0, 0.0f, -1.0f, false, 1.0, 1 },
             Case { processor.jitter, 1.0, 0.0f, -1.0f, false, 0.0, 0 } })
    {
        const auto where = juce::String (c.parameter->getName (50)) + " from " + juce::String (c.start)
                         + " dx " + juce::String (c.deltaX) + " dy " + juce::String (c.deltaY)
                         + (c.reversed ? " reversed" : "");
        VorelKnob k ("k");
        k.addListener (&window);
        k.setup (c.parameter, numberedFilmstrip (10, 10, 5), 5, 0, 0);
        k.setValue (c.start, juce::dontSendNotification);

        // reversed flips the vertical direction. Both horizontal-only cases, dx 0.5 and dx -0.5,
        // step down one choice, and steps past either end wrap round.
        k.mouseWheelMove (mouseAt (k, 5, 5), wheel (c.deltaX, c.deltaY, c.reversed));

        // The slider snaps the parameter's 1/4 choice steps to its own 1/5 interval. For example,
        // 0 up gives 0.25 and snaps to 0.2, and 0.4 down gives 0.15 and also snaps to 0.2.
        EXPECT_NEAR (k.getValue(), c.slider, 1e-9) << where;
        const auto* ranged = static_cast<juce::RangedAudioParameter*> (c.parameter);
        // The host index is the parameter value mapped to its choice range and rounded: 0.2 maps
        // to 0.2 x 4 = 0.8, which rounds to choice 1.
        EXPECT_EQ (juce::roundToInt (ranged->convertFrom0to1 (c.parameter->getValue())), c.hostIndex) << where;
        k.removeListener (&window);
    }
}

TEST_F (KnobTest, UpdateFromParameterFollowsTheHostButNotWhileHeld)
{
    bind (processor.mix);
    HostRecord host (*processor.mix);

    processor.mix->setValue (0.3f);
    // Not held, so the knob takes the parameter's 0.3.
    knob.updateFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.3, 1e-6);

    vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier);
    knob.mouseDown (mouseAt (knob, 5, 5, MK::leftButtonModifier));
    processor.mix->setValue (0.9f);
    // While the mouse is held, the host's 0.9 is ignored, so the value under the press is not
    // overwritten.
    knob.updateFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.3, 1e-6);
    knob.mouseUp (mouseAt (knob, 5, 5, MK::leftButtonModifier));

    // After release, the same call picks up the host's 0.9.
    knob.updateFromParameter();
    EXPECT_NEAR (knob.getValue(), 0.9, 1e-6);

    // Neither follow-up reached the host.
    EXPECT_EQ (host.events, expected ({ "begin", "end" }));

    VorelKnob meter ("meter");
    // An unbound knob with no picture has nothing to follow, so updateFromParameter leaves its
    // value alone.
    meter.setup (nullptr, {}, 0, 0, 0);
    meter.setValue (0.7, juce::dontSendNotification);
    meter.updateFromParameter();
    EXPECT_DOUBLE_EQ (meter.getValue(), 0.7);
}

//==============================================================================
TEST_F (KnobTest, ContextMenuOffersValueEntryAndTheLockSubmenu)
{
    bind (processor.mix);

    // Each line is prefixed with its item id and submenu items are indented. The lock submenu
    // offers Lock or Unlock depending on the state, then Lock All and Unlock All.
    knob.buildContextMenu();
    EXPECT_EQ (describeMenu (knob.contextMenu),
               expected ({ "8 Edit Value", "---", "Parameter Lock >",
                           "  1 Lock [icon]", "  ---", "  3 Lock All", "  4 Unlock All" }));

    // Once locked, the choice switches to Unlock, id 2.
    knob.setLocked (true);
    knob.buildContextMenu();
    EXPECT_EQ (describeMenu (knob.contextMenu),
               expected ({ "8 Edit Value", "---", "Parameter Lock >",
                           "  2 Unlock [icon]", "  ---", "  3 Lock All", "  4 Unlock All" }));

    // Without value entry, both Edit Value and its separator go.
    knob.valueEntryEnabled = false;
    knob.buildContextMenu();
    EXPECT_EQ (describeMenu (knob.contextMenu),
               expected ({ "Parameter Lock >", "  2 Unlock [icon]", "  ---", "  3 Lock All", "  4 Unlock All" }));

    knob.lockMenuEnabled = false;
    knob.valueEntryEnabled = true;
    // Without the lock menu, only Edit Value remains, with no separator left dangling.
    knob.buildContextMenu();
    EXPECT_EQ (describeMenu (knob.contextMenu), expected ({ "8 Edit Value" }));
}

TEST_F (KnobTest, MenuIconsTakeTheLabelTextColour)
{
    bind (processor.mix);
    knob.buildContextMenu();

    // The lock item carries a drawable icon, which is drawn at full opacity into a 448 x 512
    // picture.
    const auto* item = findItem (knob.contextMenu, VorelKnob::lockItem);
    ASSERT_NE (item, nullptr);
    ASSERT_NE (item->image, nullptr);

    juce::Image picture (juce::Image::ARGB, 448, 512, true);
    {
        juce::Graphics g (picture);
        item->image->draw (g, 1.0f);
    }

    // The body of the padlock, away from its keyhole.
    EXPECT_EQ (picture.getPixelAt (80, 440), juce::Colour (0xff202020));
}

// A knob's lock item shows the padlock its choice leads to.
TEST_F (KnobTest, LockItemShowsThePadlockItsChoiceLeadsTo)
{
    bind (processor.mix);
    // The expected padlock colour is the knob's label text colour, taken through the fixture's
    // LookAndFeel.
    const auto colour = knob.findColour (juce::Label::textColourId);

    knob.buildContextMenu();
    // Unlocked, the Lock item shows the closed padlock its choice leads to. Locked, Unlock shows
    // the open one.
    EXPECT_EQ (padlockShown (knob.contextMenu, VorelKnob::lockItem, colour), "closed");

    knob.setLocked (true);
    knob.buildContextMenu();
    EXPECT_EQ (padlockShown (knob.contextMenu, VorelKnob::unlockItem, colour), "open");
}

TEST_F (KnobTest, UnboundKnobNeverOffersValueEntry)
{
    VorelKnob meter ("meter");
    meter.setup (nullptr, numberedFilmstrip (10, 10, 3), 3, 0, 0);
    // Value entry is forced on to show that a missing parameter still blocks it.
    meter.valueEntryEnabled = true;

    meter.buildContextMenu();
    // The unbound knob's menu is empty, not just without Edit Value.
    EXPECT_EQ (meter.contextMenu.getNumItems(), 0);

    // Picking Edit Value directly opens no editor bubble, and neither does the shift press below.
    meter.handleMenuResult (VorelKnob::editValueItem);
    EXPECT_EQ (meter.editBubble, nullptr);

    vorel::RealtimeModifiers::Override mods (MK::leftButtonModifier | MK::shiftModifier);
    meter.mouseDown (mouseAt (meter, 2, 2, MK::leftButtonModifier | MK::shiftModifier));
    meter.mouseUp (mouseAt (meter, 2, 2, MK::leftButtonModifier | MK::shiftModifier));
    EXPECT_EQ (meter.editBubble, nullptr);
}

TEST_F (KnobTest, LockMenuResultsSetTheLockAndTellTheWindow)
{
    juce::Component parent;
    parent.addAndMakeVisible (knob);
    bind (processor.mix);
    // Badge visibility is checked, so the knob needs a visible parent and a scaled position.
    knob.applyImageScale();

    ActionRecord window;
    knob.addActionListener (&window);

    // Lock and Unlock each set both the lock and the randomiser lock, show or hide the badge at
    // once and tell the window by action message.
    knob.handleMenuResult (VorelKnob::lockItem);
    EXPECT_TRUE (knob.locked);
    EXPECT_TRUE (knob.randomiserLocked);
    EXPECT_TRUE (knob.lockBadge.isVisible());

    knob.handleMenuResult (VorelKnob::unlockItem);
    EXPECT_FALSE (knob.locked);
    EXPECT_FALSE (knob.randomiserLocked);
    EXPECT_FALSE (knob.lockBadge.isVisible());

    knob.handleMenuResult (VorelKnob::lockAllItem);
    knob.handleMenuResult (VorelKnob::unlockAllItem);
    // 0, a dismissed menu, and 5, which is no item, send nothing. The five messages below
    // therefore come from the two lock items, the two all-items and the mouse entry.
    knob.handleMenuResult (0);
    knob.handleMenuResult (5);
    knob.mouseEnter (mouseAt (knob, 1, 1));

    // Messages arrive asynchronously. The loop is pumped until five arrive, then a little longer
    // so any extra message would show.
    ASSERT_TRUE (dispatchUntil ([&] { return window.messages.size() >= 5; }));
    dispatchFor (20);
    EXPECT_EQ (window.messages,
               juce::StringArray ({ "LockParameterUpdate", "LockParameterUpdate", "LockParameterAll",
                                    "unLockParameterAll", "VorelKnobName" }));
    knob.removeActionListener (&window);
}

TEST_F (KnobTest, SetLockedNeedsTheLockMenuAndFeedsTheRandomiserLock)
{
    struct Case
    {
        bool lockMenu, randomiserLock;
        bool locked, randomiserLocked, badge;
    };

    // Locking needs the lock menu, and the badge follows the lock alone. The randomiser lock is
    // set when either flag is on, so a knob without the lock menu can still be held by the
    // randomiser.
    for (const auto& c : { Case { true, true, true, true, true },
                           Case { true, false, true, true, true },
                           Case { false, true, false, true, false },
                           Case { false, false, false, false, false } })
    {
        VorelKnob k ("k");
        k.lockMenuEnabled = c.lockMenu;
        k.randomiserLockEnabled = c.randomiserLock;
        k.setLocked (true);
        EXPECT_EQ (k.locked, c.locked) << c.lockMenu << c.randomiserLock;
        EXPECT_EQ (k.randomiserLocked, c.randomiserLocked) << c.lockMenu << c.randomiserLock;
        EXPECT_EQ (k.lockBadge.isVisible(), c.badge) << c.lockMenu << c.randomiserLock;
    }

    // The badge shows only while the knob itself is visible.
    juce::Component parent;
    parent.addAndMakeVisible (knob);
    bind (processor.mix);
    knob.applyImageScale();
    knob.setLocked (true);
    // The badge lives in the parent, yet it hides and shows with the knob's own visibility.
    knob.setVisible (false);
    EXPECT_FALSE (knob.lockBadge.isVisible());
    knob.setVisible (true);
    EXPECT_TRUE (knob.lockBadge.isVisible());
}

//==============================================================================
// Press rules: which of drag, menu, value entry and reset a press leads to.
TEST_F (KnobTest, PressRulesReadTheRealTimeModifiersAndTheButtonSwap)
{
    struct Case
    {
        const char* name;
        int mods;
        bool swap;
        bool valueEntry;
        const char* outcome; // "drag", "menu", "entry", "reset" or "nothing"
    };

    const auto left = MK::leftButtonModifier;
    const auto right = MK::rightButtonModifier;

    // With no button flag, a press counts as left, so swapping makes it a menu press. Shift-left
    // opens value entry only when that is enabled, and otherwise drags. Alt-left resets to the
    // default 1.0.
    for (const auto& c : { Case { "left", left, false, true, "drag" },
                           Case { "no button flag", 0, false, true, "drag" },
                           Case { "shift-left", left | MK::shiftModifier, false, true, "entry" },
                           Case { "shift-left without value entry", left | MK::shiftModifier, false, false, "drag" },
                           Case { "alt-left", left | MK::altModifier, false, true, "reset" },
                           Case { "right", right, false, true, "menu" },
                           Case { "swapped right", right, true, true, "drag" },
                           Case { "swapped left", left, true, true, "menu" },
                           Case { "swapped, no button flag", 0, true, true, "menu" } })
    {
        VorelKnob k ("k");
        k.setLookAndFeel (&processor.getLookAndFeel());
        k.addListener (&window);
        k.setVisible (true);
        k.setup (processor.mix, numberedFilmstrip (10, 10, 3), 3, 0, 0);
        k.setValue (0.5, juce::dontSendNotification);
        k.valueEntryEnabled = c.valueEntry;
        k.swapMouseButtons = c.swap;
        HostRecord host (*processor.mix);
        // Captures menus instead of showing them, so the test can read what would have been shown.
        vorel::MenuPresenter::Override menus;

        {
            vorel::RealtimeModifiers::Override mods ((MK (c.mods)));
            k.mouseDown (mouseAt (k, 5, 5, MK (c.mods)));
            k.mouseDrag (mouseAt (k, 5, -20, MK (c.mods)));
            // Each press is followed by a drag 25 px up, so a drag outcome adds a tenth: 0.5 to
            // 0.6.
            k.mouseUp (mouseAt (k, 5, -20, MK (c.mods)));
        }

        const auto outcome = std::string (c.outcome);
        ASSERT_EQ (menus.shown.size(), outcome == "menu" ? 1u : 0u) << c.name;
        EXPECT_EQ (k.editBubble != nullptr, outcome == "entry") << c.name;

        if (outcome == "menu")
        {
            EXPECT_EQ (menus.shown[0].target, &k);
            // Menus are shown for the knob itself, with 24 px items and the same content
            // buildContextMenu produces.
            EXPECT_EQ (menus.shown[0].standardItemHeight, 24);
            EXPECT_EQ (describeMenu (menus.shown[0].menu), describeMenu (k.contextMenu));
        }

        if (outcome == "drag")
            EXPECT_EQ (host.events, expected ({ "begin", v (0.6), "end" })) << c.name;
        else if (outcome == "reset")
            EXPECT_EQ (host.events, expected ({ "begin", v (1.0), "end" })) << c.name;
        else
            EXPECT_TRUE (host.events.empty()) << c.name;

        k.removeListener (&window);
        k.setLookAndFeel (nullptr);
    }
}

TEST_F (KnobTest, RightPressWithoutAnyMenuFlagDoesNothing)
{
    bind (processor.mix);
    knob.valueEntryEnabled = false;
    knob.lockMenuEnabled = false;
    knob.randomiserLockEnabled = false;
    HostRecord host (*processor.mix);

    vorel::RealtimeModifiers::Override mods (MK::rightButtonModifier);
    knob.mouseDown (mouseAt (knob, 5, 5, MK::rightButtonModifier));
    knob.mouseUp (mouseAt (knob, 5, 5, MK::rightButtonModifier));

    // With every menu flag off, the built menu has no items, and the press does not change the
    // value.
    EXPECT_EQ (knob.contextMenu.getNumItems(), 0);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (KnobTest, MenuAnswerReachesTheKnobOnlyWhileItLives)
{
    vorel::MenuPresenter::Override menus;
    ActionRecord actions;
    auto k = std::make_unique<VorelKnob> ("k");
    k->setup (processor.mix, numberedFilmstrip (20, 20, 3), 3, 10, 10);
    k->addActionListener (&actions);

    // Each right press shows a new menu. All three stay open at once, each with its own callback.
    auto rightPress = [&k]
    {
        vorel::RealtimeModifiers::Override mods (MK::rightButtonModifier);
        k->mouseDown (mouseAt (*k, 5, 5, MK::rightButtonModifier));
        k->mouseUp (mouseAt (*k, 5, 5, MK::rightButtonModifier));
    };

    rightPress();
    rightPress();
    rightPress();
    ASSERT_EQ (menus.shown.size(), 3u);

    // A result of 0 changes nothing.
    menus.shown[0].callback (0); // dismissed
    EXPECT_FALSE (k->locked);

    // Answering the second menu with Lock locks the knob and sends one action message.
    menus.shown[1].callback (VorelKnob::lockItem);
    EXPECT_TRUE (k->locked);
    ASSERT_TRUE (dispatchUntil ([&] { return actions.messages.size() == 1; }));

    // The editor closes while the third menu is still open.
    k->removeActionListener (&actions);
    k.reset();
    // The third menu is answered after the knob is destroyed. The answer must not reach the knob,
    // and the record still holds only the earlier message.
    menus.shown[2].callback (VorelKnob::unlockAllItem);
    dispatchFor (20);
    EXPECT_EQ (actions.messages, juce::StringArray ({ "LockParameterUpdate" }));
}
