#include "editor/NoticesPanel.h"

#include "core/SettingsKeys.h"
#include "editor/PresetBarTexts.h"

void NoticesPanel::show (vorel::NotificationWindow& window, vorel::VorelTopNotificationAmount& badge,
                         vorel::PluginNotifications& feed, SettingsStore& settings)
{
    window.clearNotices();

    // Read again: the switch may have been changed by another instance.
    settings.loadGlobalSettings();
    const auto enabled = settings.getGlobalBool (SettingsKeys::notifications.toString(), SettingsKeys::notificationsDefault);
    const auto placeholderType = PresetBarTexts::placeholderType.toString();

    if (! enabled)
    {
        window.addNotice (PresetBarTexts::notificationsOffTitle.toString(), PresetBarTexts::notificationsOffText.toString(),
                          "#", placeholderType);
        window.showWindow();
        return;
    }

    // A copy taken under the feed's lock: the news thread may replace the list at any time.
    const auto notices = feed.getNotices();

    if (notices.isEmpty())
        window.addNotice (PresetBarTexts::noNewsTitle.toString(), PresetBarTexts::noNewsText.toString(), "#", placeholderType);

    for (const auto& notice : notices)
        window.addNotice (notice.title, notice.text, notice.link, notice.type);

    window.showWindow();

    badge.setSize (11, 16);
    badge.count = 0;
    badge.repaint();
    feed.clearNewFlag();
}
