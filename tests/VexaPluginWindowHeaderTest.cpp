/*
 * Tests of the plugin window's header bar, each run on the window and processor that the shared
 * OpenEditor fixture opens. They check where every header piece sits and what title it carries,
 * and that building the header and controls a second time adds nothing. They also cover how the
 * notification badge and panel behave and how the preset box loads a chosen file. The randomiser
 * tests check that it respects locks, leaves the power switch and step switches alone and keeps
 * the levels in range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EditorTestHelpers.h"
#include "ui/VorelButton.h"

namespace
{
// Flattens a menu into one string, with separators as "|" and items by their text, joined by ";",
// so a whole menu can be compared in one assertion.
juce::String describeLinks (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        parts.add (it.getItem().isSeparator ? "|" : it.getItem().text);

    return parts.joinIntoString (";");
}

class HeaderBar : public testing::Test, protected editor_testing::OpenEditor
{
};
} // namespace

TEST_F (HeaderBar, PlacesEveryPieceOfTheHeader)
{
    // The component is held by reference, so the bounds and visibility read below are the live
    // ones.
    struct Case { const char* name; juce::Component& component; juce::Rectangle<int> bounds; juce::String title; };
    const Case cases[] = {
        { "logo area", window.logoButton, { 45, 40, 130, 46 }, {} },
        { "product name", window.pluginNameLabel, { 80, 30, 120, 46 }, {} },
        { "preset frame", window.presetTopBox, { 423, 39, 322, 29 }, {} },
        { "previous", window.prevPresetButton, { 425, 40, 21, 12 }, "Prev Preset" },
        { "next", window.nextPresetButton, { 425, 54, 21, 12 }, "Next Preset" },
        { "preset box", window.presetBox, { 446, 40, 202, 25 }, "Preset Box" },
        { "save", window.savePresetButton, { 649, 40, 31, 25 }, "Save Preset" },
        { "delete", window.deletePresetButton, { 681, 40, 31, 25 }, "Delete Preset" },
        { "randomiser", window.randomizerButton, { 713, 40, 31, 25 }, "Randomizer" },
        { "actions frame", window.actionsTopBox, { 1022, 39, 92, 29 }, {} },
        { "notifications", window.notificationsButton, { 1027, 43, 20, 20 }, "Notifications" },
        { "badge", window.notificationBadge, { 1039, 40, 11, 16 }, {} },
        { "options", window.optionsButton, { 1057, 43, 20, 20 }, "Options" },
        { "power", window.bypassButton, { 1087, 43, 20, 20 }, "Bypass" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component.getBounds(), c.bounds) << c.name;
        EXPECT_TRUE (c.component.isVisible()) << c.name;

        // An empty title means the piece carries none worth checking, such as the frames, the
        // badge and the name label.
        if (c.title.isNotEmpty())
        {
            EXPECT_EQ (c.component.getTitle(), c.title) << c.name;
        }
    }

    EXPECT_EQ (window.pluginNameLabel.getText(), "VEXA");
    EXPECT_EQ (window.pluginNameLabel.getName(), "pluginName");
    // The logo drawable is a child of the window itself, not of the logo button over it.
    EXPECT_EQ (window.logoDrawable->getParentComponent(), &window);
}

TEST_F (HeaderBar, ASecondBuildKeepsOneOfEverything)
{
    const auto childrenBefore = window.getNumChildComponents();
    const auto buttonsBefore = window.buttons.size();
    // A rebuild must replace rather than append: the child count, the button list and the links
    // menu must all match the first build.
    window.createHeaderBar();
    window.createControls();

    EXPECT_EQ (window.getNumChildComponents(), childrenBefore);
    EXPECT_EQ (window.buttons.size(), buttonsBefore);
    // Bypass must stay first in the button list and appear exactly once.
    EXPECT_EQ (window.buttons.getFirst(), &window.bypassButton);
    EXPECT_EQ (std::count (window.buttons.begin(), window.buttons.end(), &window.bypassButton), 1);
    // Items added again by the rebuild would lengthen this string past the one link, the separator
    // and the five social entries.
    EXPECT_EQ (describeLinks (window.linksMenu), "www.quillmoor-audio.com;|;Join our Discord server;Follow us on Instagram;"
                                                  "Follow us on Twitter;Follow us on Facebook;Watch us on Youtube");
    // The power switch stays locked, and its lock menu stays disabled, after a rebuild.
    EXPECT_TRUE (window.bypassButton.locked);
    EXPECT_FALSE (window.bypassButton.lockMenuEnabled);
}

TEST_F (HeaderBar, TheBadgeShowsAFlaggedNoticeUntilThePanelOpensAndPassesClicksToTheButton)
{
    const auto badgeCentre = window.notificationBadge.getBounds().getCentre();
    // The badge overlaps the button. Finding the button at the badge's centre shows the badge
    // takes no mouse hits, so clicks there reach the button.
    EXPECT_EQ (window.getComponentAt (badgeCentre), &window.notificationsButton);

    // Notifications are off in every test process: the panel says so and the count stays.
    window.notificationBadge.count = 1;
    // onClick is called directly; no mouse event is needed.
    window.notificationsButton.onClick();
    EXPECT_TRUE (window.notificationWindow.isVisible());
    EXPECT_EQ (window.notificationWindow.getList().getNumEntries(), 1);
    EXPECT_EQ (window.notificationBadge.count, 1);
}

TEST_F (HeaderBar, ChoosingAPresetInTheBoxLoadsItAndAFailedOneKeepsTheName)
{
    const auto folder = window.presetBox.getPresetsFolder();
    const auto good = folder.getChildFile ("Header Good.qmp");
    const auto bad = folder.getChildFile ("Header Bad.qmp");
    // savePresetFile returns an empty string when it succeeds.
    ASSERT_EQ (processor.savePresetFile (good.getFullPathName()), juce::String());
    // A file whose text is not a preset, used to make loading fail.
    ASSERT_TRUE (bad.replaceWithText ("no preset"));

    juce::StringArray alerts;
    // Alert titles are collected instead of being shown, so the test can count them.
    window.presetActions.showMessage = [&alerts] (const juce::String& title, const juce::String&) { alerts.add (title); };

    window.presetBox.showPreset (good.getFullPathName(), false);
    window.presetBox.handleMenuResult (window.presetBox.getCurrentIndex());
    // The load arrives as a posted message, so pending messages are dispatched before the
    // processor is checked.
    window.presetBox.dispatchPendingMessages();
    EXPECT_EQ (processor.getPresetName(), good.getFullPathName());

    // The call passes the file's index in the path list plus one, for example index 3 goes in as
    // 4.
    window.presetBox.handleMenuResult (window.presetBox.getPresetPaths().indexOf (bad.getFullPathName()) + 1);
    window.presetBox.dispatchPendingMessages();
    EXPECT_EQ (processor.getPresetName(), good.getFullPathName());
    // After the failed load the box still shows the good preset's name and the processor keeps its
    // preset.
    EXPECT_EQ (window.presetBox.getText(), "Header Good");
    EXPECT_EQ (alerts.size(), 1);

    good.deleteFile();
    bad.deleteFile();
}

TEST_F (HeaderBar, RandomiserTellsNoOneOfTheWaveHonoursTheLfoLockAndLeavesThePowerAlone)
{
    const auto bypassBefore = processor.bypass->getValue();
    const auto waveName = processor.tripWave->getName (50);

    for (const bool waveLocked : { true, false })
    {
        // Bypass is in both lists; the locked case adds Trip Phase alongside the wave, as the LFO
        // pair.
        processor.setParameterLockNames (waveLocked ? juce::StringArray ("Bypass", waveName, "Trip Phase")
                                                    : juce::StringArray ("Bypass"));
        // Writing the atomic directly moves the wave to index 0 without any host notification.
        processor.tripWave->index.store (0.0f);
        // A fixed seed makes the 20 clicks repeat the same way on every run.
        window.rng.setSeed (99);

        // The host starts recording only now, so it sees only what the randomiser reports.
        editor_testing::RecordingHost host (processor);
        bool waveChanged = false;

        for (int run = 0; run < 20; ++run)
        {
            window.randomizerButton.onClick();
            waveChanged = waveChanged || processor.tripWave->getIndex() != 0;
        }

        EXPECT_EQ (waveChanged, ! waveLocked);
        EXPECT_EQ (processor.bypass->getValue(), bypassBefore);
        // Even when the wave does change, its name must never reach the host.
        EXPECT_FALSE (host.describe().contains (waveName)) << host.describe();
    }
}

// The randomiser button on the real window: every unlocked knob lands on a
// hundredth below 1 (or its own step), the levels in their safe ranges, the
// limiter on; locked knobs and switches, the power switch and the step switches
// keep what they had.
TEST_F (HeaderBar, TheRandomiserMovesOnlyWhatItMayAndKeepsTheLevelsSafe)
{
    const auto near = [] (double a, double b) { return std::abs (a - b) < 1e-9; };

    window.jitterDegKnob.setLocked (true);
    window.jitterButton.locked = true;
    // Pushes the two locks just set on the controls into the processor's lock list.
    window.updateParameterLockList();

    processor.jitterDeg->setValueNotifyingHost (0.123f);
    processor.jitter->setValueNotifyingHost (1.0f);
    processor.bypass->setValueNotifyingHost (1.0f);
    processor.outputLimiter->setValueNotifyingHost (0.0f);
    // A fixed step pattern, used to show that the randomiser never touches the step switches.
    const int steps[] = { 1, 0, 0, 1, 1, 0, 1, 0 };

    for (int n = 0; n < 8; ++n)
        processor.sequencerSteps[n] = steps[n];

    // The poll would put the parameters' values back into the knobs.
    window.stopTimer (VexaPluginWindow::pollTimerId);
    // Copies the values set above into the controls before randomising, since the poll that would
    // do it is stopped.
    window.refreshControls();

    bool sawSwitchOff = false, sawSwitchOn = false;

    for (int seed = 1; seed <= 12; ++seed)
    {
        window.rng.setSeed (seed);
        window.randomizerButton.onClick();
        // Lets the parameter updates posted by the click arrive before the checks.
        editor_testing::pumpMessages (30);

        for (auto* knob : window.knobs)
        {
            const auto value = knob->getValue();
            const auto name = knob->parameter->getName (50);

            // The locked knob is checked on its parameter. Input and Output must land in [0.2,
            // 0.5) and Mix in [0.3, 1). A continuous knob must sit on a hundredth below 1. A
            // stepped knob must sit on a whole multiple of its interval: with an interval of 0.04,
            // 0.12 passes as 3 steps.
            if (knob == &window.jitterDegKnob)
                EXPECT_NEAR (processor.jitterDeg->getValue(), 0.123f, 1e-6f) << "locked";
            else if (knob == &window.inputKnob || knob == &window.outputKnob)
                EXPECT_TRUE (value >= 0.2 - 1e-6 && value < 0.5) << name << " " << value;
            else if (knob == &window.mixKnob)
                EXPECT_TRUE (value >= 0.3 - 1e-6 && value < 1.0) << name << " " << value;
            else if (knob->getInterval() == 0.0)
                EXPECT_TRUE (value < 1.0 && near (value * 100.0, std::round (value * 100.0))) << name << " " << value;
            else
                EXPECT_TRUE (near (value / knob->getInterval(), std::round (value / knob->getInterval())))
                    << name << " " << value;
        }

        EXPECT_EQ (processor.jitter->getValue(), 1.0f) << "locked";
        EXPECT_EQ (processor.bypass->getValue(), 1.0f) << "the power switch";
        // The limiter was set off above; the randomiser always turns it on.
        EXPECT_EQ (processor.outputLimiter->getValue(), 1.0f);

        for (int n = 0; n < 8; ++n)
            EXPECT_EQ (processor.sequencerSteps[n].load(), steps[n]) << "step " << n;

        (processor.freqShifter->getValue() < 0.5f ? sawSwitchOff : sawSwitchOn) = true;
    }

    // Freq Shifter is unlocked, so across the 12 seeds it must have landed both off and on.
    EXPECT_TRUE (sawSwitchOff && sawSwitchOn) << "an unlocked switch is tossed";
}

// A notice the news feed flags shows on the header's badge of the next editor.
TEST_F (HeaderBar, TheBadgeShowsWhatTheNewsFeedFlags)
{
    EXPECT_EQ (window.notificationBadge.count, 0);
    // A picture of the badge with a count of zero, kept to compare against the flagged badge
    // later.
    const auto unflagged = window.notificationBadge.createComponentSnapshot (window.notificationBadge.getLocalBounds());

    const auto cache = SettingsStore().getNewsFile();
    ASSERT_TRUE (cache.getParentDirectory().createDirectory());
    ASSERT_TRUE (cache.replaceWithText ("<QUILLMOOR_NEWSFILE version=\"99.0.0\" typ=\"update\"/>\n"));
    // Reading the cache must flag a new notice before a new editor is opened.
    processor.notifications.parseNewsFile();
    ASSERT_TRUE (processor.notifications.hasNewNotice());

    // A second editor on the same processor picks up the flag when it is built and shows a count
    // of 1.
    VexaEditor next (processor);
    auto& badge = next.getWindow()->notificationBadge;
    EXPECT_EQ (badge.count, 1);
    EXPECT_TRUE (badge.isVisible());
    EXPECT_FALSE (testing_helpers::samePixels (badge.createComponentSnapshot (badge.getLocalBounds()), unflagged))
        << "the count is drawn";

    // Removes the cache so that editors in later tests do not start flagged.
    cache.deleteFile();
}
