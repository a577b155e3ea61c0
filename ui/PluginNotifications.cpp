#include "ui/PluginNotifications.h"

#include "core/SettingsKeys.h"
#include "formats/PluginIdentity.h"
#include "ui/NewsDocument.h"
#include "ui/NewsTexts.h"

namespace vorel
{
namespace
{
constexpr int maxRedirects = 5;
constexpr int readBlockBytes = 4096;
constexpr int writeBufferBytes = 16384;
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

PluginNotifications::~PluginNotifications()
{
    cancelDownload();
    stopThread (server.stopWaitMs);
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

    if (! cacheFile.existsAsFile())
    {
        cacheFile.create();
    }
    else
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
    const juce::URL address (server.baseAddress + productId + ".qmn");

    // A POST with an empty body: the parameters, of which there are none, travel in it.
    juce::WebInputStream stream (address, true);
    stream.withConnectionTimeout (server.connectTimeoutMs)
          .withNumRedirectsToFollow (maxRedirects);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return std::nullopt;

        activeStream = &stream;
    }

    auto reply = readReply (stream);

    const juce::ScopedLock sl (streamLock);
    activeStream = nullptr;
    return reply;
}

std::optional<juce::MemoryBlock> PluginNotifications::readReply (juce::WebInputStream& stream)
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    if (! stream.connect (nullptr) || threadShouldExit() || stream.getStatusCode() != httpOk)
        return std::nullopt;

    const auto announcedLength = stream.getTotalLength();

    if (announcedLength > server.maxReplyBytes)
        return std::nullopt;

    juce::MemoryOutputStream body;
    char block[readBlockBytes];

    for (;;)
    {
        if (threadShouldExit()
            || juce::Time::getMillisecondCounterHiRes() - startMs > server.replyDeadlineMs)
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
    if (threadShouldExit() || stream.isError())
        return std::nullopt;

    if (announcedLength >= 0 && static_cast<juce::int64> (body.getDataSize()) != announcedLength)
        return std::nullopt;

    return body.getMemoryBlock();
}

bool PluginNotifications::isAcceptableReply (const juce::MemoryBlock& reply) const
{
    // The server answers "error ..." when it has no news file for the product.
    if (reply.toString().contains ("error"))
        return false;

    // Only a news document may replace the cache: never an error page or a stranger's file.
    return NewsDocument::read (juce::String::createStringFromData (reply.getData(), static_cast<int> (reply.getSize())))
        .has_value();
}

bool PluginNotifications::replaceCacheFile (const juce::MemoryBlock& reply)
{
    const auto cacheFile = settingsStore.getNewsFile();

    // Written aside and moved into place, so that a reader (another instance, another
    // format, another process) only ever sees one whole reply, and a failed write
    // leaves the old cache alone.
    juce::TemporaryFile temporary (cacheFile, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile(), writeBufferBytes);

        if (! out.openedOk())
            return false;

        const auto text = NewsDocument::withCrLfLineEnds (reply.getData(), reply.getSize());

        if (! out.write (text.getData(), text.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (threadShouldExit())
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

void PluginNotifications::parseNewsFile()
{
    juce::Array<Notice> parsed;
    bool raiseFlag = false;

    const auto cacheFile = settingsStore.getNewsFile();

    // The cache holds at most a capped reply with its line ends doubled.
    if (cacheFile.existsAsFile() && cacheFile.getSize() <= 2 * static_cast<juce::int64> (server.maxReplyBytes))
    {
        if (const auto document = NewsDocument::read (cacheFile.loadFileAsString()))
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
