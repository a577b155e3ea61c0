#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "EditorTestHelpers.h"
#include "TestHelpers.h"
#include "ui/MenuPresenter.h"
#include "ui/RealtimeModifiers.h"

using namespace editor_testing;

namespace
{
// A left-button drag event at `position` of a press at `pressedAt`.
juce::MouseEvent dragEvent (juce::Component& component, juce::Point<float> position, juce::Point<float> pressedAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                             &component, now, pressedAt, now, 1, true);
}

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
    EXPECT_EQ (&window.getLookAndFeel(), &processor.getLookAndFeel());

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

// Whatever the user holds when the host closes the editor (a knob in the middle
// of a drag, the sticker, a Hit switch, a drag in the LFO box) or however the
// buttons of a press overlap, the host hears the end of every gesture it heard
// begin, and every momentary value is back at 0.
TEST_F (MainWindow, ClosingOrReleasingMidInteractionLeavesNoGestureOpen)
{
    using MK = juce::ModifierKeys;
    const auto left = MK (MK::leftButtonModifier), right = MK (MK::rightButtonModifier);

    struct Case
    {
        const char* name;
        std::function<void (VexaPluginWindow&)> act;
        bool releasedBeforeClosing;
    };

    const Case cases[] = {
        { "knob dragged", [&] (VexaPluginWindow& w)
          {
              vorel::RealtimeModifiers::Override mods (left);
              w.mixKnob.mouseDown (mouseEvent (w.mixKnob, { 20.0f, 20.0f }));
              w.mixKnob.mouseDrag (dragEvent (w.mixKnob, { 20.0f, 0.0f }, { 20.0f, 20.0f }));
          }, false },
        { "sticker held", [] (VexaPluginWindow& w) { w.mouseDown (mouseEvent (w, { 1000.0f, 420.0f })); }, false },
        { "Hits held", [&] (VexaPluginWindow& w)
          {
              vorel::RealtimeModifiers::Override mods (left);

              for (auto* hit : { &w.phaseHitButton, &w.ampHitButton, &w.dropOutButton })
                  hit->mouseDown (mouseEvent (*hit, { 10.0f, 10.0f }));
          }, false },
        { "LFO box dragged", [] (VexaPluginWindow& w)
          {
              w.lfoBox.mouseDown (mouseEvent (w.lfoBox, { 40.0f, 20.0f }));
              w.lfoBox.mouseDrag (dragEvent (w.lfoBox, { 50.0f, 20.0f }, { 40.0f, 20.0f }));
          }, false },
        // Left down, right down, left up, right up: JUCE sends one release,
        // carrying the right button.
        { "LFO box pressed with both buttons", [&] (VexaPluginWindow& w)
          {
              w.lfoBox.mouseDown (mouseEvent (w.lfoBox, { 40.0f, 20.0f }, 1, left));
              w.lfoBox.mouseUp (mouseEvent (w.lfoBox, { 40.0f, 20.0f }, 1, right));
          }, true },
    };

    for (const auto& c : cases)
    {
        vorel::MenuPresenter::Override menus;
        RecordingHost host (processor);

        const auto checkEveryGestureEnded = [&] (const char* when)
        {
            std::map<juce::String, int> open;

            for (const auto& e : host.events)
            {
                if (e.kind == 'b')
                {
                    ++open[e.name];
                }
                else if (e.kind == 'e')
                {
                    EXPECT_GE (--open[e.name], 0) << c.name << ", " << when << ": " << host.describe();
                }
            }

            for (const auto& [name, count] : open)
                EXPECT_EQ (count, 0) << c.name << ", " << when << ": " << name << " in " << host.describe();

            for (auto* momentary : { processor.phaseHit, processor.ampHit, processor.dropOut, processor.easterEgg })
                EXPECT_EQ (momentary->getValue(), 0.0f) << c.name << ", " << when << ": " << momentary->getName (50);
        };

        {
            VexaEditor editor (processor);
            c.act (*editor.getWindow());
            EXPECT_FALSE (host.events.empty()) << c.name << ": the press reached the host";

            if (c.releasedBeforeClosing)
                checkEveryGestureEnded ("released");
        }

        checkEveryGestureEnded ("closed");
        pumpMessages (20);
        checkEveryGestureEnded ("after the close");
    }
}

// A press in the LFO box whose drag came back to the press pixel was a drag:
// only a press that never moved opens the wave menu.
TEST_F (MainWindow, LfoBoxOpensItsWaveMenuOnlyForAPressThatNeverMoved)
{
    VexaEditor editor (processor);
    auto& box = editor.getWindow()->lfoBox;
    vorel::MenuPresenter::Override menus;

    const juce::Point<float> press { 40.0f, 20.0f };

    box.mouseDown (mouseEvent (box, press));
    box.mouseDrag (dragEvent (box, { 46.0f, 20.0f }, press));
    box.mouseDrag (dragEvent (box, press, press));
    box.mouseUp (dragEvent (box, press, press));
    EXPECT_TRUE (menus.shown.empty());

    box.mouseDown (mouseEvent (box, press));
    box.mouseUp (mouseEvent (box, press));
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].target, &box);
}

// The editor closes while the delete question (a real alert window) and the
// save dialog (a real file chooser) are open: the chooser goes with it, and the
// alert's later answer reaches nothing, so the preset stays.
TEST_F (MainWindow, ClosingWithARealAlertAndARealFileChooserOpenIsSafe)
{
    // The alert and the chooser are real windows on the desktop.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    auto* modal = juce::ModalComponentManager::getInstance();
    const auto modalBefore = modal->getNumModalComponents();

    auto editor = std::make_unique<VexaEditor> (processor);
    auto& window = *editor->getWindow();
    const auto preset = window.presetBox.getPresetsFolder().getChildFile ("Closing.qmp");
    ASSERT_EQ (processor.savePresetFile (preset.getFullPathName()), juce::String());
    window.presetBox.showPreset (preset.getFullPathName(), false);

    window.deletePresetButton.onClick();
    ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == modalBefore + 1; }, 3000));
    juce::Component::SafePointer<juce::Component> alert (modal->getModalComponent (0));
    ASSERT_NE (dynamic_cast<juce::AlertWindow*> (alert.getComponent()), nullptr);

    // Without a desktop's own dialog program JUCE shows its own chooser, a
    // modal window of this process.
    const auto ownChooser = ! juce::FileChooser::isPlatformDialogAvailable();
    window.savePresetButton.onClick();
    ASSERT_NE (window.fileChooser, nullptr);

    if (ownChooser)
    {
        ASSERT_TRUE (pumpUntil ([&] { return modal->getNumModalComponents() == modalBefore + 2; }, 3000));
    }

    editor.reset();
    pumpMessages (50);
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore + 1) << "the chooser went with the editor";

    ASSERT_NE (alert.getComponent(), nullptr);
    alert->exitModalState (1); // OK: delete
    pumpMessages (50);

    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore);
    preset.deleteFile();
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
