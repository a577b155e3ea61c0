#include <gtest/gtest.h>

#include <algorithm>

#include "EditorTestHelpers.h"
#include "ui/VorelButton.h"

namespace
{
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

        if (c.title.isNotEmpty())
        {
            EXPECT_EQ (c.component.getTitle(), c.title) << c.name;
        }
    }

    EXPECT_EQ (window.pluginNameLabel.getText(), "VEXA");
    EXPECT_EQ (window.pluginNameLabel.getName(), "pluginName");
    EXPECT_EQ (window.logoDrawable->getParentComponent(), &window);
}

TEST_F (HeaderBar, ASecondBuildKeepsOneOfEverything)
{
    const auto childrenBefore = window.getNumChildComponents();
    const auto buttonsBefore = window.buttons.size();
    window.createHeaderBar();
    window.createControls();

    EXPECT_EQ (window.getNumChildComponents(), childrenBefore);
    EXPECT_EQ (window.buttons.size(), buttonsBefore);
    EXPECT_EQ (window.buttons.getFirst(), &window.bypassButton);
    EXPECT_EQ (std::count (window.buttons.begin(), window.buttons.end(), &window.bypassButton), 1);
    EXPECT_EQ (describeLinks (window.linksMenu), "www.quillmoor-audio.com;|;Join our Discord server;Follow us on Instagram;"
                                                  "Follow us on Twitter;Follow us on Facebook;Watch us on Youtube");
    EXPECT_TRUE (window.bypassButton.locked);
    EXPECT_FALSE (window.bypassButton.lockMenuEnabled);
}

TEST_F (HeaderBar, TheBadgeShowsAFlaggedNoticeUntilThePanelOpensAndPassesClicksToTheButton)
{
    const auto badgeCentre = window.notificationBadge.getBounds().getCentre();
    EXPECT_EQ (window.getComponentAt (badgeCentre), &window.notificationsButton);

    // Notifications are off in every test process: the panel says so and the count stays.
    window.notificationBadge.count = 1;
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
    ASSERT_EQ (processor.savePresetFile (good.getFullPathName()), juce::String());
    ASSERT_TRUE (bad.replaceWithText ("no preset"));

    juce::StringArray alerts;
    window.presetActions.showMessage = [&alerts] (const juce::String& title, const juce::String&) { alerts.add (title); };

    window.presetBox.showPreset (good.getFullPathName(), false);
    window.presetBox.handleMenuResult (window.presetBox.getCurrentIndex());
    window.presetBox.dispatchPendingMessages();
    EXPECT_EQ (processor.getPresetName(), good.getFullPathName());

    window.presetBox.handleMenuResult (window.presetBox.getPresetPaths().indexOf (bad.getFullPathName()) + 1);
    window.presetBox.dispatchPendingMessages();
    EXPECT_EQ (processor.getPresetName(), good.getFullPathName());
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
        processor.setParameterLockNames (waveLocked ? juce::StringArray ("Bypass", waveName, "Trip Phase")
                                                    : juce::StringArray ("Bypass"));
        processor.tripWave->index.store (0.0f);
        window.rng.setSeed (99);

        editor_testing::RecordingHost host (processor);
        bool waveChanged = false;

        for (int run = 0; run < 20; ++run)
        {
            window.randomizerButton.onClick();
            waveChanged = waveChanged || processor.tripWave->getIndex() != 0;
        }

        EXPECT_EQ (waveChanged, ! waveLocked);
        EXPECT_EQ (processor.bypass->getValue(), bypassBefore);
        EXPECT_FALSE (host.describe().contains (waveName)) << host.describe();
    }
}
