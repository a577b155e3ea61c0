/*
 * Tests the plug-in's news feed against a real local HTTP server. A check reads a young cache at
 * once; a background pass then posts a request and follows redirects. Only a complete, valid reply
 * within the size and time limits replaces the cache, which is written with CRLF line ends.
 * Parsing the cache turns a version newer than the running one into a notice, and type update also
 * raises the new flag. NewsServer serves a JSON route table through a Python script and logs each
 * request, while the fixture switches notifications on and deletes the cache before every test.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>

#include "HostileXml.h"
#include "TestHelpers.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "ui/NewsDocument.h"
#include "ui/NewsTexts.h"
#include "ui/PluginNotifications.h"

using vorel::PluginNotifications;

namespace
{
// The feed is expected to ask for this id followed by .qmn under the server's base address, which
// is the path newsPath names.
constexpr const char* productId = "tst01";
constexpr const char* newsPath = "/news/tst01.qmn";

// A self-closing news document with only the version and typ attributes; update, the default type,
// is the one that raises the new flag.
juce::String newsDocument (const juce::String& version, const juce::String& type = "update")
{
    return "<QUILLMOOR_NEWSFILE version=\"" + version + "\" typ=\"" + type + "\"/>\n";
}

juce::var answer (int status, const juce::String& body)
{
    // The route objects are written to the server's JSON route file; status and body give a plain
    // reply, and the returned var holds the object by reference count.
    auto* route = new juce::DynamicObject();
    route->setProperty ("status", status);
    route->setProperty ("body", body);
    return route;
}

juce::var redirect (const juce::String& location)
{
    auto* route = new juce::DynamicObject();
    // A 302 reply; the location may be relative, as the redirect tests use it.
    route->setProperty ("status", 302);
    route->setProperty ("location", location);
    return route;
}

juce::var hang()
{
    auto* route = new juce::DynamicObject();
    // A route under which the request gets no reply, as the time-out and cancel tests need.
    route->setProperty ("hang", true);
    return route;
}

// A 200 reply whose Content-Length is the given value (a void var sends none).
juce::var answerAnnouncing (const juce::String& body, const juce::var& length)
{
    // Given a length longer than the body, it fakes a reply cut short; given a void var, it leaves
    // the reply unannounced.
    auto route = answer (200, body);
    route.getDynamicObject()->setProperty ("length", length);
    return route;
}

// A 200 reply whose body the server sends at the given number of bytes a second.
juce::var trickle (const juce::String& body, int bytesPerSecond)
{
    // Slow enough that only the reply deadline, not the connect timeout, can end the download.
    auto route = answer (200, body);
    route.getDynamicObject()->setProperty ("trickle", bytesPerSecond);
    return route;
}

juce::var routes (std::initializer_list<std::pair<juce::String, juce::var>> entries)
{
    // A path missing from the table is the no-such-route case below.
    auto* table = new juce::DynamicObject();

    for (const auto& [path, route] : entries)
        table->setProperty (path, route);

    return table;
}

// A real HTTP server on 127.0.0.1, on a port the system picks, run by
// tests/news_server.py as a child process of this test and killed with it.
class NewsServer
{
public:
    // Starts the server and blocks until it writes its port, polling every 20 ms for at most 10 s.
    // If the script cannot start, or the port file is empty or late, port stays 0 and isListening
    // is false. Each test asserts on this before going on.
    explicit NewsServer (const juce::var& routeTable)
    {
        // createTempFile only gives an unused name, so the folder is made from it here; its files
        // live and die with this server.
        folder = juce::File::createTempFile ("news-server");
        folder.createDirectory();

        const auto routesFile = folder.getChildFile ("routes.json");
        routesFile.replaceWithText (juce::JSON::toString (routeTable));

        const juce::File python ("/usr/bin/python3");
        // The command is the interpreter, the script in the source tree, and the route, port and
        // log files the script reads and writes.
        const juce::StringArray command { python.existsAsFile() ? python.getFullPathName() : juce::String ("python3"),
                                          juce::File (VEXA_SOURCE_DIR).getChildFile ("tests/news_server.py").getFullPathName(),
                                          routesFile.getFullPathName(),
                                          portFile().getFullPathName(),
                                          logFile().getFullPathName() };

        if (! process.start (command, 0))
            return;

        for (int waited = 0; waited < 10000 && ! portFile().existsAsFile(); waited += 20)
            juce::Thread::sleep (20);

        port = portFile().loadFileAsString().getIntValue();
    }

    ~NewsServer()
    {
        if (process.isRunning())
        {
            // Killing the child here is what stops the server between tests; the folder with its
            // route, port and log files is deleted after.
            process.kill();
            process.waitForProcessToFinish (5000);
        }

        folder.deleteRecursively();
    }

    bool isListening() const { return port > 0; }
    juce::String baseAddress() const { return "http://127.0.0.1:" + juce::String (port) + "/news/"; }

    // One entry per request received: method, path and body length.
    juce::Array<juce::var> requests() const
    {
        // Rereads the whole log on every call, so the counts include requests from every feed that
        // used this server.
        juce::Array<juce::var> result;

        for (const auto& line : juce::StringArray::fromLines (logFile().loadFileAsString()))
            if (line.isNotEmpty())
                result.add (juce::JSON::parse (line));

        return result;
    }

    bool waitForRequests (int count, int timeoutMs = 10000) const
    {
        // Polls the log every 20 ms until at least count requests are in or timeoutMs has passed.
        for (int waited = 0; waited < timeoutMs; waited += 20)
        {
            if (requests().size() >= count)
                return true;

            juce::Thread::sleep (20);
        }

        return false;
    }

private:
    juce::File portFile() const { return folder.getChildFile ("port"); }
    juce::File logFile() const { return folder.getChildFile ("requests.log"); }

    juce::File folder;
    juce::ChildProcess process;
    int port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int refusedPort()
{
    // Binds an ephemeral port and closes it again, so a connect to it is refused unless another
    // process takes the port meanwhile.
    juce::StreamingSocket socket;
    socket.createListener (0, "127.0.0.1");
    const auto port = socket.getBoundPort();
    socket.close();
    return port;
}

juce::MemoryBlock crlf (const juce::String& text)
{
    // The bytes the cache must hold for a reply: each lone LF becomes CRLF, while CRLF and a lone
    // CR stay as they are, as the expected text in the first test shows.
    return vorel::NewsDocument::withCrLfLineEnds (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

class NewsFeed : public testing::Test
{
protected:
    // The switch lives in the global settings on disk and the cache in the store's news file, so
    // every test starts with notifications on and no cache. The switched-off tests rely on this to
    // undo their change.
    void SetUp() override
    {
        setNotificationsSwitch (true);
        cacheFile = SettingsStore().getNewsFile();
        cacheFile.deleteFile();
    }

    static void setNotificationsSwitch (bool on)
    {
        SettingsStore store;
        store.loadGlobalSettings();
        store.setGlobalInt (SettingsKeys::notifications.toString(), on ? 1 : 0);
        store.saveGlobalSettings();
    }

    // Short limits keep failing tests quick. startDelayMs 0 starts the download pass at once, and
    // the 4096-byte reply limit is what the oversized cases exceed.
    static PluginNotifications::Server serverAt (const juce::String& baseAddress)
    {
        PluginNotifications::Server server;
        server.baseAddress = baseAddress;
        server.connectTimeoutMs = 2000;
        server.replyDeadlineMs = 10000;
        server.maxReplyBytes = 4096;
        server.startDelayMs = 0;
        return server;
    }

    // Checks for notices and waits (bounded) for the download pass to end.
    static void checkAndWait (PluginNotifications& feed)
    {
        // An ASSERT inside a helper only leaves the helper, so a pass that does not end shows as a
        // failure while the calling test goes on.
        feed.checkForNotices();
        ASSERT_TRUE (feed.waitForThreadToExit (20000)) << "the download pass did not end";
    }

    // The modification time stands for the cache's age: set ageHours back from now, it decides
    // whether a check reads the cache before downloading.
    void writeCache (const juce::String& text, double ageHours)
    {
        ASSERT_TRUE (cacheFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (cacheFile.replaceWithText (text));
        const auto age = juce::RelativeTime::milliseconds (static_cast<juce::int64> (ageHours * 3600.0 * 1000.0));
        ASSERT_TRUE (cacheFile.setLastModificationTime (juce::Time::getCurrentTime() - age));
    }

    juce::File cacheFile;
};
} // namespace

TEST_F (NewsFeed, NewerVersionIsFetchedCachedAndAnnounced)
{
    // The reply mixes LF, CRLF and a lone CR, and splits the opening tag over two lines, so it
    // tests both line-end handling and attributes across lines.
    const juce::String reply ("<QUILLMOOR_NEWSFILE version=\"1.2.0\"\ntyp=\"big-update\">a\nb\r\nc\rd</QUILLMOOR_NEWSFILE>\n");
    NewsServer server (routes ({ { newsPath, answer (200, reply) } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));
    EXPECT_EQ (feed.getThreadName(), "QuillmoorPN");
    // There is no notice before the check, so the one after it comes from this download.
    EXPECT_FALSE (feed.hasNewNotice());

    checkAndWait (feed);

    const auto received = server.requests();
    ASSERT_EQ (received.size(), 1);
    EXPECT_EQ (received[0]["method"].toString(), "POST");
    EXPECT_EQ (received[0]["path"].toString(), newsPath);
    // One POST with an empty body to the news path is the whole of the request side.
    EXPECT_EQ (static_cast<int> (received[0]["bodyLength"]), 0);

    EXPECT_EQ (contentOf (cacheFile), crlf (reply));
    EXPECT_EQ (contentOf (cacheFile).toString(),
               "<QUILLMOOR_NEWSFILE version=\"1.2.0\"\r\ntyp=\"big-update\">a\r\nb\r\nc\rd</QUILLMOOR_NEWSFILE>\r\n");

    ASSERT_EQ (feed.getNumNotices(), 1);
    const auto notice = feed.getNotices()[0];
    // The title carries the reply's version after v., while the text and link are fixed, the link
    // pointing at the account page.
    EXPECT_EQ (notice.title, "New Version Available: v.1.2.0");
    EXPECT_EQ (notice.text, "Log in to your account to download the new version.");
    EXPECT_EQ (notice.link, NewsTexts::accountPageAddress.toString());
    EXPECT_TRUE (notice.link.startsWith ("https://"));
    EXPECT_TRUE (notice.link.endsWith ("/account/?source=pni"));
    EXPECT_EQ (notice.type, "big-update");
    EXPECT_TRUE (feed.hasNewNotice());

    // No temporary file is left beside the cache.
    EXPECT_EQ (cacheFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories
                                                                         | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
}

TEST_F (NewsFeed, SameOrOlderVersionIsCachedButAnnouncesNothing)
{
    // None of these counts as newer than the running version, which must therefore be at least
    // 1.1.0 and, by the first test, below 1.2.0; each one is still cached.
    for (const char* version : { "1.1.0", "1.1", "1.0.9", "0.99" })
    {
        SCOPED_TRACE (version);
        cacheFile.deleteFile();
        NewsServer server (routes ({ { newsPath, answer (200, newsDocument (version)) } }));
        ASSERT_TRUE (server.isListening());

        PluginNotifications feed (productId, serverAt (server.baseAddress()));
        checkAndWait (feed);

        EXPECT_EQ (server.requests().size(), 1);
        EXPECT_EQ (contentOf (cacheFile), crlf (newsDocument (version)));
        EXPECT_EQ (feed.getNumNotices(), 0);
        EXPECT_FALSE (feed.hasNewNotice());
    }
}

TEST_F (NewsFeed, OnlyAWholeValidReplyReplacesTheCache)
{
    const auto earlier = newsDocument ("1.5.0");
    const auto newer = newsDocument ("3.0.0");
    const auto padded = "<QUILLMOOR_NEWSFILE version=\"3.0.0\" typ=\"update\">"
                        + juce::String::repeatedString ("x", 5000) + "</QUILLMOOR_NEWSFILE>";

    // Each case starts from a one-hour-old cache of 1.5.0 and a reply that must be refused. The
    // refused replies are: a status other than 200, even with a good body; a body that is not this
    // product's news document; a document type; an error type; a body shorter than its
    // Content-Length; or one over the 4096-byte limit, announced or not.
    struct Case
    {
        const char* name;
        juce::var routeTable;
        int expectedRequests;
    };

    const Case cases[] = {
        { "not found with a news body", routes ({ { newsPath, answer (404, newer) } }), 1 },
        { "server error", routes ({ { newsPath, answer (500, newer) } }), 1 },
        { "no such route", routes ({}), 1 },
        { "error text with 200", routes ({ { newsPath, answer (200, "error 404") } }), 1 },
        { "news document naming an error", routes ({ { newsPath, answer (200, newsDocument ("3.0.0", "error")) } }), 1 },
        { "an html page", routes ({ { newsPath, answer (200, "<html><body>Welcome</body></html>") } }), 1 },
        { "a foreign document", routes ({ { newsPath, answer (200, "<OTHER_PRODUCT version=\"3.0.0\"/>") } }), 1 },
        { "an empty reply", routes ({ { newsPath, answer (200, "") } }), 1 },
        { "a document type", routes ({ { newsPath, answer (200, "<!DOCTYPE x>" + newer) } }), 1 },
        { "cut short", routes ({ { newsPath, answerAnnouncing (newer, newer.length() + 40) } }), 1 },
        { "oversized, announced", routes ({ { newsPath, answer (200, padded) } }), 1 },
        { "oversized, unannounced", routes ({ { newsPath, answerAnnouncing (padded, juce::var()) } }), 1 },
        { "too many redirects", routes ({ { newsPath, redirect ("/r1") }, { "/r1", redirect ("/r2") },
                                          { "/r2", redirect ("/r3") }, { "/r3", redirect ("/r4") },
                                          { "/r4", redirect ("/r5") }, { "/r5", redirect ("/r6") },
                                          { "/r6", answer (200, newer) } }), 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Rewriting the cache in each round also resets its age to one hour, so its notice is read
        // at once.
        writeCache (earlier, 1.0);
        const auto before = contentOf (cacheFile);

        NewsServer server (c.routeTable);
        ASSERT_TRUE (server.isListening());

        PluginNotifications feed (productId, serverAt (server.baseAddress()));
        checkAndWait (feed);

        // The too-many-redirects case makes six requests: the news path and /r1 to /r5 are asked,
        // and the redirect from /r5 to /r6 is not followed, so at most five redirects are taken.
        EXPECT_EQ (server.requests().size(), c.expectedRequests);
        EXPECT_EQ (contentOf (cacheFile), before);

        // The notices of the earlier, young cache stay.
        ASSERT_EQ (feed.getNumNotices(), 1);
        EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.1.5.0");
        EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    }
}

TEST_F (NewsFeed, ACompleteReplyWithoutALengthIsTaken)
{
    // Without a Content-Length, the reply ends when the connection closes; being complete and
    // under the limit, it is taken.
    const auto reply = newsDocument ("2.0.0");
    NewsServer server (routes ({ { newsPath, answerAnnouncing (reply, juce::var()) } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));
    checkAndWait (feed);

    EXPECT_EQ (contentOf (cacheFile), crlf (reply));
    EXPECT_EQ (feed.getNumNotices(), 1);
}

TEST_F (NewsFeed, RedirectsAreFollowed)
{
    const auto reply = newsDocument ("1.3.0");
    // Two redirects, the first relative to the server root, lead to the document, so three
    // requests are made in all.
    NewsServer server (routes ({ { newsPath, redirect ("/moved/one") },
                                 { "/moved/one", redirect ("/moved/two") },
                                 { "/moved/two", answer (200, reply) } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));
    checkAndWait (feed);

    const auto received = server.requests();
    ASSERT_EQ (received.size(), 3);
    EXPECT_EQ (received[0]["method"].toString(), "POST");
    EXPECT_EQ (received[2]["path"].toString(), "/moved/two");
    EXPECT_EQ (contentOf (cacheFile), crlf (reply));
    ASSERT_EQ (feed.getNumNotices(), 1);
    EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.1.3.0");
}

TEST_F (NewsFeed, RefusedConnectionLeavesEverythingAsItWas)
{
    // Two hours is still young, so the cache's notice is read before the failed download and stays
    // after it.
    writeCache (newsDocument ("1.5.0"), 2.0);
    const auto before = contentOf (cacheFile);

    PluginNotifications feed (productId, serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/"));
    checkAndWait (feed);

    EXPECT_EQ (contentOf (cacheFile), before);
    EXPECT_EQ (feed.getNumNotices(), 1);
}

TEST_F (NewsFeed, ServerThatNeverAnswersTimesOut)
{
    writeCache (newsDocument ("1.5.0"), 2.0);
    const auto before = contentOf (cacheFile);

    NewsServer server (routes ({ { newsPath, hang() } }));
    ASSERT_TRUE (server.isListening());

    // Only the 1000 ms connect timeout is short here; the 60 s reply deadline is far beyond the 15
    // s the test allows.
    auto settings = serverAt (server.baseAddress());
    settings.connectTimeoutMs = 1000;
    settings.replyDeadlineMs = 60000;

    PluginNotifications feed (productId, settings);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    checkAndWait (feed);

    // The stall limit ends it; the server would have held on for far longer.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 15000.0);
    EXPECT_EQ (server.requests().size(), 1);
    EXPECT_EQ (contentOf (cacheFile), before);
    EXPECT_EQ (feed.getNumNotices(), 1);
}

TEST_F (NewsFeed, DestroyingAFeedCancelsItsHangingDownload)
{
    NewsServer server (routes ({ { newsPath, hang() } }));
    ASSERT_TRUE (server.isListening());

    auto settings = serverAt (server.baseAddress());
    settings.connectTimeoutMs = 60000;
    settings.replyDeadlineMs = 120000;

    auto feed = std::make_unique<PluginNotifications> (productId, settings);
    feed->checkForNotices();
    // Waiting for the request proves the pass is inside the download, not in its start delay, when
    // the feed is destroyed.
    ASSERT_TRUE (server.waitForRequests (1));
    ASSERT_TRUE (feed->isThreadRunning());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    feed.reset();

    // Neither time limit above could have ended it this soon: the cancel did.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    // Nothing was written: getSize gives 0 both for an empty file and for a missing one.
    EXPECT_EQ (cacheFile.getSize(), 0);
}

TEST_F (NewsFeed, AFeedDestroyedBeforeItsStartDelayNeverReachesTheServer)
{
    NewsServer server (routes ({ { newsPath, answer (200, newsDocument ("2.0.0")) } }));
    ASSERT_TRUE (server.isListening());

    auto settings = serverAt (server.baseAddress());
    // A start delay of one minute holds the pass before any request; destroying the feed must end
    // that wait as well.
    settings.startDelayMs = 60000;

    // As a host's plug-in scan does: build, check, destroy at once.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    {
        PluginNotifications feed (productId, settings);
        feed.checkForNotices();
        EXPECT_TRUE (feed.isThreadRunning());
    }
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);

    // Had the feed sent its request, it would have reached the server by now.
    juce::Thread::sleep (300);
    EXPECT_EQ (server.requests().size(), 0);
    EXPECT_EQ (cacheFile.getSize(), 0);
}

TEST_F (NewsFeed, CacheAgeDecidesWhetherItIsShownBeforeTheDownload)
{
    struct Case
    {
        double ageHours;
        bool shownAtOnce;
    };

    // The boundary lies between 35.95 and 36.05 hours: younger caches give their notice at once,
    // and older ones do not.
    for (const auto& c : { Case { 1.0, true }, Case { 35.0, true }, Case { 35.95, true },
                           Case { 36.05, false }, Case { 37.0, false }, Case { 500.0, false } })
    {
        SCOPED_TRACE (c.ageHours);
        writeCache (newsDocument ("1.5.0"), c.ageHours);

        // The server has nothing new, so whatever notices there are came from the cache.
        NewsServer server (routes ({ { newsPath, answer (404, "error 404") } }));
        ASSERT_TRUE (server.isListening());

        PluginNotifications feed (productId, serverAt (server.baseAddress()));
        feed.checkForNotices();
        // Read straight after checkForNotices, before the pass ends, this count can only come from
        // the cache read on the calling thread.
        EXPECT_EQ (feed.getNumNotices(), c.shownAtOnce ? 1 : 0);
        ASSERT_TRUE (feed.waitForThreadToExit (20000));

        EXPECT_EQ (server.requests().size(), 1) << "an old or young cache is downloaded again";
        EXPECT_EQ (feed.getNumNotices(), c.shownAtOnce ? 1 : 0);
    }
}

TEST_F (NewsFeed, MissingCacheIsCreatedEmptyAndDownloaded)
{
    // With the folder gone, the feed must make both the folder and the file; the 404 leaves the
    // file empty.
    cacheFile.getParentDirectory().deleteRecursively();

    NewsServer server (routes ({ { newsPath, answer (404, "error 404") } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));
    checkAndWait (feed);

    EXPECT_TRUE (cacheFile.existsAsFile());
    EXPECT_EQ (cacheFile.getSize(), 0);
    EXPECT_EQ (server.requests().size(), 1);
    EXPECT_EQ (feed.getNumNotices(), 0);
}

// A pipe or a folder at the cache's path gives no notices at once, is never
// waited on, and a newer reply cannot replace it: it stays as it is.
TEST_F (NewsFeed, ACachePathThatIsNoFileIsNeitherWaitedOnNorReplaced)
{
    for (const bool pipe : { true, false })
    {
        SCOPED_TRACE (pipe ? "pipe" : "folder");
        cacheFile.getParentDirectory().deleteRecursively();
        // The path is a pipe in one round and a folder in the other; a reader that opened the pipe
        // would block.
        ASSERT_TRUE (pipe ? testing_helpers::makePipe (cacheFile) : cacheFile.createDirectory());

        NewsServer server (routes ({ { newsPath, answer (200, newsDocument ("9.0.0")) } }));
        ASSERT_TRUE (server.isListening());

        // Made before the feed, the watch covers the whole check and pass, with 5000 ms as its
        // limit.
        const testing_helpers::PipeWatch watch ({ cacheFile }, 5000);
        PluginNotifications feed (productId, serverAt (server.baseAddress()));
        checkAndWait (feed);

        EXPECT_EQ (server.requests().size(), 1);
        EXPECT_EQ (feed.getNumNotices(), 0);
        EXPECT_FALSE (watch.wasNeeded()) << "the feed waited on the pipe";
        EXPECT_TRUE (pipe ? testing_helpers::isPipe (cacheFile) : cacheFile.isDirectory());
        EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    }

    // Removes the pipe or folder so that later tests can write a cache file again.
    cacheFile.getParentDirectory().deleteRecursively();
}

TEST_F (NewsFeed, SwitchedOffMeansNoRequestNoFileNoNotices)
{
    setNotificationsSwitch (false);
    // With the folder deleted, the file check below shows that no cache is created while switched
    // off.
    cacheFile.getParentDirectory().deleteRecursively();

    NewsServer server (routes ({ { newsPath, answer (200, newsDocument ("2.0.0")) } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));
    feed.checkForNotices();

    EXPECT_FALSE (feed.isThreadRunning());
    EXPECT_FALSE (cacheFile.exists());
    EXPECT_EQ (feed.getNumNotices(), 0);

    // Any request the feed had sent would have reached the server by now.
    juce::Thread::sleep (300);
    EXPECT_EQ (server.requests().size(), 0);
}

TEST_F (NewsFeed, SwitchedOffFeedForgetsTheNoticesOfAnEarlierCheck)
{
    writeCache (newsDocument ("1.5.0"), 1.0);

    PluginNotifications feed (productId, serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/"));
    // parseNewsFile reads the cache directly, without a download, so the feed holds a notice
    // before the switch goes off.
    feed.parseNewsFile();
    ASSERT_EQ (feed.getNumNotices(), 1);

    setNotificationsSwitch (false);
    // With notifications off, checkForNotices clears the notices already held and starts no
    // thread.
    feed.checkForNotices();
    EXPECT_EQ (feed.getNumNotices(), 0);
    EXPECT_FALSE (feed.isThreadRunning());
}

TEST_F (NewsFeed, TwoFeedsAtOnceAlwaysLeaveOneWholeReply)
{
    // The second reply is long and many-lined so that writing it takes a while.
    const auto replyA = newsDocument ("1.2.0");
    // Three hundred numbered lines make the second reply a few kilobytes long; feedB's reply limit
    // is raised to 64 KiB so that size never refuses it.
    juce::String replyB ("<QUILLMOOR_NEWSFILE version=\"1.3.0\" typ=\"update\">\n");

    for (int i = 0; i < 300; ++i)
        replyB << "line " << i << "\n";

    replyB << "</QUILLMOOR_NEWSFILE>\n";

    NewsServer serverA (routes ({ { newsPath, answer (200, replyA) } }));
    NewsServer serverB (routes ({ { newsPath, answer (200, replyB) } }));
    ASSERT_TRUE (serverA.isListening() && serverB.isListening());

    auto settingsB = serverAt (serverB.baseAddress());
    settingsB.maxReplyBytes = 64 * 1024;

    // Five rounds with both passes started together: whichever finishes last, the cache must equal
    // exactly one reply in CRLF form, never a mix or a cut.
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        PluginNotifications feedA (productId, serverAt (serverA.baseAddress()));
        PluginNotifications feedB (productId, settingsB);

        feedA.checkForNotices();
        feedB.checkForNotices();
        ASSERT_TRUE (feedA.waitForThreadToExit (20000));
        ASSERT_TRUE (feedB.waitForThreadToExit (20000));

        const auto cached = contentOf (cacheFile);
        EXPECT_TRUE (cached == crlf (replyA) || cached == crlf (replyB)) << cached.getSize() << " bytes";
        EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    }
}

TEST_F (NewsFeed, ParsingTheCacheRaisesTheFlagOnlyForAnUpdateType)
{
    PluginNotifications feed (productId, serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/"));

    writeCache (newsDocument ("1.2.0", "update"), 1.0);
    feed.parseNewsFile();
    EXPECT_EQ (feed.getNumNotices(), 1);
    EXPECT_TRUE (feed.hasNewNotice());

    // Opening the notices panel clears it; a later parse of a newer version raises it again.
    feed.clearNewFlag();
    EXPECT_FALSE (feed.hasNewNotice());
    feed.parseNewsFile();
    EXPECT_TRUE (feed.hasNewNotice());

    // A notice of another type is listed without raising the flag.
    feed.clearNewFlag();
    // Only the exact lower-case type update raises the flag; Update makes a notice but leaves the
    // flag down.
    writeCache (newsDocument ("1.2.0", "Update"), 1.0);
    feed.parseNewsFile();
    EXPECT_EQ (feed.getNumNotices(), 1);
    EXPECT_FALSE (feed.hasNewNotice());

    // An older version lists nothing and leaves the flag alone.
    writeCache (newsDocument ("1.2.0"), 1.0);
    feed.parseNewsFile();
    ASSERT_TRUE (feed.hasNewNotice());
    // Parsing an older version empties the notices but does not lower the flag, which only
    // clearNewFlag does in this test.
    writeCache (newsDocument ("1.0.0"), 1.0);
    feed.parseNewsFile();
    EXPECT_EQ (feed.getNumNotices(), 0);
    EXPECT_TRUE (feed.hasNewNotice());
}

TEST_F (NewsFeed, UnusableCacheFilesGiveNoNotice)
{
    PluginNotifications feed (productId, serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/"));

    // A readable sibling file holding a newer version. The entity case below names it; were the
    // entity loaded, the version would read 9.9.9 and make a notice.
    const auto secret = cacheFile.getSiblingFile ("secret.txt");
    ASSERT_TRUE (secret.getParentDirectory().createDirectory());
    ASSERT_TRUE (secret.replaceWithText ("9.9.9"));

    // Each text must give no notice: empty, not XML, an unclosed tag, a foreign root, a version
    // with letters, a trailing space, a version number too large for any integer, and an external
    // entity.
    for (const auto& text : { juce::String(),
                              juce::String ("garbage"),
                              juce::String ("<QUILLMOOR_NEWSFILE version=\"2.0.0\""),
                              juce::String ("<OTHER version=\"2.0.0\" typ=\"update\"/>"),
                              newsDocument ("2a.0"),                       // newer to a C reader, but not a version
                              newsDocument ("2.0.0 "),
                              newsDocument ("99999999999999999999999999999999999.0"),
                              "<!DOCTYPE QUILLMOOR_NEWSFILE [<!ENTITY v SYSTEM \"" + secret.getFileName() + "\">]>"
                              "<QUILLMOOR_NEWSFILE version=\"&v;\" typ=\"update\"/>" })
    {
        SCOPED_TRACE (text);
        writeCache (text, 1.0);
        feed.parseNewsFile();
        EXPECT_EQ (feed.getNumNotices(), 0);
        EXPECT_FALSE (feed.hasNewNotice());
    }

    // A planted file far beyond any reply is not read at all.
    writeCache (newsDocument ("2.0.0") + juce::String::repeatedString (" ", 200 * 1024), 1.0);
    feed.parseNewsFile();
    EXPECT_EQ (feed.getNumNotices(), 0);

    // A folder where the cache should be is not a cache.
    cacheFile.deleteFile();
    ASSERT_TRUE (cacheFile.createDirectory());
    feed.parseNewsFile();
    EXPECT_EQ (feed.getNumNotices(), 0);
    cacheFile.deleteRecursively();
}

// The hostile corpus as the news cache: each gives no notice, or the notice of
// the version its element carries; children, text, comments and CDATA are no
// reason to refuse a reply.
TEST_F (NewsFeed, HostileCachesGiveNoNoticeOrTheNoticeTheyCarry)
{
    auto settings = serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/");
    settings.maxReplyBytes = 8 * 1024 * 1024;   // so that the reader's limits are what refuse
    PluginNotifications feed (productId, settings);
    ASSERT_TRUE (cacheFile.getParentDirectory().createDirectory());

    // Each corpus case wraps the news tag around a newer version with type update. c.read tells
    // whether the reader should accept it, and when it does, the notice must carry 9.0.
    for (const auto& c : hostile_xml::cases (NewsTexts::documentTag.toString().toStdString(), "version=\"9.0\" typ=\"update\""))
    {
        SCOPED_TRACE (c.what);
        // replaceWithData writes the bytes as they are, without the CRLF step that a download
        // applies.
        ASSERT_TRUE (cacheFile.replaceWithData (c.bytes.data(), c.bytes.size()));
        feed.parseNewsFile();
        ASSERT_EQ (feed.getNumNotices(), c.read ? 1 : 0);

        if (c.read)
        {
            EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.9.0");
        }
    }
}

TEST_F (NewsFeed, NoticesAreHandedOverWholeWhileAnotherThreadParses)
{
    PluginNotifications feed (productId, serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/"));
    writeCache (newsDocument ("1.2.0"), 1.0);

    std::atomic<bool> done { false };
    // The parser thread rebuilds the notices 300 times while this thread keeps reading them; every
    // notice this thread sees must have both its title and its type whole.
    std::thread parser ([&]
    {
        for (int i = 0; i < 300; ++i)
            feed.parseNewsFile();

        done = true;
    });

    int reads = 0, torn = 0;

    // The loop runs until the parser is done and at least once, so torn is counted over at least
    // one read.
    while (! done || reads == 0)
    {
        for (const auto& notice : feed.getNotices())
            if (notice.title != "New Version Available: v.1.2.0" || notice.type != "update")
                ++torn;

        ++reads;
    }

    parser.join();
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (feed.getNumNotices(), 1);
}

TEST (NewsServerSettings, TheMakersServerIsReachedOverHttpsWithBoundedWaits)
{
    // These checks bound the settings from makersServer without fixing exact values, and require
    // HTTPS and a base address ending in a slash.
    const auto server = PluginNotifications::Server::makersServer();

    EXPECT_TRUE (server.baseAddress.startsWith (NewsTexts::makerSiteAddress.toString()));
    EXPECT_TRUE (server.baseAddress.startsWith ("https://"));
    EXPECT_TRUE (server.baseAddress.endsWith ("/"));

    // JUCE's own default would wait on a silent server for ever.
    EXPECT_GT (server.connectTimeoutMs, 0);
    EXPECT_LE (server.connectTimeoutMs, 30000);
    EXPECT_GT (server.replyDeadlineMs, 0);
    EXPECT_LE (server.replyDeadlineMs, 60000);
    EXPECT_GT (server.maxReplyBytes, 0);
    EXPECT_LE (server.maxReplyBytes, 1024 * 1024);
    EXPECT_GT (server.startDelayMs, 0);
    EXPECT_LE (server.startDelayMs, 10000);
}

// A server that sends a byte now and then keeps the connection alive as long as
// it likes; the deadline holds for the whole reply all the same.
TEST_F (NewsFeed, ATricklingServerIsCutOffAtTheDeadline)
{
    // At two hours old, the cache is young enough that its 1.5.0 notice is shown and must survive
    // the cut-off download.
    writeCache (newsDocument ("1.5.0"), 2.0);
    const auto before = contentOf (cacheFile);

    // At 150 bytes a second this reply would take about 20 s.
    const auto slowReply = "<QUILLMOOR_NEWSFILE version=\"3.0.0\" typ=\"update\">"
                           + juce::String::repeatedString ("x", 2900) + "</QUILLMOOR_NEWSFILE>";
    // The connection never stalls for long, so only the 3000 ms deadline over the whole reply can
    // end it.
    NewsServer server (routes ({ { newsPath, trickle (slowReply, 150) } }));
    ASSERT_TRUE (server.isListening());

    auto settings = serverAt (server.baseAddress());
    settings.connectTimeoutMs = 2000;
    settings.replyDeadlineMs = 3000;

    {
        PluginNotifications feed (productId, settings);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        checkAndWait (feed);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        // An elapsed time between 2.5 and 4.5 s shows that the 3 s deadline stopped the pass, not
        // the 2 s connect timeout nor the end of the reply.
        EXPECT_GE (elapsed, 2500.0) << "the server was still sending";
        EXPECT_LT (elapsed, 4500.0);
        EXPECT_EQ (server.requests().size(), 1);
        EXPECT_EQ (contentOf (cacheFile), before);
        ASSERT_EQ (feed.getNumNotices(), 1);
        EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.1.5.0");
    }

    // Destroying a feed in the middle of such a reply cancels it at once.
    settings.replyDeadlineMs = 60000;
    auto feed = std::make_unique<PluginNotifications> (productId, settings);
    feed->checkForNotices();
    // Two requests, because the log still holds the first feed's; this waits for the second feed's
    // own.
    ASSERT_TRUE (server.waitForRequests (2));
    // Half a second in, the reply is under way, so the reset below interrupts a download in
    // progress.
    juce::Thread::sleep (500);
    ASSERT_TRUE (feed->isThreadRunning());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    feed.reset();
    // Under 2 s with a 60 s deadline left means the destructor cancelled the transfer.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 2000.0);
    EXPECT_EQ (contentOf (cacheFile), before);
}

TEST (NewsRedirects, AreFollowedOnlyOnTheWebAndNeverDownToPlainHttp)
{
    // Relative locations resolve against the directory of the old path, and a query alone is added
    // to the old path. Dot segments are kept as given, and a leading // keeps the old scheme.
    // Moving up from http to https is allowed in any letter case, but moving down from https to
    // http never is. Other schemes, blank locations, a missing host, user info and a space are
    // refused.
    struct Case
    {
        const char* from;
        const char* location;
        const char* expected; // nullptr: refused
    };

    const Case cases[] = {
        { "http://h:8080/news/a.qmn", "/moved/b.qmn", "http://h:8080/moved/b.qmn" },
        { "http://h:8080/news/a.qmn", "b.qmn", "http://h:8080/news/b.qmn" },
        { "http://h/news/a.qmn?x=1", "../c.qmn", "http://h/news/../c.qmn" },
        { "http://h/news/a.qmn", "?v=2", "http://h/news/a.qmn?v=2" },
        { "http://h", "b.qmn", "http://h/b.qmn" },
        { "https://h/news/a.qmn", "//other/a.qmn", "https://other/a.qmn" },
        { "http://h/a", "https://secure/a", "https://secure/a" },
        { "https://h/a", "https://other/b", "https://other/b" },
        { "https://h/a", "HTTPS://other/b", "HTTPS://other/b" },
        { "http://h/a", "http://other/b", "http://other/b" },
        { "https://h/a", "http://other/b", nullptr },
        { "https://h/a", "HTTP://other/b", nullptr },
        { "http://h/a", "file:///etc/passwd", nullptr },
        { "http://h/a", "ftp://h/a", nullptr },
        { "http://h/a", "javascript:alert(1)", nullptr },
        { "http://h/a", "", nullptr },
        { "http://h/a", "   ", nullptr },
        { "http://h/a", "http:///nohost", nullptr },
        { "http://h/a", "http://user@evil/a", nullptr },
        { "http://h/a", "/a b", nullptr },
    };

    for (const auto& c : cases)
    {
        const auto next = PluginNotifications::redirectAddress (c.from, c.location);

        if (c.expected == nullptr)
            EXPECT_FALSE (next.has_value()) << c.from << " -> " << c.location << " gave " << next.value_or (juce::String());
        else
            EXPECT_EQ (next.value_or ("(refused)"), juce::String (c.expected)) << c.from << " -> " << c.location;
    }
}

// A cache or a reply made of nested tags is not a news document; reading it
// must not recurse through the reading thread's stack.
TEST_F (NewsFeed, NestedTagsInTheCacheOrTheReplyGiveNoNotice)
{
    // Each repeat is 49 bytes and none is closed, so 1900 of them nest that deep and pass 90000
    // characters.
    const auto nestedTags = juce::String::repeatedString ("<QUILLMOOR_NEWSFILE version=\"2.0.0\" typ=\"update\">", 1900);
    ASSERT_GT (nestedTags.length(), 90000);

    auto settings = serverAt ("http://127.0.0.1:" + juce::String (refusedPort()) + "/news/");
    settings.maxReplyBytes = 64 * 1024;
    writeCache (nestedTags, 1.0);

    // The young cache is read at once, on the thread that checks: here one with
    // a stack of 1 MiB.
    struct Checker : juce::Thread
    {
        // The second argument of juce::Thread is the stack size in bytes.
        explicit Checker (PluginNotifications& f) : juce::Thread ("checker", 1024 * 1024), feed (f) {}
        void run() override { feed.checkForNotices(); }
        PluginNotifications& feed;
    };

    {
        PluginNotifications feed (productId, settings);
        Checker checker (feed);
        ASSERT_TRUE (checker.startThread());
        // Both the checker and the feed's own pass must end with no notice: the first from the
        // cache read, the second after the refused connection.
        ASSERT_TRUE (checker.waitForThreadToExit (60000));
        EXPECT_EQ (feed.getNumNotices(), 0);
        ASSERT_TRUE (feed.waitForThreadToExit (20000));
        EXPECT_EQ (feed.getNumNotices(), 0);
    }

    // The same from the server: refused, the earlier cache stays.
    writeCache (newsDocument ("1.5.0"), 1.0);
    const auto before = contentOf (cacheFile);
    // 3000 unclosed tags of 20 bytes each make 60000 bytes, under the 64 KiB limit, so the parser
    // and not the size limit must refuse the reply.
    const auto nestedReply = juce::String::repeatedString ("<QUILLMOOR_NEWSFILE>", 3000);
    NewsServer server (routes ({ { newsPath, answer (200, nestedReply) } }));
    ASSERT_TRUE (server.isListening());

    auto fromServer = serverAt (server.baseAddress());
    fromServer.maxReplyBytes = 64 * 1024;
    PluginNotifications feed (productId, fromServer);
    checkAndWait (feed);

    EXPECT_EQ (server.requests().size(), 1);
    EXPECT_EQ (contentOf (cacheFile), before);
    ASSERT_EQ (feed.getNumNotices(), 1);
    EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.1.5.0");
}

// A cache write cut short by a file-size limit never replaces the cache.
TEST_F (NewsFeed, AShortCacheWriteLeavesTheOldCache)
{
    writeCache (newsDocument ("1.5.0"), 1.0);
    const auto before = contentOf (cacheFile);
    // A cache under 100 bytes lies well below the 200-byte limit set next, while the reply of over
    // 400 bytes cannot be written under it.
    ASSERT_LT (before.getSize(), 100u);

    const auto reply = "<QUILLMOOR_NEWSFILE version=\"3.0.0\" typ=\"update\">"
                       + juce::String::repeatedString ("x", 400) + "</QUILLMOOR_NEWSFILE>";
    NewsServer server (routes ({ { newsPath, answer (200, reply) } }));
    ASSERT_TRUE (server.isListening());

    PluginNotifications feed (productId, serverAt (server.baseAddress()));

    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    // The limit applies to every file this process writes, so it stays in place only while the
    // check and its pass run.
    tiny.rlim_cur = 200;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    feed.checkForNotices();
    const auto ended = feed.waitForThreadToExit (20000);

    // The limit and handler are restored before any ASSERT, so a failed wait cannot leave them in
    // place for later tests.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    ASSERT_TRUE (ended);
    EXPECT_EQ (server.requests().size(), 1);
    EXPECT_EQ (contentOf (cacheFile), before);
    EXPECT_EQ (cacheFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    ASSERT_EQ (feed.getNumNotices(), 1);
    EXPECT_EQ (feed.getNotices()[0].title, "New Version Available: v.1.5.0");
}
