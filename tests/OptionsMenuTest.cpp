/*
 * Tests the options menu of the plugin window: which entries it offers and which are ticked, and
 * what choosing each one does to the processor, the shared global settings, the product settings
 * and the controls. The OptionsMenu fixture builds a processor and editor, installs an in-memory
 * clipboard and collects the messages the window would show. buildOptionsMenu rebuilds the menu,
 * describeMenu walks it into "Parent/Caption" lines and, on request, a map from those paths to
 * item actions, and choose runs one action by path. Global switches and product settings are reset
 * in SetUp and TearDown so each test starts from their defaults. The tests that need a real menu
 * or window skip when no X display exists.
 */
#include <gtest/gtest.h>

#include <map>

#include "TestHelpers.h"
#include "EditorTestHelpers.h"
#include "X11TestDisplay.h"
#include "editor/OptionsMenuItems.h"
#include "ui/LinkOpener.h"
#include "ui/NewsTexts.h"
#include "ui/VorelButton.h"
#include "ui/VorelKnob.h"

using namespace editor_testing;

namespace
{
// Holds the copied text in memory so tests can read what was copied and set what a paste will
// find.
class FakeClipboard : public TextClipboard
{
public:
    void copyText (const juce::String& newText) override { text = newText; }
    juce::String getText() override { return text; }

    juce::String text;
};

// One line per entry of a menu, sub-menus walked in place: "Parent/Caption",
// with " *" when ticked and " >" for a sub-menu; separators read "Parent/---".
void describeMenu (const juce::PopupMenu& menu, const juce::String& prefix, juce::StringArray& lines,
                   std::map<juce::String, std::function<void()>>* actions = nullptr)
{
    // Sub-menu headers are neither checked for being enabled nor given an action; only leaf
    // entries and separators are.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const auto path = prefix + (item.isSeparator ? juce::String ("---") : item.text);

        if (item.subMenu != nullptr)
        {
            lines.add (path + " >");
            describeMenu (*item.subMenu, path + "/", lines, actions);
            continue;
        }

        lines.add (path + (item.isTicked ? " *" : ""));
        // A disabled leaf entry fails the calling test with its path.
        EXPECT_TRUE (item.isEnabled) << path;

        // Actions are keyed by path, so two leaves with the same path keep only the later action.
        if (actions != nullptr && item.action != nullptr)
            (*actions)[path] = item.action;
    }
}

// Reuses the text walk and keeps the lines marked " *", dropping those two characters to leave
// bare paths.
juce::StringArray tickedEntries (const juce::PopupMenu& menu)
{
    juce::StringArray lines, ticked;
    describeMenu (menu, {}, lines);

    for (const auto& line : lines)
        if (line.endsWith (" *"))
            ticked.add (line.dropLastCharacters (2));

    return ticked;
}

void storeGlobal (const juce::String& key, int value)
{
    // A fresh store writes the value to the shared global settings at once, so it is seen by the
    // next store that loads them.
    SettingsStore().storeGlobalInt (key, value);
}

// Loads the global settings before reading; callers pass the opposite of the value they expect as
// fallback, so a missing key fails the check.
bool globalBool (const juce::String& key, bool fallback)
{
    SettingsStore store;
    store.loadGlobalSettings();
    return store.getGlobalBool (key, fallback);
}

double productDouble (const juce::String& key)
{
    SettingsStore store;
    store.loadProductSettings();
    // The fallback of -99 lies outside every tested value, so a missing key cannot match.
    return store.getProductDouble (key, -99.0);
}

class OptionsMenu : public testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before the editor is built, so it starts without zoom or tone left by an earlier
        // test.
        removeProductSettings();
        // Paste and copy then go through the fake clipboard.
        processor.state.clipboard = &clipboard;
        editor = std::make_unique<VexaEditor> (processor);
        // Messages are collected as "title: text" instead of being shown.
        editor->getWindow()->showOptionsMessage = [this] (const juce::String& title, const juce::String& text)
        {
            messages.add (title + ": " + text);
        };
    }

    void TearDown() override
    {
        // The editor goes first, then the shared switches are put back to 0 so later tests and
        // runs start with them off.
        editor.reset();
        storeGlobal (SettingsKeys::notifications.toString(), 0);
        storeGlobal (SettingsKeys::swapMouseButtons.toString(), 0);
        storeGlobal (SettingsKeys::guiAcceleration.toString(), 0);
        removeProductSettings();
    }

    VexaPluginWindow& window() { return *editor->getWindow(); }

    // The menu as the options button opens it, and the actions of its items.
    std::map<juce::String, std::function<void()>> openMenu()
    {
        window().buildOptionsMenu();
        std::map<juce::String, std::function<void()>> actions;
        juce::StringArray lines;
        describeMenu (window().optionsMenu, {}, lines, &actions);
        return actions;
    }

    void choose (const juce::String& path)
    {
        auto actions = openMenu();
        // Exactly one item must carry this path; the action is only run if it does.
        ASSERT_EQ (actions.count (path), 1u) << path;
        actions[path]();
    }

    juce::StringArray ticks()
    {
        window().buildOptionsMenu();
        return tickedEntries (window().optionsMenu);
    }

    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
    FakeClipboard clipboard;
    std::unique_ptr<VexaEditor> editor;
    juce::StringArray messages;
};

// Lists the tone captions in step order; at default settings step index 6 is the ticked one, which
// is the "0%" entry named in the ticks test.
juce::StringArray toneEntries (const juce::String& prefix)
{
    juce::StringArray lines;

    for (const auto& step : OptionsMenuItems::toneSteps)
        lines.add (prefix + step.caption);

    return lines;
}
} // namespace

// Defaults tick Off oversampling, diode drift, the 0% steps of both tones and the Standard size.
TEST_F (OptionsMenu, OffersEveryItemInItsPlace)
{
    window().buildOptionsMenu();
    juce::StringArray lines;
    describeMenu (window().optionsMenu, {}, lines);

    juce::StringArray expected { "Oversampling >", "Oversampling/Off *", "Oversampling/---", "Oversampling/2x",
                                 "Diode Temperature Drift *", "---",
                                 "Clipboard Actions >", "Clipboard Actions/Copy to Clipboard", "Clipboard Actions/Paste from Clipboard",
                                 "---", "Notifications", "Swap Mouse Buttons", "---", "GUI Acceleration",
                                 "Adjust Appearance >", "Adjust Appearance/Brightness >" };
    auto brightness = toneEntries ("Adjust Appearance/Brightness/");
    brightness.set (6, brightness[6] + " *");
    expected.addArray (brightness);
    expected.add ("Adjust Appearance/Contrast >");
    auto contrast = toneEntries ("Adjust Appearance/Contrast/");
    contrast.set (6, contrast[6] + " *");
    expected.addArray (contrast);
    expected.addArray (juce::StringArray { "Adjust Appearance/---", "Adjust Appearance/Reset",
                                           "Window Size >", "Window Size/Small", "Window Size/Standard *", "Window Size/Big",
                                           "---", "Visit Website", "About" });

    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));

    // Rebuilt from empty on every opening.
    window().buildOptionsMenu();
    juce::StringArray again;
    describeMenu (window().optionsMenu, {}, again);
    EXPECT_EQ (again, lines);
}

TEST_F (OptionsMenu, TheOptionsButtonOpensTheMenuFreshInsideTheWindow)
{
    // Opens a real menu, which needs an X display.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    // At scale 2.0 the Big size is ticked, showing the button rebuilds the menu from current
    // settings before showing it.
    processor.uiScale = 2.0;
    const auto childrenBefore = window().getNumChildComponents();

    ASSERT_TRUE (window().optionsButton.onClick != nullptr);
    window().optionsButton.onClick();

    EXPECT_TRUE (tickedEntries (window().optionsMenu).contains ("Window Size/Big"));
    // The menu is added as a child of the window rather than as a separate desktop window.
    EXPECT_EQ (window().getNumChildComponents(), childrenBefore + 1) << "the menu opens inside the window";
    // Returns true only when a menu was open; the pump then lets it close before the scale is put
    // back.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages (50);
    processor.uiScale = 1.0;
}

TEST_F (OptionsMenu, TicksFollowTheSettingsAtEachOpening)
{
    struct Case
    {
        const char* name;
        std::function<void (VexaProcessor&)> set;
        juce::StringArray notTicked;
        juce::StringArray alsoTicked;
    };

    // Each case starts from the defaults ticked in the menu test, removes notTicked and adds
    // alsoTicked; both lists are sorted before comparing.
    const juce::String standardZoom ("Window Size/Standard"), zeroBrightness ("Adjust Appearance/Brightness/0%"),
                       zeroContrast ("Adjust Appearance/Contrast/0%");

    // Standard is ticked from 0.99 to 1.01 but not at 0.98 or 1.0101, and a tone value between two
    // steps ticks no step.
    const Case cases[] {
        { "zoom 0.5", [] (VexaProcessor& p) { p.uiScale = 0.5; }, { standardZoom }, { "Window Size/Small" } },
        { "zoom 0.98", [] (VexaProcessor& p) { p.uiScale = 0.98; }, { standardZoom }, { "Window Size/Small" } },
        { "zoom 0.99", [] (VexaProcessor& p) { p.uiScale = 0.99; }, {}, {} },
        { "zoom 1.01", [] (VexaProcessor& p) { p.uiScale = 1.01; }, {}, {} },
        { "zoom 1.0101", [] (VexaProcessor& p) { p.uiScale = 1.0101; }, { standardZoom }, { "Window Size/Big" } },
        { "zoom 2.0", [] (VexaProcessor& p) { p.uiScale = 2.0; }, { standardZoom }, { "Window Size/Big" } },
        { "brightness between two steps", [] (VexaProcessor& p) { p.brightness = 0.4f; }, { zeroBrightness }, {} },
        { "brightness -15%", [] (VexaProcessor& p) { p.brightness = -0.15f; }, { zeroBrightness }, { "Adjust Appearance/Brightness/-15%" } },
        { "contrast +30%", [] (VexaProcessor& p) { p.contrast = 0.3f; }, { zeroContrast }, { "Adjust Appearance/Contrast/+30%" } },
        { "drift off", [] (VexaProcessor& p) { p.diodeTemperatureDrift = false; }, { "Diode Temperature Drift" }, {} },
        { "oversampling in use", [] (VexaProcessor& p) { p.oversamplingIndex = 1; }, { "Oversampling/Off" }, { "Oversampling/2x" } },
        { "mouse buttons swapped", [] (VexaProcessor& p) { p.swapMouseButtons = true; }, {}, { "Swap Mouse Buttons" } },
        { "notifications switched on in the shared file",
          [] (VexaProcessor&) { storeGlobal (SettingsKeys::notifications.toString(), 1); }, {}, { "Notifications" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.set (processor);

        juce::StringArray expected { "Oversampling/Off", "Diode Temperature Drift", zeroBrightness, zeroContrast, standardZoom };

        for (const auto& entry : c.notTicked)
            expected.removeString (entry);

        expected.addArray (c.alsoTicked);
        expected.sort (false);

        auto shown = ticks();
        shown.sort (false);
        EXPECT_EQ (shown.joinIntoString (", "), expected.joinIntoString (", "));

        // Restores every setting a case can change so the next case starts from the defaults.
        processor.uiScale = 1.0;
        processor.brightness = processor.contrast = 0.0f;
        processor.diodeTemperatureDrift = true;
        processor.oversamplingIndex = 0;
        processor.swapMouseButtons = false;
        storeGlobal (SettingsKeys::notifications.toString(), 0);
    }
}

// The tick is the shared setting read at each opening (another instance may
// switch it), and choosing the item flips that setting, whether or not a
// context could be made: off screen none can, and the setting still goes off
// again. On, the window asks for acceleration on its outermost component.
TEST_F (OptionsMenu, AccelerationTickAndChoiceFollowTheSharedSetting)
{
    // Written under guiAcceleration, while the choice below is read back under accelerateGuiTick.
    storeGlobal (SettingsKeys::guiAcceleration.toString(), 1);
    EXPECT_TRUE (ticks().contains ("GUI Acceleration"));
    EXPECT_TRUE (processor.openGLEnabled);
    // Reading the setting at menu build sets the processor flag but attaches no context to any
    // component.
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr) << "the menu alone attaches nothing";

    choose ("GUI Acceleration");
    EXPECT_FALSE (processor.openGLEnabled);
    EXPECT_FALSE (globalBool (SettingsKeys::accelerateGuiTick, true));
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
    EXPECT_FALSE (ticks().contains ("GUI Acceleration"));

    choose ("GUI Acceleration");
    EXPECT_TRUE (processor.openGLEnabled);
    EXPECT_TRUE (globalBool (SettingsKeys::accelerateGuiTick, false));
    // Turning it on targets the editor itself, the window's outermost component.
    EXPECT_EQ (window().openGLContext.getTargetComponent(), editor.get());
    EXPECT_TRUE (ticks().contains ("GUI Acceleration")) << "even with no context made off screen";

    choose ("GUI Acceleration");
    EXPECT_FALSE (globalBool (SettingsKeys::accelerateGuiTick, true)) << "and it can be switched off again";
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
    EXPECT_FALSE (ticks().contains ("GUI Acceleration"));
}

// Each choice flips the switch; swap mouse buttons is also written to the shared file and pushed
// to every knob and button.
TEST_F (OptionsMenu, SwitchesWriteTheSharedFileAndReachEveryControl)
{
    choose ("Notifications");
    EXPECT_TRUE (globalBool (SettingsKeys::notificationsTick, false));
    EXPECT_TRUE (ticks().contains ("Notifications"));
    choose ("Notifications");
    EXPECT_FALSE (globalBool (SettingsKeys::notificationsTick, true));

    // The first choice turns swapping on and the second turns it off again, matching the order of
    // these values.
    for (const bool swapped : { true, false })
    {
        choose ("Swap Mouse Buttons");
        EXPECT_EQ (processor.swapMouseButtons, swapped);
        // The fallback is the opposite of the expected value, so an unwritten key fails.
        EXPECT_EQ (globalBool (SettingsKeys::swapMouseButtons.toString(), ! swapped), swapped);

        for (auto* knob : window().knobs)
            EXPECT_EQ (knob->swapMouseButtons, swapped);

        for (auto* button : window().buttons)
            EXPECT_EQ (button->swapMouseButtons, swapped);
    }

    choose ("Diode Temperature Drift");
    EXPECT_FALSE (processor.diodeTemperatureDrift);
    choose ("Diode Temperature Drift");
    EXPECT_TRUE (processor.diodeTemperatureDrift);
}

// Each oversampling choice reaches the host as a begin, value, end gesture; the value is
// normalised, 0.5 for the 2x entry at index 1.
TEST_F (OptionsMenu, OversamplingItemsSendTheirValueInAGesture)
{
    RecordingHost host (processor);

    choose ("Oversampling/Off");
    EXPECT_EQ (host.describe(), "b:Oversampling v:Oversampling=0.0000 e:Oversampling");

    host.events.clear();
    choose ("Oversampling/2x");
    EXPECT_EQ (host.describe(), "b:Oversampling v:Oversampling=0.5000 e:Oversampling");
    EXPECT_EQ (processor.oversampling->getIndex(), 1);
}

// Each size sets uiScale to the width over the standard 1171 and saves it; for example Big gives
// 1463 / 1171, about 1.249.
TEST_F (OptionsMenu, ZoomItemsResizeTheEditorAndSaveTheZoom)
{
    struct Case
    {
        const char* item;
        int width, height;
    };

    // Ends on Standard so the editor is back at its standard size.
    for (const auto& c : { Case { "Window Size/Big", 1463, 608 }, Case { "Window Size/Small", 878, 365 },
                           Case { "Window Size/Standard", 1171, 487 } })
    {
        SCOPED_TRACE (c.item);
        choose (c.item);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_DOUBLE_EQ (processor.uiScale, c.width / 1171.0);
        EXPECT_NEAR (savedZoom(), processor.uiScale, 1.0e-9);
        EXPECT_TRUE (ticks().contains (c.item));
    }
}

TEST_F (OptionsMenu, CopyAndPasteGoThroughTheClipboardAndAnEmptyOneIsReported)
{
    choose ("Clipboard Actions/Copy to Clipboard");
    // Copy places the processor's full state XML on the clipboard.
    EXPECT_EQ (clipboard.text, processor.createStateXml()->toString());
    const auto copied = clipboard.text;

    // Cleared so that any fade request seen after a paste was made by that paste.
    processor.presetFadeRequest = VexaProcessor::noPresetFadeRequest;

    // Empty text, text that is not XML and XML with another root element are each reported once
    // with a "Nothing to paste" message and leave the fade request untouched.
    for (const auto& unusable : { juce::String(), juce::String ("just some words"), juce::String ("<Other/>") })
    {
        messages.clear();
        clipboard.text = unusable;
        choose ("Clipboard Actions/Paste from Clipboard");
        EXPECT_EQ (messages.size(), 1) << unusable;
        EXPECT_TRUE (messages[0].startsWith ("Nothing to paste"));
        EXPECT_EQ (processor.presetFadeRequest.load(), VexaProcessor::noPresetFadeRequest) << "the sound goes on";
    }

    messages.clear();
    // Drift was on when the state was copied, so a paste that applies the state turns it back on
    // and starts a preset fade.
    processor.diodeTemperatureDrift = false;
    clipboard.text = copied;
    choose ("Clipboard Actions/Paste from Clipboard");
    EXPECT_TRUE (messages.isEmpty());
    EXPECT_TRUE (processor.diodeTemperatureDrift);
    EXPECT_EQ (processor.presetFadeRequest.load(), VexaProcessor::startPresetFade);
}

TEST_F (OptionsMenu, WebPageOpensOnTheMakersSiteAndAboutShowsTheAboutBox)
{
    juce::StringArray opened;
    // Replaces the launcher while in scope so the chosen address is recorded instead of opening a
    // browser.
    const vorel::LinkOpener::ScopedLauncher launcher ([&opened] (const juce::String& address)
    {
        opened.add (address);
        return true;
    });

    choose ("Visit Website");
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (vorel::LinkOpener::isMakerPage (opened[0]));

    EXPECT_FALSE (window().aboutWindow.isVisible());
    choose ("About");
    EXPECT_TRUE (window().aboutWindow.isVisible());
    // The about box covers the whole window.
    EXPECT_EQ (window().aboutWindow.getBounds(), window().getLocalBounds());
}

//==============================================================================
// Brightness and contrast re-tint the shared pictures on the store's thread; the
// window then rebuilds its header and controls with them.
TEST_F (OptionsMenu, AToneChangeReTintsAndRebuildsTheControlsWhole)
{
    auto& w = window();
    // The parameters bound to each control are recorded first so the rebuild can be checked
    // against them.
    std::vector<juce::AudioProcessorParameter*> knobParameters, buttonParameters;

    for (auto* knob : w.knobs)
        knobParameters.push_back (knob->parameter);

    for (auto* button : w.buttons)
        buttonParameters.push_back (button->parameter);

    const auto childrenBefore = w.getNumChildComponents();
    // The images are held as a shared object, so a re-tint shows up as a different object rather
    // than changed pixels in place.
    const auto imagesBefore = processor.sharedData->getImages();

    choose ("Adjust Appearance/Brightness/+20%");

    EXPECT_FLOAT_EQ (processor.brightness, 0.2f);
    // The tone is stored in the product settings as well as in the processor.
    EXPECT_NEAR (productDouble (SettingsKeys::brightness), 0.2, 1.0e-6);
    EXPECT_TRUE (w.loadingOverlay.isVisible());
    EXPECT_TRUE (w.loadingOverlay.isTimerRunning());
    // The overlay shows while the re-tint runs, driven by a 350 ms timer.
    EXPECT_EQ (w.loadingOverlay.getTimerInterval(), 350);

    // The overlay hides once the new images are in place; the wait gives up after 20 seconds.
    ASSERT_TRUE (pumpUntil ([&w] { return ! w.loadingOverlay.isVisible(); }, 20000));
    EXPECT_FALSE (w.loadingOverlay.isTimerRunning());

    const auto imagesAfter = processor.sharedData->getImages();
    ASSERT_NE (imagesAfter, imagesBefore);
    EXPECT_TRUE (testing_helpers::samePixels (w.backgroundComponent.getImage(), imagesAfter->backgroundImage));

    // The same controls, bound as before, and no child added twice.
    ASSERT_EQ (w.knobs.size(), (int) knobParameters.size());
    ASSERT_EQ (w.buttons.size(), (int) buttonParameters.size());

    for (int i = 0; i < w.knobs.size(); ++i)
        EXPECT_EQ (w.knobs[i]->parameter, knobParameters[(size_t) i]) << "knob " << i;

    for (int i = 0; i < w.buttons.size(); ++i)
        EXPECT_EQ (w.buttons[i]->parameter, buttonParameters[(size_t) i]) << "button " << i;

    // An unchanged child count shows the rebuild reused the controls instead of adding new ones.
    EXPECT_EQ (w.getNumChildComponents(), childrenBefore);

    // "Reset" re-tints even when nothing changes.
    choose ("Adjust Appearance/Reset");
    // The second Reset finds brightness and contrast already at 0 and still shows the overlay.
    choose ("Adjust Appearance/Reset");
    EXPECT_TRUE (w.loadingOverlay.isVisible());
    ASSERT_TRUE (pumpUntil ([&w] { return ! w.loadingOverlay.isVisible(); }, 20000));
    EXPECT_FLOAT_EQ (processor.brightness, 0.0f);
    EXPECT_FLOAT_EQ (processor.contrast, 0.0f);
}

// A re-tint rebuilds the controls' look whole: the meter keeps showing the
// bypassed picture while Bypass is off, the about window, the notices and the
// loading overlay stay above every padlock badge, and the badges of locked
// controls come back.
TEST_F (OptionsMenu, AReTintKeepsTheMeterPictureTheOverlaysOnTopAndTheBadges)
{
    auto& w = window();
    // With Bypass off, the poll leaves the meter on its single-frame bypassed picture.
    processor.bypass->setValueNotifyingHost (0.0f);
    w.pollProcessor();
    ASSERT_EQ (w.outputMeter.frameCount, 1);

    // The knob is locked through setLocked, while the button and box have their flag and badge set
    // directly; updateParameterLockList then takes all three in.
    w.mixKnob.setLocked (true);
    w.jitterButton.locked = true;
    w.jitterButton.lockBadge.setVisible (true);
    w.lfoBox.locked = true;
    w.lfoBox.lockBadge.setVisible (true);
    w.updateParameterLockList();

    choose ("Adjust Appearance/Brightness/+20%");
    ASSERT_TRUE (pumpUntil ([&w] { return ! w.loadingOverlay.isVisible(); }, 20000));
    w.pollProcessor();

    const auto images = processor.sharedData->getImages();
    EXPECT_EQ (w.outputMeter.frameCount, 1);
    EXPECT_TRUE (testing_helpers::samePixels (w.outputMeter.filmstrip, images->meterBypassedImage));

    const auto n = w.getNumChildComponents();
    // The loading overlay, notices and about box must be the top three children in that order
    // after the rebuild.
    EXPECT_EQ (w.getChildComponent (n - 1), &w.loadingOverlay);
    EXPECT_EQ (w.getChildComponent (n - 2), &w.notificationWindow);
    EXPECT_EQ (w.getChildComponent (n - 3), &w.aboutWindow);

    // Badges come back only after the window's lock-restore timer has stopped.
    ASSERT_TRUE (pumpUntil ([&w] { return ! w.isTimerRunning (VexaPluginWindow::lockRestoreTimerId); }, 3000));
    EXPECT_TRUE (w.mixKnob.lockBadge.isVisible());
    EXPECT_TRUE (w.jitterButton.lockBadge.isVisible());
    EXPECT_TRUE (w.lfoBox.lockBadge.isVisible());
    // The input knob was never locked, so its badge stays hidden.
    EXPECT_FALSE (w.inputKnob.lockBadge.isVisible());

    for (auto* badge : { &w.mixKnob.lockBadge, &w.jitterButton.lockBadge })
    {
        EXPECT_EQ (badge->getParentComponent(), &w);
        // Each badge is a child of the window placed below the three overlays.
        EXPECT_LT (w.getIndexOfChildComponent (badge), n - 3);
    }
}

TEST_F (OptionsMenu, ClosingTheEditorDuringAReTintIsSafeAndTheNextEditorShowsTheNewTint)
{
    const auto imagesBefore = processor.sharedData->getImages();

    choose ("Adjust Appearance/Contrast/-30%");
    // The editor is destroyed while the re-tint is still running on the store's thread.
    editor.reset();

    // The new images still arrive in the shared data with no editor open.
    ASSERT_TRUE (pumpUntil ([&] { return processor.sharedData->getImages() != imagesBefore; }, 20000));
    pumpMessages (200); // the completion reaches no window

    // An editor built afterwards takes the re-tinted images at once and shows no loading overlay.
    VexaEditor next (processor);
    const auto images = processor.sharedData->getImages();
    EXPECT_TRUE (testing_helpers::samePixels (next.getWindow()->backgroundComponent.getImage(), images->backgroundImage));
    EXPECT_FALSE (testing_helpers::samePixels (next.getWindow()->backgroundComponent.getImage(), imagesBefore->backgroundImage));
    EXPECT_FALSE (next.getWindow()->loadingOverlay.isVisible());

    // Puts the shared appearance back so later tests start with the original tint.
    processor.contrast = 0.0f;
    processor.sharedData->setAppearance (0.0f, 0.0f, {});
}

// A real top-level window on the test display, accelerated and back.
TEST (OptionsMenuOnScreen, AccelerationAttachesAndDetachesARealContext)
{
    // Before anything in this process opens the display, so that the window
    // manager atoms exist when JUCE asks for them.
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << "needs an X display: run under xvfb-run";

    // Starts without saved product settings; the shared acceleration switch must be off for the
    // first tick check to pass.
    removeProductSettings();
    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
    VexaEditor editor (processor);
    auto& window = *editor.getWindow();
    // Each check rebuilds the menu so the tick reflects the current setting.
    const auto tickShown = [&window]
    {
        window.buildOptionsMenu();
        return tickedEntries (window.optionsMenu).contains ("GUI Acceleration");
    };
    const auto chooseAcceleration = [&window]
    {
        std::map<juce::String, std::function<void()>> actions;
        juce::StringArray lines;
        window.buildOptionsMenu();
        describeMenu (window.optionsMenu, {}, lines, &actions);
        actions.at ("GUI Acceleration")();
    };

    // A real desktop window is needed for a context to attach.
    editor.addToDesktop (0);
    editor.setVisible (true);
    EXPECT_FALSE (tickShown());

    chooseAcceleration();
    EXPECT_EQ (window.openGLContext.getTargetComponent(), &editor);

    // If no context attaches within 5 seconds, acceleration is switched off again and the shared
    // setting reset before skipping, so nothing stays on for other tests.
    if (! pumpUntil ([&window] { return window.openGLContext.isAttached(); }, 5000))
    {
        window.setGuiAcceleration (false);
        storeGlobal (SettingsKeys::guiAcceleration.toString(), 0);
        GTEST_SKIP() << "this display offers no OpenGL context";
    }

    EXPECT_TRUE (tickShown());
    EXPECT_TRUE (globalBool (SettingsKeys::accelerateGuiTick, false));

    // The second choice detaches the context at once and clears both the target and the shared
    // setting.
    chooseAcceleration();
    EXPECT_FALSE (window.openGLContext.isAttached());
    EXPECT_EQ (window.openGLContext.getTargetComponent(), nullptr);
    EXPECT_FALSE (tickShown());
    EXPECT_FALSE (globalBool (SettingsKeys::accelerateGuiTick, true));

    // Taken off the desktop and the product settings removed so no window or saved state reaches
    // later tests.
    editor.removeFromDesktop();
    removeProductSettings();
}
