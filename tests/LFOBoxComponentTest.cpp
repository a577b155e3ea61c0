/*
 * Tests LFOBoxComponent: its starting colours and lock badge, and the one-cycle preview it
 * computes from wave index and phase. It covers horizontal dragging that writes the phase to the
 * processor's tripPhase parameter inside one host gesture, and wheel and menu choice of the wave
 * shape. It also covers the lock menu and the action messages it sends, painting, and destruction
 * while menus or updates are pending. The fixture builds a real VexaProcessor, points the box at
 * its tripPhase, and records the box's change and action messages. Menus are captured through
 * MenuPresenter::Override, so a test can run their callbacks by hand.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ChainTestHelpers.h"
#include "WidgetTestHelpers.h"
#include "editor/LFOBoxComponent.h"
#include "engine/dsp/LfoShape.h"
#include "ui/MenuPresenter.h"

using namespace widget_testing;
using MK = juce::ModifierKeys;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

class LfoBoxTest : public testing::Test
{
protected:
    // The keeper is created before the first test of the suite and released after the last, so it
    // outlives every fixture's processor and box.
    static void SetUpTestSuite() { keeper = std::make_unique<chain_testing::SharedStoreKeeper>(); }
    static void TearDownTestSuite() { keeper.reset(); }

    LfoBoxTest()
    {
        // The size 94 x 59 is what the paint test's geometry is worked out from. The position does
        // not matter, since events and painting use local coordinates.
        box.setBounds (137, 394, 94, 59);
        box.tripPhaseParameter = processor.tripPhase;
        box.addChangeListener (&changes);
        box.addActionListener (&actions);
    }

    ~LfoBoxTest() override
    {
        // The records are declared after the box and so are destroyed before it. The box must
        // forget them here, or it would keep pointers to destroyed listeners.
        box.removeChangeListener (&changes);
        box.removeActionListener (&actions);
    }

    // A left press at x = 40, a drag to each of the offsets, and the release.
    void drag (std::initializer_list<float> offsets)
    {
        box.mouseDown (mouseAt (box, 40, 20, MK::leftButtonModifier, 40, 20));
        float last = 0.0f;

        for (auto dx : offsets)
        {
            box.mouseDrag (mouseAt (box, 40 + dx, 20, MK::leftButtonModifier, 40, 20));
            // The release happens at the last drag position, so an empty list gives a press and
            // release on the same spot: a click.
            last = dx;
        }

        box.mouseUp (mouseAt (box, 40 + last, 20, MK::leftButtonModifier, 40, 20));
    }

    static inline std::unique_ptr<chain_testing::SharedStoreKeeper> keeper;

    // The processor is declared before the box, so the box, which holds a pointer to the
    // processor's tripPhase, is destroyed first.
    VexaProcessor processor;
    LFOBoxComponent box;
    ChangeRecord changes;
    ActionRecord actions;
};
} // namespace

//==============================================================================
TEST_F (LfoBoxTest, StartsWithItsOwnColoursLockBadgeAndPreview)
{
    EXPECT_EQ (box.outlineColour, juce::Colour (0xff000000));
    EXPECT_EQ (box.lineColour, juce::Colour (0xff8a2be2));
    EXPECT_EQ (box.fillColour, juce::Colour (0xffab67ea));
    // The fill is the line colour brightened by 0.4.
    EXPECT_EQ (box.lineColour.brighter (0.4f), box.fillColour);
    EXPECT_EQ (box.backgroundColour, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));

    EXPECT_EQ (box.waveIndex.load(), 0);
    EXPECT_EQ (box.phase.load(), 0.0f);
    EXPECT_TRUE (box.lockMenuEnabled);
    EXPECT_FALSE (box.locked);
    EXPECT_EQ (box.previewBuffer.getNumChannels(), 1);
    EXPECT_EQ (box.previewBuffer.getNumSamples(), LFOBoxComponent::previewLength);

    EXPECT_EQ (box.lockBadge.getParentComponent(), &box);
    EXPECT_EQ (box.lockBadge.getBounds(), juce::Rectangle<int> (8, 5, 13, 13));
    EXPECT_FALSE (box.lockBadge.isVisible());
    // The badge ignores clicks, so presses on it still reach the box.
    EXPECT_FALSE (takesClicks (box.lockBadge));
    EXPECT_TRUE (box.lockImage.isValid());
    EXPECT_TRUE (box.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
}

TEST_F (LfoBoxTest, PreviewIsOneCycleOfTheWaveFromThePhase)
{
    struct Case
    {
        int wave;
        float phase;
    };

    for (const auto& c : { Case { LfoShape::sine, 0.0f }, Case { LfoShape::sine, 1.0f },
                           Case { LfoShape::triangle, 2.5f }, Case { LfoShape::expDown, 5.0f } })
    {
        box.setWaveIndex (c.wave);
        box.setPhase (c.phase);
        box.updatePreview();

        const auto* s = box.previewBuffer.getReadPointer (0);

        for (int i : { 0, 300, 1102, 1800, 2204 })
        {
            // Sample i sits at c.phase + i x 2π/2205, wrapped into one turn. For example, phase
            // 2.5 at sample 1102 is 2.5 + 3.140 ≈ 5.640 rad. Sample 2204 is the last before the
            // cycle closes.
            const auto phase = std::fmod (static_cast<double> (c.phase) + i * juce::MathConstants<double>::twoPi / 2205.0,
                                          juce::MathConstants<double>::twoPi);
            EXPECT_NEAR (s[i], LfoShape::valueAt (c.wave, phase, 0.5f), 2e-3)
                << "wave " << c.wave << " phase " << c.phase << " sample " << i;
        }
    }
}

TEST_F (LfoBoxTest, SampleAndHoldShowsThreeFixedSteps)
{
    for (float phase : { 0.0f, 2.0f, 6.0f })
    {
        box.setWaveIndex (LfoShape::sampleAndHold);
        box.setPhase (phase);
        box.updatePreview();

        const auto* s = box.previewBuffer.getReadPointer (0);

        // Three steps of 735 samples each (3 x 735 = 2205) hold 0.75, -0.5 and 0.29, whatever the
        // phase.
        for (int i : { 0, 734 })
            EXPECT_EQ (s[i], 0.75f) << i;

        for (int i : { 735, 1469 })
            EXPECT_EQ (s[i], -0.5f) << i;

        for (int i : { 1470, 2204 })
            EXPECT_EQ (s[i], 0.29f) << i;
    }
}

TEST_F (LfoBoxTest, SettersRedrawOnlyOnChange)
{
    box.setWaveIndex (0);
    box.setPhase (0.0f);
    // Setting the values already held schedules nothing. A new value marks an update pending, and
    // dispatchFor runs the message loop until the preview is rebuilt.
    EXPECT_FALSE (box.isUpdatePending());

    box.setWaveIndex (3);
    EXPECT_TRUE (box.isUpdatePending());
    dispatchFor (20);
    EXPECT_FALSE (box.isUpdatePending());
    EXPECT_NEAR (box.previewBuffer.getSample (0, 0), LfoShape::valueAt (3, 0.0, 0.5f), 1e-4);

    box.setPhase (2.0f);
    EXPECT_TRUE (box.isUpdatePending());
    dispatchFor (20);
    EXPECT_NEAR (box.previewBuffer.getSample (0, 0), LfoShape::valueAt (3, 2.0, 0.5f), 1e-4);
}

//==============================================================================
TEST_F (LfoBoxTest, DragMovesThePhaseByThreePointSixDegreesPerPixel)
{
    struct Case
    {
        float startPhase;
        float dx;
        float phase;
    };

    // 100 px is a full turn, 2π/100 per pixel, counted in whole rounded pixels. A phase that
    // reaches 2π or more becomes 0, and one below 0 is held at 0. For example, 1.5π + 30 px = 2.1π
    // becomes 0, and π - 80 px = -0.6π also becomes 0.
    for (const auto& c : { Case { 0.0f, 50.0f, pi },
                           Case { 0.0f, 25.0f, pi / 2.0f },
                           Case { 0.0f, 10.4f, 10.0f * pi * 0.02f }, // whole pixels, rounded
                           Case { 0.0f, 10.6f, 11.0f * pi * 0.02f },
                           Case { 0.0f, 99.0f, 99.0f * pi * 0.02f },
                           Case { 0.0f, 100.0f, 0.0f },              // a full turn lands on 0
                           Case { 0.0f, 130.0f, 0.0f },              // so does anything beyond
                           Case { 0.0f, -30.0f, 0.0f },              // never below 0
                           Case { pi, -25.0f, pi / 2.0f },
                           Case { pi, -80.0f, 0.0f },
                           Case { 1.5f * pi, 30.0f, 0.0f } })
    {
        box.setPhase (c.startPhase);
        // The record is made fresh for each case, so it holds only that case's drag.
        HostRecord host (*processor.tripPhase);
        drag ({ c.dx });

        EXPECT_NEAR (box.phase.load(), c.phase, 1e-5f) << c.startPhase << " + " << c.dx << " px";
        // The host sees the phase normalised to one turn: π is written as 0.5.
        EXPECT_EQ (host.events, expected ({ "begin", HostRecord::value (c.phase / LFOBoxComponent::twoPi), "end" }))
            << c.startPhase << " + " << c.dx << " px";
        EXPECT_NEAR (processor.tripPhase->getValue(), c.phase / LFOBoxComponent::twoPi, 1e-5f);
    }
}

TEST_F (LfoBoxTest, DragIsOneGestureAroundManyValuesAndStartsTheHoldOff)
{
    HostRecord host (*processor.tripPhase);
    drag ({ 5.0f, 25.0f, 50.0f });

    // 5, 25 and 50 px give 0.05, 0.25 and 0.5, all between a single begin and end.
    EXPECT_EQ (host.events, expected ({ "begin", HostRecord::value (0.05), HostRecord::value (0.25),
                                        HostRecord::value (0.5), "end" }));
    EXPECT_TRUE (box.isTimerRunning());
    EXPECT_TRUE (box.isUpdatePending());
    EXPECT_FALSE (box.gestureActive);

    // The hold-off ends 200 ms after the last edit.
    const auto start = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (dispatchUntil ([this] { return ! box.isTimerRunning(); }, 1000));
    // 150 ms leaves room for timer jitter against the 200 ms hold-off.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 150u);

    // Neither a change message nor a preview of a stale phase.
    EXPECT_EQ (changes.count, 0);
    // The preview sample 0 is sin π, so it shows the dragged phase, not the starting 0.
    EXPECT_NEAR (box.previewBuffer.getSample (0, 0), std::sin (pi), 1e-3);
}

TEST_F (LfoBoxTest, DragWithAnotherButtonWritesNothing)
{
    box.lockMenuEnabled = false; // so the right press shows no menu
    box.setPhase (1.0f);
    HostRecord host (*processor.tripPhase);

    // A right button pass of press, drag and release must leave phase, host and timer untouched.
    box.mouseDown (mouseAt (box, 40, 20, MK::rightButtonModifier, 40, 20));
    box.mouseDrag (mouseAt (box, 70, 20, MK::rightButtonModifier, 40, 20));
    box.mouseUp (mouseAt (box, 70, 20, MK::rightButtonModifier, 40, 20));

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (box.phase.load(), 1.0f);
    EXPECT_FALSE (box.isTimerRunning());
    EXPECT_EQ (box.lockMenu.getNumItems(), 0) << "no lock menu without lockMenuEnabled";
    EXPECT_EQ (box.waveMenu.getNumItems(), 0) << "and no wave menu for a right click";
}

TEST_F (LfoBoxTest, WithoutAParameterADragOnlyMovesThePreview)
{
    box.tripPhaseParameter = nullptr;
    HostRecord host (*processor.tripPhase);
    drag ({ 50.0f });
    // 50 px still turns the preview by π; only the host writes are skipped.
    EXPECT_NEAR (box.phase.load(), pi, 1e-5f);
    EXPECT_TRUE (host.events.empty());
}

//==============================================================================
TEST_F (LfoBoxTest, WheelStepsThroughTheShapesAndAlwaysTellsTheWindow)
{
    struct Case
    {
        int start;
        float deltaX, deltaY;
        int index;
    };

    int sent = 0;

    // A positive deltaY moves to a lower index and stops at 0. A negative deltaY moves up and
    // stops at 9, and any nonzero amount such as 0.3 counts as one step. Horizontal-only motion
    // steps back one either way.
    for (const auto& c : { Case { 0, 0.0f, 1.0f, 0 },   // up at SINE stays at SINE
                           Case { 0, 0.0f, -1.0f, 1 },  // down goes to TRIANGLE
                           Case { 9, 0.0f, -1.0f, 9 },
                           Case { 5, 0.0f, 0.3f, 4 },
                           Case { 5, 1.0f, 0.0f, 4 },   // horizontal only: back one
                           Case { 5, -1.0f, 0.0f, 4 } })
    {
        box.setWaveIndex (c.start);
        box.mouseWheelMove (mouseAt (box, 40, 20), wheel (c.deltaX, c.deltaY));
        EXPECT_EQ (box.waveIndex.load(), c.index) << c.start << " " << c.deltaX << " " << c.deltaY;
        EXPECT_TRUE (box.isTimerRunning());
        // A change message arrives even when the index did not move, as at SINE with the wheel up.
        ASSERT_TRUE (dispatchUntil ([&] { return changes.count > sent; }));
        sent = changes.count;
    }
}

TEST_F (LfoBoxTest, WaveMenuListsTheShapesInGroupsWithTheCurrentTicked)
{
    box.setWaveIndex (4);
    box.buildWaveMenu();

    // Item IDs are wave index + 1, so index 4 ticks "5 Square". The list is grouped, not in ID
    // order.
    EXPECT_EQ (describeMenu (box.waveMenu),
               expected ({ "1 Sine", "2 Triangle", "5 Square (ticked)", "---", "3 Saw Up", "4 Saw Down", "---",
                           "6 Sine Up", "7 Sine Down", "---", "8 Exp Up", "9 Exp Down", "---", "10 S&H" }));
}

TEST_F (LfoBoxTest, WaveMenuChoiceChangesTheShapeAndDismissingChangesNothing)
{
    box.setWaveIndex (0);
    dispatchFor (10);

    // 0 and -1 are dismissals: no change message and no timer.
    box.handleWaveMenuResult (0);
    box.handleWaveMenuResult (-1);
    dispatchFor (20);
    EXPECT_EQ (changes.count, 0);
    EXPECT_FALSE (box.isTimerRunning());

    // ID 10 chooses index 9, sample and hold, whose first preview sample is its 0.75 step.
    box.handleWaveMenuResult (10);
    EXPECT_EQ (box.waveIndex.load(), 9);
    EXPECT_TRUE (box.isTimerRunning());
    ASSERT_TRUE (dispatchUntil ([this] { return changes.count == 1; }));
    EXPECT_EQ (box.previewBuffer.getSample (0, 0), 0.75f);

    // The ticked shape again: still a change message.
    box.handleWaveMenuResult (10);
    ASSERT_TRUE (dispatchUntil ([this] { return changes.count == 2; }));
    EXPECT_EQ (box.waveIndex.load(), 9);

    // ID 11 names no shape and is ignored.
    box.handleWaveMenuResult (11);
    dispatchFor (20);
    EXPECT_EQ (box.waveIndex.load(), 9);
    EXPECT_EQ (changes.count, 2);
}

//==============================================================================
TEST_F (LfoBoxTest, LockMenuAndItsMessages)
{
    // The box's lock item shows the padlock of the state it is in.
    const auto colour = box.findColour (juce::Label::textColourId);
    box.buildLockMenu();
    // Lock is ID 5, unlock 6, lock all 7 and unlock all 8.
    EXPECT_EQ (describeMenu (box.lockMenu),
               expected ({ "Parameter Lock >", "  5 Lock [icon]", "  ---", "  7 Lock All", "  8 Unlock All" }));
    EXPECT_EQ (padlockShown (box.lockMenu, LFOBoxComponent::lockItem, colour), "open");

    box.handleLockMenuResult (LFOBoxComponent::lockItem);
    EXPECT_TRUE (box.locked);
    EXPECT_TRUE (box.lockBadge.isVisible());

    box.buildLockMenu();
    EXPECT_EQ (describeMenu (box.lockMenu),
               expected ({ "Parameter Lock >", "  6 Unlock [icon]", "  ---", "  7 Lock All", "  8 Unlock All" }));
    EXPECT_EQ (padlockShown (box.lockMenu, LFOBoxComponent::unlockItem, colour), "closed");

    box.handleLockMenuResult (LFOBoxComponent::unlockItem);
    EXPECT_FALSE (box.locked);
    EXPECT_FALSE (box.lockBadge.isVisible());

    box.handleLockMenuResult (LFOBoxComponent::lockAllItem);
    box.handleLockMenuResult (LFOBoxComponent::unlockAllItem);
    // IDs 0 and 1 send no message. This is why exactly five messages are expected from the six
    // requests with valid IDs.
    box.handleLockMenuResult (0);
    box.handleLockMenuResult (1);

    // Without the lock menu the box keeps its lock but still passes the request on.
    box.lockMenuEnabled = false;
    box.handleLockMenuResult (LFOBoxComponent::lockItem);
    EXPECT_FALSE (box.locked);
    EXPECT_FALSE (box.lockBadge.isVisible());
    box.buildLockMenu();
    EXPECT_EQ (box.lockMenu.getNumItems(), 0);

    ASSERT_TRUE (dispatchUntil ([this] { return actions.messages.size() >= 5; }));
    // This waits a little more to show that no sixth message follows.
    dispatchFor (20);
    EXPECT_EQ (actions.messages, juce::StringArray ({ "LockParameterUpdate", "LockParameterUpdate", "LockParameterAll",
                                                      "unLockParameterAll", "LockParameterUpdate" }));
}

//==============================================================================
TEST_F (LfoBoxTest, PaintFillsBetweenTheWaveAndTheCentreLine)
{
    const juce::Colour body (0xff303030), fill (0xff00c000), line (0xffff0000);
    // Colour slots: 0 and 1 are the body, 2 the wave line and 3 the fill.
    box.setBoxColour (0, body);
    box.setBoxColour (1, body);
    box.setBoxColour (2, line);
    box.setBoxColour (3, fill);
    box.setBoxColour (7, juce::Colours::white); // no such colour: only a repaint
    box.setWaveIndex (LfoShape::sine);
    box.setPhase (0.0f);
    box.updatePreview();

    // 94 x 59: 78 columns, centre line at y 29.5, amplitude 21.5.
    const auto image = snapshot (box);

    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "outside the rounded box";
    EXPECT_TRUE (coloursNear (image.getPixelAt (27, 15), fill)) << "under the first, rising half";
    EXPECT_TRUE (coloursNear (image.getPixelAt (27, 45), body)) << "below the centre in the first half";
    EXPECT_TRUE (coloursNear (image.getPixelAt (66, 45), fill)) << "over the second, falling half";
    EXPECT_TRUE (coloursNear (image.getPixelAt (66, 15), body)) << "above the centre in the second half";

    // The wave's own line runs along the crest (smoothed over two rows).
    bool crestDrawn = false;

    // The crest is near y = 29.5 - 21.5 = 8, so rows 5 to 11 allow for smoothing. Red above 120
    // with green below 120 singles out the red line over the green fill.
    for (int y = 5; y <= 11; ++y)
        crestDrawn = crestDrawn || (image.getPixelAt (27, y).getRed() > 120 && image.getPixelAt (27, y).getGreen() < 120);

    EXPECT_TRUE (crestDrawn);
}

TEST_F (LfoBoxTest, NarrowBoxDrawsItsBodyButNoWave)
{
    const juce::Colour body (0xff303030);
    box.setBoxColour (0, body);
    // The fill and line are made green, so any wave drawn into the 16 px box would break the
    // body-colour checks.
    box.setBoxColour (3, juce::Colour (0xff00c000));
    box.setBoxColour (2, juce::Colour (0xff00c000));
    box.setSize (16, 59);

    const auto image = snapshot (box);

    for (int y = 10; y < 50; y += 6)
        EXPECT_TRUE (coloursNear (image.getPixelAt (8, y), body)) << y;
}

//==============================================================================
TEST_F (LfoBoxTest, ClickWithoutMovementOpensTheWaveMenuAndARightClickTheLockMenu)
{
    vorel::MenuPresenter::Override menus;
    box.setWaveIndex (2);

    // An empty offset list is a click at the press point.
    drag ({});
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].target, &box);
    // Entry 4 is "3 Saw Up", the menu ID for the current index 2.
    EXPECT_EQ (describeMenu (menus.shown[0].menu)[4], "3 Saw Up (ticked)");

    // A press that moved opens nothing; neither does a press that came back.
    drag ({ 3.0f });
    EXPECT_EQ (menus.shown.size(), 1u);

    box.mouseDown (mouseAt (box, 40, 20, MK::rightButtonModifier, 40, 20));
    box.mouseUp (mouseAt (box, 40, 20, MK::rightButtonModifier, 40, 20));
    ASSERT_EQ (menus.shown.size(), 2u);
    EXPECT_EQ (describeMenu (menus.shown[1].menu)[0], "Parameter Lock >");

    // Dismissing the wave menu changes nothing; a choice goes to the window.
    menus.shown[0].callback (0);
    dispatchFor (20);
    EXPECT_EQ (changes.count, 0);
    menus.shown[0].callback (5);
    EXPECT_EQ (box.waveIndex.load(), 4);
    ASSERT_TRUE (dispatchUntil ([this] { return changes.count == 1; }));

    menus.shown[1].callback (LFOBoxComponent::lockItem);
    EXPECT_TRUE (box.locked);
}

TEST_F (LfoBoxTest, ClosingWhileAMenuOrAnUpdateIsPendingIsSafe)
{
    vorel::MenuPresenter::Override menus;
    HostRecord host (*processor.tripPhase);
    auto doomed = std::make_unique<LFOBoxComponent>();
    doomed->setBounds (10, 10, 94, 59);
    doomed->tripPhaseParameter = processor.tripPhase;

    // In order: a click opens the wave menu, a right press opens the lock menu, setWaveIndex
    // schedules an update, and a 20 px drag starts a gesture. The box is then destroyed with all
    // of these still open.
    doomed->mouseDown (mouseAt (*doomed, 40, 20, MK::leftButtonModifier, 40, 20));
    doomed->mouseUp (mouseAt (*doomed, 40, 20, MK::leftButtonModifier, 40, 20));
    doomed->mouseDown (mouseAt (*doomed, 40, 20, MK::rightButtonModifier, 40, 20));
    doomed->setWaveIndex (7);
    doomed->mouseDown (mouseAt (*doomed, 40, 20, MK::leftButtonModifier, 40, 20));
    doomed->mouseDrag (mouseAt (*doomed, 60, 20, MK::leftButtonModifier, 40, 20));
    ASSERT_EQ (menus.shown.size(), 2u);
    doomed.reset();

    // The captured callbacks now outlive the box. Running them and the message loop must not touch
    // it.
    menus.shown[0].callback (3);
    menus.shown[1].callback (LFOBoxComponent::lockAllItem);
    dispatchFor (50);

    // The drag the editor closed on still ends its gesture.
    EXPECT_EQ (host.events, expected ({ "begin", "end", "begin", HostRecord::value (0.2), "end" }));
}
