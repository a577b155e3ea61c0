#pragma once

#include "core/SettingsStore.h"
#include "ui/NotificationWindow.h"
#include "ui/PluginNotifications.h"
#include "ui/VorelTopNotificationAmount.h"

// Fills the notices panel from the news feed and shows it. While notifications
// are switched off the panel says so and the badge keeps its count; otherwise it
// lists the feed's notices (or says there are none), and the badge and the feed's
// new-notice flag are cleared, as the user has now seen them.
class NoticesPanel
{
public:
    static void show (vorel::NotificationWindow& window, vorel::VorelTopNotificationAmount& badge,
                      vorel::PluginNotifications& feed, SettingsStore& settings);
};
