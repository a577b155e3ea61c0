/*
 * Tests NoticesPanel::show, which fills a NotificationWindow from a PluginNotifications feed and
 * updates the header badge. Each case sets the global notifications switch, then writes or deletes
 * the cached news file and lets the feed parse it. It then checks the rows, the first row's title
 * and link, the badge's bounds and count, and the feed's new-notice flag. With the switch off, an
 * off row appears and the badge is kept; with it on, the badge and flag are cleared.
 */
#include <gtest/gtest.h>

#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "editor/NoticesPanel.h"
#include "editor/PresetBarTexts.h"
#include "ui/VorelLookAndFeel.h"

namespace
{
void setNotificationsSwitch (bool on)
{
    // The test relies on the SettingsStore built later for show reading this value.
    SettingsStore().storeGlobalInt (SettingsKeys::notifications.toString(), on ? 1 : 0);
}

// A feed whose notices come from a cached news file; it never goes out.
std::unique_ptr<vorel::PluginNotifications> feedWithCache (const juce::String& cacheText)
{
    auto server = vorel::PluginNotifications::Server::makersServer();
    server.baseAddress = "http://127.0.0.1:9/";
    auto feed = std::make_unique<vorel::PluginNotifications> ("tst01", server);

    const auto cache = SettingsStore().getNewsFile();
    // The cache is deleted first so that no file from an earlier case remains. With empty text the
    // feed never parses, so it holds no new notice.
    cache.deleteFile();

    if (cacheText.isNotEmpty())
    {
        cache.getParentDirectory().createDirectory();
        EXPECT_TRUE (cache.replaceWithText (cacheText));
        feed->parseNewsFile();
    }

    return feed;
}

juce::StringArray rowTitles (const vorel::NotificationWindow& window)
{
    juce::StringArray titles;

    for (int i = 0; i < window.getList().getNumEntries(); ++i)
        titles.add (window.getList().getEntry (i)->getContent().getText().upToFirstOccurrenceOf ("\n", false, false));

    return titles;
}
} // namespace

TEST (NoticesPanelContents, ShowsWhatTheFeedHoldsAndClearsTheBadgeOnlyWhenNewsIsOn)
{
    struct Case
    {
        const char* name;
        bool notificationsOn;
        juce::String cache;
        int rows;
        juce::String firstTitle;
        bool badgeCleared;
    };

    // An empty firstTitle means the row must match the feed's own single notice, both title and
    // link. With the switch off, even a cached update shows only the off row.
    const Case cases[] = {
        { "switched off", false, "<QUILLMOOR_NEWSFILE version=\"9.0.0\" typ=\"update\"/>", 1,
          PresetBarTexts::notificationsOffTitle.toString(), false },
        { "on without a notice", true, "", 1, PresetBarTexts::noNewsTitle.toString(), true },
        { "on with an update", true, "<QUILLMOOR_NEWSFILE version=\"9.0.0\" typ=\"update\"/>", 1, {}, true },
    };

    vorel::VorelLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        setNotificationsSwitch (c.notificationsOn);
        auto feed = feedWithCache (c.cache);
        const auto hadFlag = feed->hasNewNotice();
        ASSERT_EQ (hadFlag, c.cache.isNotEmpty()) << c.name;

        vorel::NotificationWindow window;
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (0, 0, 1171, 487);
        vorel::VorelTopNotificationAmount badge;
        badge.setBounds (1039, 40, 10, 20);
        // The badge starts at 1 only if the feed flagged news.
        badge.count = hadFlag ? 1 : 0;

        // Rows of an earlier showing are gone.
        window.addNotice ("stale", "stale", "#", "news");

        SettingsStore settings;
        NoticesPanel::show (window, badge, *feed, settings);

        ASSERT_EQ (window.getList().getNumEntries(), c.rows) << c.name;

        if (c.firstTitle.isNotEmpty())
        {
            EXPECT_EQ (rowTitles (window)[0], c.firstTitle) << c.name;
            // Placeholder rows hold # as their link and report that they have no link.
            EXPECT_EQ (window.getList().getEntry (0)->getLink(), "#") << c.name;
            EXPECT_FALSE (window.getList().getEntry (0)->hasLink()) << c.name;
        }
        else
        {
            const auto notices = feed->getNotices();
            ASSERT_EQ (notices.size(), 1) << c.name;
            EXPECT_EQ (rowTitles (window)[0], notices[0].title) << c.name;
            EXPECT_EQ (window.getList().getEntry (0)->getLink(), notices[0].link) << c.name;
        }

        // A cleared badge is resized from 10 by 20 to 11 by 16 at the same position, and its count
        // drops to 0. The feed's new-notice flag is cleared along with it.
        EXPECT_EQ (badge.getBounds(), juce::Rectangle<int> (1039, 40, c.badgeCleared ? 11 : 10, c.badgeCleared ? 16 : 20)) << c.name;
        EXPECT_EQ (badge.count, c.badgeCleared ? 0 : (hadFlag ? 1 : 0)) << c.name;
        EXPECT_EQ (feed->hasNewNotice(), c.badgeCleared ? false : hadFlag) << c.name;

        // Detaches the shared look-and-feel before the window is destroyed at the end of the
        // iteration.
        window.setLookAndFeel (nullptr);
    }
}
