#include "ui/PluginNotifications.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/SettingsKeys.h"
#include "formats/PluginIdentity.h"
#include "ui/NewsDocument.h"
#include "ui/NewsTexts.h"

namespace vorel
{
namespace
{
// Runs a function on a thread of its own when a time is up, unless it is
// destroyed first; destruction waits for a running function to return.
class DownloadDeadline
{
public:
    DownloadDeadline (int timeoutMs, std::function<void()> onExpiry)
        : thread ([this, timeoutMs, expire = std::move (onExpiry)]
          {
              bool expired = false;

              {
                  std::unique_lock<std::mutex> lock (mutex);
                  expired = ! woken.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return finished; });
              }

              if (expired)
                  expire();
          })
    {
    }

    ~DownloadDeadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        woken.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable woken;
    bool finished = false;
    std::thread thread; // last, so that everything it uses exists before it starts

    JUCE_DECLARE_NON_COPYABLE (DownloadDeadline)
};

constexpr int maxRedirects = 5;
constexpr int readBlockBytes = 4096;
constexpr int httpOk = 200;
} // namespace

PluginNotifications::Server PluginNotifications::Server::makersServer()
{
    Server s;
    s.baseAddress = NewsTexts::serverBaseAddress.toString();
    return s;
}

PluginNotifications::PluginNotifications (const juce::String& productIdOnServer, Server serverToUse)
    : juce::Thread (juce::String (PluginIdentity::makerName) + "PN"),
      productId (productIdOnServer),
      server (std::move (serverToUse))
{
}

// Waits for the thread however long it takes to wind up: a thread killed in the
// middle of a network call can leave locks held that the host then waits on for
// ever. The cancel ends any request in flight, so the wait is short.
PluginNotifications::~PluginNotifications()
{
    cancelDownload();
    stopThread (-1);
}

void PluginNotifications::cancelDownload()
{
    signalThreadShouldExit();

    const juce::ScopedLock sl (streamLock);

    if (activeStream != nullptr)
        activeStream->cancel();
}

void PluginNotifications::checkForNotices()
{
    {
        const juce::ScopedLock sl (noticesLock);
        notices.clear();
    }

    settingsStore.loadGlobalSettings();
    settingsStore.loadProductSettings();

    if (! settingsStore.getGlobalBool (SettingsKeys::notifications.toString(), SettingsKeys::notificationsDefault))
        return;

    const auto cacheFile = settingsStore.getNewsFile();
    const auto cacheKind = RegularFile::kindOf (cacheFile);

    // Anything but a file there (a folder, a pipe, a link that leads nowhere) is
    // left alone: it gives no notices, and the download cannot replace it.
    if (cacheKind == RegularFile::Kind::missing)
    {
        FileReplacement::createIfVacant (cacheFile);
    }
    else if (cacheKind == RegularFile::Kind::regular)
    {
        const auto ageMs = (juce::Time::getCurrentTime() - cacheFile.getLastModificationTime()).inMilliseconds();
        const auto ageHours = static_cast<double> (ageMs) * 0.001 / 3600.0;

        // A young cache shows its notices at once, before the download ends.
        if (ageHours <= maxCacheAgeHours)
            parseNewsFile();
    }

    startThread (juce::Thread::Priority::normal);
}

void PluginNotifications::run()
{
    // Woken early by the destructor's stop.
    if (server.startDelayMs > 0)
        wait (server.startDelayMs);

    if (threadShouldExit())
        return;

    const auto reply = downloadReply();

    if (! reply.has_value() || threadShouldExit() || ! isAcceptableReply (*reply))
        return;

    if (replaceCacheFile (*reply))
        parseNewsFile();
}

std::optional<juce::MemoryBlock> PluginNotifications::downloadReply()
{
    // The deadline holds for the whole download, redirects included, however the
    // bytes arrive: a read that waits on a trickling server is cancelled from
    // outside when the time is up, not only checked between reads.
    deadlinePassed = false;
    const DownloadDeadline deadline (server.replyDeadlineMs, [this]
    {
        deadlinePassed = true;
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    });

    auto address = server.baseAddress + productId + ".qmn";

    // A POST with an empty body: the parameters, of which there are none, travel in it.
    bool post = true;

    for (int redirects = 0;; ++redirects)
    {
        // Redirects are followed here rather than by the network layer, so that
        // each new address is checked before it is asked for.
        juce::WebInputStream stream (juce::URL (address), post);
        stream.withConnectionTimeout (server.connectTimeoutMs)
              .withNumRedirectsToFollow (0);

        {
            const juce::ScopedLock sl (streamLock);

            if (threadShouldExit() || deadlinePassed)
                return std::nullopt;

            activeStream = &stream;
        }

        std::optional<juce::MemoryBlock> reply;
        juce::String nextAddress;
        int status = 0;

        if (stream.connect (nullptr))
        {
            status = stream.getStatusCode();

            // JUCE's curl layer drops the first header line of a reply; servers
            // send their date or name first, so the location is among the rest.
            // A redirect without a readable location is not followed.
            if (isRedirect (status))
                nextAddress = stream.getResponseHeaders().getValue ("Location", {});
            else if (status == httpOk)
                reply = readReply (stream);
        }

        {
            const juce::ScopedLock sl (streamLock);
            activeStream = nullptr;
        }

        if (threadShouldExit() || deadlinePassed)
            return std::nullopt;

        if (! isRedirect (status))
            return reply;

        if (redirects >= maxRedirects)
            return std::nullopt;

        const auto next = redirectAddress (address, nextAddress);

        if (! next.has_value())
            return std::nullopt;

        address = *next;

        // As browsers do: only these two keep the method.
        post = post && (status == 307 || status == 308);
    }
}

std::optional<juce::MemoryBlock> PluginNotifications::readReply (juce::WebInputStream& stream)
{
    const auto announcedLength = stream.getTotalLength();

    if (announcedLength > server.maxReplyBytes)
        return std::nullopt;

    juce::MemoryOutputStream body;
    char block[readBlockBytes];

    for (;;)
    {
        if (threadShouldExit() || deadlinePassed)
            return std::nullopt;

        const auto numRead = stream.read (block, readBlockBytes);

        if (numRead <= 0)
            break;

        if (body.getDataSize() + static_cast<size_t> (numRead) > static_cast<size_t> (server.maxReplyBytes))
            return std::nullopt;

        body.write (block, static_cast<size_t> (numRead));
    }

    // A transfer that ended early (time-out, dropped connection, cancel) is never
    // taken for a whole reply, even when what came so far happens to parse.
    if (threadShouldExit() || deadlinePassed || stream.isError())
        return std::nullopt;

    if (announcedLength >= 0 && static_cast<juce::int64> (body.getDataSize()) != announcedLength)
        return std::nullopt;

    return body.getMemoryBlock();
}

bool PluginNotifications::isRedirect (int status) noexcept
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<juce::String> PluginNotifications::redirectAddress (const juce::String& from, const juce::String& location)
{
    const auto target = location.trim();

    if (target.isEmpty() || target.containsAnyOf (" \t\r\n"))
        return std::nullopt;

    const auto schemeEnd = from.indexOf ("://");

    if (schemeEnd <= 0)
        return std::nullopt;

    const auto fromScheme = from.substring (0, schemeEnd).toLowerCase();
    const auto pathStart = from.indexOfChar (schemeEnd + 3, '/');
    const auto origin = pathStart < 0 ? from : from.substring (0, pathStart);
    const auto path = (pathStart < 0 ? juce::String ("/") : from.substring (pathStart)).upToFirstOccurrenceOf ("?", false, false)
                                                                                      .upToFirstOccurrenceOf ("#", false, false);

    juce::String resolved;

    const auto colon = target.indexOfChar (':');
    const auto hasScheme = colon > 0 && target.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-")
                           && juce::CharacterFunctions::isLetter (target[0]);

    if (hasScheme)
        resolved = target;
    else if (target.startsWith ("//"))
        resolved = fromScheme + ":" + target;
    else if (target.startsWithChar ('/'))
        resolved = origin + target;
    else if (target.startsWithChar ('?'))
        resolved = origin + path + target;
    else
        resolved = origin + path.upToLastOccurrenceOf ("/", true, false) + target;

    const auto resolvedSchemeEnd = resolved.indexOf ("://");

    if (resolvedSchemeEnd <= 0)
        return std::nullopt;

    const auto scheme = resolved.substring (0, resolvedSchemeEnd).toLowerCase();

    // Only the web, and never from an encrypted connection down to a plain one.
    if ((scheme != "http" && scheme != "https") || (fromScheme == "https" && scheme != "https"))
        return std::nullopt;

    const auto host = resolved.substring (resolvedSchemeEnd + 3).upToFirstOccurrenceOf ("/", false, false);

    if (host.isEmpty() || host.startsWithChar (':') || host.containsChar ('@'))
        return std::nullopt;

    return resolved;
}

bool PluginNotifications::isAcceptableReply (const juce::MemoryBlock& reply) const
{
    // The server answers "error ..." when it has no news file for the product.
    if (reply.toString().contains ("error"))
        return false;

    // Only a news document may replace the cache: never an error page or a stranger's file.
    return NewsDocument::read (reply.getData(), reply.getSize()).has_value();
}

bool PluginNotifications::replaceCacheFile (const juce::MemoryBlock& reply)
{
    const auto text = NewsDocument::withCrLfLineEnds (reply.getData(), reply.getSize());

    if (threadShouldExit())
        return false;

    // Written aside, checked and moved into place, so that a reader (another
    // instance, another format, another process) only ever sees one whole reply,
    // and a failed or short write leaves the old cache alone.
    return FileReplacement::replaceWith (settingsStore.getNewsFile(), text);
}

void PluginNotifications::parseNewsFile()
{
    juce::Array<Notice> parsed;
    bool raiseFlag = false;

    const auto cacheFile = settingsStore.getNewsFile();

    // The cache holds at most a capped reply with its line ends doubled.
    const auto cached = RegularFile::read (cacheFile, 2 * static_cast<size_t> (server.maxReplyBytes));

    if (cached.has_value())
    {
        if (const auto document = NewsDocument::read (cached->getData(), cached->getSize()))
        {
            if (NewsDocument::isValidVersion (document->version)
                && isNewerVersion (document->version, PluginIdentity::versionText))
            {
                parsed.add ({ "New Version Available: v." + document->version,
                              "Log in to your account to download the new version.",
                              NewsTexts::accountPageAddress.toString(),
                              document->type });

                raiseFlag = document->type.contains (NewsTexts::updateKeyword.toString())
                            && document->type != lastSeenNoticeId;
            }
        }
    }

    {
        const juce::ScopedLock sl (noticesLock);
        notices.swapWith (parsed);
    }

    if (raiseFlag)
        newNoticeFlag = 1;
}

bool PluginNotifications::isNewerVersion (const juce::String& published, const juce::String& current)
{
    return NewsDocument::isNewerVersion (published, current);
}

int PluginNotifications::getNumNotices() const
{
    const juce::ScopedLock sl (noticesLock);
    return notices.size();
}

juce::Array<Notice> PluginNotifications::getNotices() const
{
    const juce::ScopedLock sl (noticesLock);
    return notices;
}
} // namespace vorel
