#include <gtest/gtest.h>

#include "EditorTestHelpers.h"

using namespace editor_testing;

namespace
{
void setGuiAccelerationSetting (bool on)
{
    SettingsStore store;
    auto* global = store.loadGlobalSettings();

    if (on)
        global->setAttribute (SettingsKeys::guiAcceleration.toString(), 1);
    else
        global->removeAttribute (SettingsKeys::guiAcceleration.toString());

    store.saveGlobalSettings();
}

class MainWindow : public testing::Test
{
protected:
    void SetUp() override { removeProductSettings(); }

    void TearDown() override
    {
        setGuiAccelerationSetting (false);
        removeProductSettings();
    }

    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
};
} // namespace

// The canvas keeps its logical size; the overlays are hidden children covering
// it, the loading overlay above the notices; the poll runs every 55 ms and the
// lock badges are restored once, a second after the controls are built.
TEST_F (MainWindow, ConstructionLeavesOverlaysHiddenAndTimersRunning)
{
    VexaEditor editor (processor);
    auto& window = *editor.getWindow();

    EXPECT_EQ (window.getWidth(), 1171);
    EXPECT_EQ (window.getHeight(), 487);
    EXPECT_TRUE (window.isOpaque());
    EXPECT_EQ (&window.getLookAndFeel(), processor.lookAndFeel.get());

    const auto numChildren = window.getNumChildComponents();
    ASSERT_GE (numChildren, 2);
    EXPECT_EQ (window.getChildComponent (numChildren - 1), &window.loadingOverlay);
    EXPECT_EQ (window.getChildComponent (numChildren - 2), &window.notificationWindow);
    EXPECT_EQ (window.getChildComponent (0), &window.backgroundComponent);

    for (auto* overlay : { static_cast<juce::Component*> (&window.loadingOverlay), static_cast<juce::Component*> (&window.notificationWindow) })
    {
        EXPECT_FALSE (overlay->isVisible());
        EXPECT_EQ (overlay->getBounds(), window.getLocalBounds());
    }

    EXPECT_TRUE (window.isTimerRunning (VexaPluginWindow::pollTimerId));
    EXPECT_EQ (window.getTimerInterval (VexaPluginWindow::pollTimerId), 55);
    EXPECT_TRUE (window.isTimerRunning (VexaPluginWindow::lockRestoreTimerId));
    EXPECT_EQ (window.getTimerInterval (VexaPluginWindow::lockRestoreTimerId), 1000);

    ASSERT_TRUE (pumpUntil ([&window] { return ! window.isTimerRunning (VexaPluginWindow::lockRestoreTimerId); }, 3000));
    EXPECT_TRUE (window.isTimerRunning (VexaPluginWindow::pollTimerId));

    // The panels that only draw let presses through to the canvas.
    for (auto* panel : { static_cast<juce::Component*> (&window.backgroundComponent),
                         static_cast<juce::Component*> (&window.frequencyPanel),
                         static_cast<juce::Component*> (&window.sticker) })
    {
        bool self = true, children = true;
        panel->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
    }

    EXPECT_EQ (window.sticker.getBounds(), juce::Rectangle<int> (967, 401, 145, 41));
    EXPECT_EQ (window.frequencyPanel.getBounds(), juce::Rectangle<int> (520, 230, 147, 141));
    EXPECT_EQ (window.lfoBoxBack.getBounds(), juce::Rectangle<int> (143, 397, 82, 54));
    EXPECT_EQ (window.lfoBoxFront.getBounds(), window.lfoBoxBack.getBounds());
}

// GUI acceleration follows the global setting: without it no context; with it
// the context is attached to the window itself while it has no parent, and
// later to the editor that holds it; switching it off detaches it.
TEST_F (MainWindow, OpenGLContextAttachesOnlyWhenAskedFor)
{
    {
        VexaEditor editor (processor);
        EXPECT_EQ (editor.getWindow()->openGLContext.getTargetComponent(), nullptr);
    }

    setGuiAccelerationSetting (true);
    {
        VexaProcessor other;
        VexaEditor editor (other);
        auto& window = *editor.getWindow();
        EXPECT_EQ (window.openGLContext.getTargetComponent(), &window);

        window.setGuiAcceleration (true);
        EXPECT_EQ (window.openGLContext.getTargetComponent(), &editor) << "the top-level component once held";

        window.setGuiAcceleration (false);
        EXPECT_EQ (window.openGLContext.getTargetComponent(), nullptr);

        window.setGuiAcceleration (true);
    } // closing with the context attached detaches it before the components go
}

// A press inside the sticker (edges excluded) holds Easter Egg on in its own
// gesture and dims the sticker; its release lets go in a second gesture. A
// release whose press began elsewhere sends nothing.
TEST_F (MainWindow, StickerDrivesEasterEggInTwoGestures)
{
    VexaEditor editor (processor);
    auto& window = *editor.getWindow();
    RecordingHost host (processor);

    struct Case { float x, y; bool inside; };
    const Case cases[] = {
        { 1000.0f, 420.0f, true },
        { 968.0f, 402.0f, true },
        { 967.0f, 420.0f, false },   // left edge
        { 1112.0f, 420.0f, false },  // right edge
        { 1000.0f, 401.0f, false },  // top edge
        { 1000.0f, 442.0f, false },  // bottom edge
        { 500.0f, 200.0f, false },
    };

    for (const auto& c : cases)
    {
        host.events.clear();
        window.mouseDown (mouseEvent (window, { c.x, c.y }));

        if (c.inside)
        {
            EXPECT_EQ (host.describe(), "b:Easter Egg v:Easter Egg=1.0000 e:Easter Egg") << c.x << ", " << c.y;
            EXPECT_NEAR (window.sticker.getAlpha(), 0.45f, 0.5f / 255.0f) << "stored as a byte";
        }
        else
        {
            EXPECT_EQ (host.describe(), "") << c.x << ", " << c.y;
        }

        host.events.clear();
        window.mouseUp (mouseEvent (window, { 10.0f, 10.0f }));
        EXPECT_EQ (host.describe(), c.inside ? "b:Easter Egg v:Easter Egg=0.0000 e:Easter Egg" : "") << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ (window.sticker.getAlpha(), 1.0f);
        EXPECT_EQ (processor.easterEgg->getValue(), 0.0f);
    }
}

// Two editors on one processor each build a complete window of their own.
TEST_F (MainWindow, SecondEditorBuildsItsOwnWindow)
{
    VexaEditor first (processor);
    VexaEditor second (processor);

    ASSERT_NE (first.getWindow(), second.getWindow());
    EXPECT_EQ (first.getWindow()->getNumChildComponents(), second.getWindow()->getNumChildComponents());
    EXPECT_EQ (&first.getWindow()->getLookAndFeel(), &second.getWindow()->getLookAndFeel());
}
