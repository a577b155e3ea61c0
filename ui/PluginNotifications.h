#pragma once

#include <atomic>
#include <optional>

#include <juce_core/juce_core.h>

#include "core/SettingsStore.h"

namespace vorel
{
// One news notice as the notices panel shows it.
struct Notice
{
    juce::String title;
    juce::String text;
    juce::String link;
    juce::String type;
};

// The news feed of one processor instance. On request it parses the cached news
// file, then fetches a fresh copy from the maker's server once on its own thread,
// caches it and turns it into notices and a new-notice flag for the editor.
//
// The feed never holds up its owner: every network wait is bounded, the whole
// download has a deadline, the reply is capped, and destroying the feed cancels a
// running request before it waits for the thread to end.
class PluginNotifications : public juce::Thread
{
public:
    // Where and how the feed reaches its server.
    struct Server
    {
        // The request address is this base followed by the product id and ".qmn".
        juce::String baseAddress;
        // How long connecting may take, and how long the reply may stall.
        int connectTimeoutMs = 10000;
        // The whole download, however slowly the server trickles.
        int replyDeadlineMs = 30000;
        // A larger reply is not a news file.
        int maxReplyBytes = 64 * 1024;
        // How long the thread waits before it goes out: instances that live only a
        // moment, like the ones a host builds to scan its plug-ins, never reach
        // the network.
        int startDelayMs = 2000;

        // The maker's own news server.
        static Server makersServer();
    };

    explicit PluginNotifications (const juce::String& productIdOnServer, Server serverToUse = Server::makersServer());
    ~PluginNotifications() override;

    // Runs once, from the processor's constructor: unless notifications are switched
    // off, parses a cache younger than 36 hours and starts the download.
    void checkForNotices();

    // Rebuilds the notices from the cache file.
    void parseNewsFile();

    static bool isNewerVersion (const juce::String& published, const juce::String& current);

    // The address a redirect from one address leads to (the location may be
    // relative), or nothing when the feed must not follow it: anything but http
    // and https, and any step from https down to plain http.
    static std::optional<juce::String> redirectAddress (const juce::String& from, const juce::String& location);

    // Safe from any thread: the notices are swapped in under a lock and the flag is atomic.
    bool hasNewNotice() const noexcept { return newNoticeFlag.load() != 0; }
    void clearNewFlag() noexcept { newNoticeFlag = 0; }
    int getNumNotices() const;
    juce::Array<Notice> getNotices() const;

    const juce::String& getProductId() const noexcept { return productId; }

    // How old, in hours, a cache may be and still be shown before the download ends.
    static constexpr double maxCacheAgeHours = 36.0;

    // The download pass, on the feed's own thread.
    void run() override;

private:

    std::optional<juce::MemoryBlock> downloadReply();
    std::optional<juce::MemoryBlock> readReply (juce::WebInputStream& stream);
    bool isAcceptableReply (const juce::MemoryBlock& reply) const;
    static bool isRedirect (int status) noexcept;
    bool replaceCacheFile (const juce::MemoryBlock& reply);
    void cancelDownload();

    const juce::String productId;
    const Server server;
    const juce::String lastSeenNoticeId;
    std::atomic<int> newNoticeFlag { 0 };
    SettingsStore settingsStore;

    juce::CriticalSection noticesLock;
    juce::Array<Notice> notices;

    // The request in flight, so that destruction can cancel it.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    std::atomic<bool> deadlinePassed { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginNotifications)
};
} // namespace vorel
