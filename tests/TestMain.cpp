#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "TestHelpers.h"
#include "X11TestDisplay.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"

namespace
{
// A JUCE assertion is a failed check in our code or a misuse of JUCE: it must
// fail the test it happens in, not just print a line.
class AssertionLogger : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
    }
};

// Each test starts with a fresh temporary HOME so no test reads or writes the
// user's own settings, presets or news cache.
class TemporaryHome : public testing::Environment
{
public:
    void SetUp() override
    {
        home = juce::File::createTempFile ("vexa-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
        unsetenv ("XDG_CONFIG_HOME");

        // JUCE asks gsettings for the desktop's scale and theme in a child process
        // that it waits for only 200 ms; under load the child outlives the test,
        // and its settings backend then recreates HOME/.cache/dconf after HOME has
        // been deleted. The memory backend reads the same defaults and writes nothing.
        setenv ("GSETTINGS_BACKEND", "memory", 1);

        // Nothing a test runs reaches past this machine, also when a settings file
        // the test made unreadable leaves news on: web requests go to a proxy on
        // a port where nothing listens, and only the tests' own servers on
        // 127.0.0.1 are reached directly.
        for (const char* proxy : { "http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
            setenv (proxy, "http://127.0.0.1:9", 1);

        setenv ("no_proxy", "127.0.0.1", 1);
        setenv ("NO_PROXY", "127.0.0.1", 1);
    }

    void TearDown() override { home.deleteRecursively(); }

private:
    juce::File home;
};

// No test reaches the maker's news server: every test starts with notifications
// switched off in the shared settings file, so every processor it builds finds
// them off, whatever an earlier test in the same process switched or deleted
// (the news feed's own tests switch them on and point the feed at a server of
// their own on 127.0.0.1; a missing file reads as on).
class NotificationsOffAtEachStart : public testing::EmptyTestEventListener
{
public:
    void OnTestStart (const testing::TestInfo&) override
    {
        SettingsStore().storeGlobalInt (SettingsKeys::notifications.toString(), 0);
    }
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // JUCE looks the window manager's atoms up once, when it first opens the
    // display, and a bare virtual display has none until someone makes them:
    // they are made here, before any test (when the whole suite runs in one
    // process) lets JUCE open the display without them.
    x11_testing::isAvailable();
    testing::AddGlobalTestEnvironment (new TemporaryHome());
    testing::UnitTest::GetInstance()->listeners().Append (new NotificationsOffAtEachStart());

    AssertionLogger logger;
    juce::Logger::setCurrentLogger (&logger);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    juce::Logger::setCurrentLogger (nullptr);
    return result;
}
