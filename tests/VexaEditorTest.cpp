#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EditorTestHelpers.h"
#include "TestHelpers.h"

using namespace editor_testing;

namespace
{
class EditorShell : public testing::Test
{
protected:
    void SetUp() override { removeProductSettings(); }
    void TearDown() override { removeProductSettings(); }

    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
};
} // namespace

// The editor's size comes from the zoom, each side truncated, and the zoom then
// follows the width actually taken; a zoom nobody could use starts at 1.0.
TEST_F (EditorShell, OpensAtTheZoomAndShowsTheCanvasScaled)
{
    struct Case { double zoom; int width, height; double derivedZoom; };
    const Case cases[] = {
        { 1.0, 1171, 487, 1.0 },
        { 1.25, 1463, 608, 1463.0 / 1171.0 },
        { 0.5, 585, 243, 0.5 },
        { 2.0, 2342, 974, 2.0 },
        { 3.0, 1171, 487, 1.0 },
        { 0.1, 1171, 487, 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1171, 487, 1.0 },
        { std::numeric_limits<double>::infinity(), 1171, 487, 1.0 },
    };

    for (const auto& c : cases)
    {
        processor.uiScale = c.zoom;
        VexaEditor editor (processor);

        EXPECT_EQ (editor.getWidth(), c.width) << c.zoom;
        EXPECT_EQ (editor.getHeight(), c.height) << c.zoom;
        EXPECT_EQ (processor.uiScale, c.derivedZoom) << c.zoom;

        auto* window = editor.getWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (0, 0, 1171, 487)) << "the canvas keeps its logical size";
        EXPECT_EQ (window->getTransform().mat01, 0.0f);
        EXPECT_EQ (window->getTransform().mat02, 0.0f);
        EXPECT_FLOAT_EQ (window->getTransform().mat00, static_cast<float> (c.derivedZoom));
        EXPECT_FLOAT_EQ (window->getTransform().mat11, static_cast<float> (c.derivedZoom));
        EXPECT_EQ (editor.getParentComponent(), nullptr);
        EXPECT_EQ (window->getParentComponent(), &editor);
    }
}

// The host may resize within half and twice the canvas at its aspect ratio; a
// width outside the zoom range that still arrives is clamped in the zoom.
TEST_F (EditorShell, ResizeLimitsAspectRatioAndClampedZoom)
{
    VexaEditor editor (processor);

    EXPECT_TRUE (editor.isResizable());
    ASSERT_NE (editor.getResizeCorner(), nullptr);
    EXPECT_TRUE (editor.getResizeCorner()->isVisible());

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 585);
    EXPECT_EQ (constrainer->getMinimumHeight(), 243);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2342);
    EXPECT_EQ (constrainer->getMaximumHeight(), 974);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 2.404517453798768);

    editor.setBoundsConstrained ({ 0, 0, 5000, 5000 });
    EXPECT_EQ (editor.getWidth(), 2342);
    EXPECT_EQ (processor.uiScale, 2.0);

    editor.setBoundsConstrained ({ 0, 0, 100, 40 });
    EXPECT_EQ (editor.getWidth(), 585);
    EXPECT_EQ (processor.uiScale, 0.5);

    // Past the constrainer (a host that ignores it).
    editor.setSize (4000, 1663);
    EXPECT_EQ (processor.uiScale, 2.0);
    editor.setSize (300, 125);
    EXPECT_EQ (processor.uiScale, 0.5);
    EXPECT_FLOAT_EQ (editor.getWindow()->getTransform().mat00, 0.5f);
}

// Opening saves the zoom once, 1.5 s later; closing before that saves nothing
// unless the zoom changed in the meantime, which is then saved at once.
TEST_F (EditorShell, ZoomIsSavedLaterOrWhenTheEditorCloses)
{
    {
        VexaEditor editor (processor);
        EXPECT_TRUE (editor.isTimerRunning());
        EXPECT_EQ (editor.getTimerInterval(), 1500);
    }
    EXPECT_LT (savedZoom(), 0.0) << "an untouched editor closed at once saves nothing";

    {
        VexaEditor editor (processor);
        editor.setSize (VexaEditor::widthForScale (1.5), VexaEditor::heightForScale (1.5));
        EXPECT_EQ (processor.uiScale, 1756.0 / 1171.0);
    }
    EXPECT_NEAR (savedZoom(), 1756.0 / 1171.0, 1e-9) << "a zoom changed just before closing is kept";

    removeProductSettings();
    {
        VexaEditor editor (processor);
        ASSERT_TRUE (pumpUntil ([] { return savedZoom() > 0.0; }, 4000)) << "opening saves the zoom 1.5 s later";
        EXPECT_FALSE (editor.isTimerRunning());
    }
}

// A burst of resizes saves 1.5 s after its first resize, not after its last, and
// the next resize after that save starts a new period.
TEST_F (EditorShell, ALongDragSavesInItsMiddle)
{
    VexaEditor editor (processor);
    editor.stopTimer();
    removeProductSettings();

    double savedDuringDrag = -1.0;
    int width = 1171;

    for (int step = 0; step < 30 && savedDuringDrag < 0.0; ++step)
    {
        width += 10;
        editor.setSize (width, juce::roundToInt (width / VexaEditor::aspectRatio));
        pumpMessages (100);
        savedDuringDrag = savedZoom();
    }

    EXPECT_GT (savedDuringDrag, 1.0) << "three seconds of resizing never saved";

    // The save ended the period; the next resize starts another.
    pumpUntil ([&editor] { return ! editor.isTimerRunning(); }, 500);
    editor.setSize (1400, 582);
    EXPECT_TRUE (editor.isTimerRunning());
    EXPECT_EQ (editor.getTimerInterval(), 1500);
}

// A double click on the resize corner returns to 100 % within 100 ms and saves,
// even with a save pending; other presses leave the zoom alone.
TEST_F (EditorShell, DoubleClickOnTheCornerReturnsToFullSize)
{
    processor.uiScale = 1.5;
    VexaEditor editor (processor);
    auto* corner = editor.getResizeCorner();
    auto* window = editor.getWindow();
    ASSERT_NE (corner, nullptr);

    corner->mouseDown (mouseEvent (*corner, { 3.0f, 3.0f }, 1));
    editor.mouseDown (mouseEvent (*corner, { 3.0f, 3.0f }, 1));
    editor.mouseDown (mouseEvent (*window, { 500.0f, 300.0f }, 2));
    EXPECT_EQ (editor.getTimerInterval(), 1500);

    editor.mouseDown (mouseEvent (*corner, { 3.0f, 3.0f }, 2));
    EXPECT_EQ (editor.getTimerInterval(), 100);
    EXPECT_EQ (editor.getWidth(), 1756) << "nothing happens before the timer";

    ASSERT_TRUE (pumpUntil ([&editor] { return ! editor.isTimerRunning(); }, 2000));
    EXPECT_EQ (editor.getWidth(), 1171);
    EXPECT_EQ (editor.getHeight(), 487);
    EXPECT_EQ (processor.uiScale, 1.0);
    EXPECT_FLOAT_EQ (window->getTransform().mat00, 1.0f);
    EXPECT_EQ (savedZoom(), 1.0);
}

// The same through the system's mouse on a real window: two quick clicks on
// the corner reach the editor's mouse listener as a double click.
TEST_F (EditorShell, ARealDoubleClickOnTheCornerReturnsToFullSize)
{
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    processor.uiScale = 1.5;
    VexaEditor editor (processor);
    auto* corner = editor.getResizeCorner();
    ASSERT_NE (corner, nullptr);
    editor.addToDesktop (0);
    editor.setVisible (true);
    ASSERT_EQ (editor.getWidth(), 1756);

    const auto spot = corner->getLocalBounds().getCentre().toFloat();

    for (int click = 0; click < 2; ++click)
    {
        systemMouse (*corner, spot, juce::ModifierKeys::leftButtonModifier);
        systemMouse (*corner, spot, {});
    }

    EXPECT_EQ (editor.getTimerInterval(), 100);
    ASSERT_TRUE (pumpUntil ([&editor] { return ! editor.isTimerRunning(); }, 2000));
    EXPECT_EQ (editor.getWidth(), 1171);
    EXPECT_EQ (processor.uiScale, 1.0);
    editor.removeFromDesktop();
}

// The editor listens to presses on its corner and its window, nested children
// included, through mouse listeners rather than by covering them.
TEST_F (EditorShell, CornerStaysAboveTheCanvas)
{
    VexaEditor editor (processor);
    auto* corner = editor.getResizeCorner();
    ASSERT_NE (corner, nullptr);

    editor.setVisible (true);
    editor.setSize (1463, 608);
    EXPECT_EQ (corner->getBottom(), editor.getHeight());
    EXPECT_EQ (corner->getRight(), editor.getWidth());
    auto* hit = editor.getComponentAt (editor.getWidth() - 3, editor.getHeight() - 3);
    EXPECT_EQ (hit, corner) << (hit != nullptr ? typeid (*hit).name() : "none");
}

// The first processor of a process returns while its pictures are still being
// decoded; an editor opened at once waits for them, so its first paint already
// shows the whole faceplate and every control, exactly as a later editor does.
TEST (EditorFirstInstance, AnEditorOpenedRightAfterTheFirstConstructionShowsTheWholeFaceplate)
{
    removeProductSettings();
    juce::Image firstPaint;
    {
        VexaProcessor first;
        ASSERT_EQ (first.sharedData.use_count(), 1) << "another store is alive: this instance is not the first";

        VexaEditor editor (first);
        firstPaint = editor.createComponentSnapshot (editor.getLocalBounds());
    }

    // A new store, complete before its editor opens.
    VexaProcessor later;
    ASSERT_NE (later.sharedData->getImages(), nullptr);
    VexaEditor editor (later);
    const auto settled = editor.createComponentSnapshot (editor.getLocalBounds());

    EXPECT_TRUE (testing_helpers::samePixels (firstPaint, settled));
    EXPECT_NE (firstPaint.getPixelAt (600, 250), juce::Colour (0xff2c2c2d)) << "the faceplate covers the canvas";
}
