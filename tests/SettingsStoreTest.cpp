#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <limits>
#include <string>
#include <unistd.h>

#include "core/SettingsKeys.h"
#include "HostileXml.h"
#include "TestHelpers.h"
#include "core/SettingsStore.h"
#include "core/XmlReader.h"

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// Every test starts without the maker's folder, so each sees a first run.
class SettingsStoreTest : public testing::Test
{
protected:
    void SetUp() override { makerFolder().deleteRecursively(); }
    void TearDown() override { makerFolder().deleteRecursively(); }

    static juce::File makerFolder() { return home().getChildFile ("Documents/Quillmoor"); }

    static void writeText (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }
};

// Changes an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const char* old = std::getenv (name))
            previous = std::string (old), hadValue = true;

        if (value == nullptr)
            unsetenv (name);
        else
            setenv (name, value, 1);
    }

    ~ScopedEnv()
    {
        if (hadValue)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};

const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
} // namespace

TEST_F (SettingsStoreTest, FoldersLiveUnderTheUsersDocumentsAndAreCreatedWhenAsked)
{
    SettingsStore store;
    const auto root = makerFolder();

    struct Case { juce::File folder; juce::File expected; };
    const Case cases[] = {
        { store.getRootFolder(), root },
        { store.getSettingsFolder(), root.getChildFile ("Settings") },
        { store.getTempFolder(), root.getChildFile ("Temp") },
        { store.getNewsFolder(), root.getChildFile ("Temp/News") },
        { store.getPresetsFolder(), root.getChildFile ("Presets/Vexa") },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.folder, c.expected);
        EXPECT_TRUE (c.folder.isDirectory()) << c.folder.getFullPathName();
    }

    EXPECT_EQ (store.getGlobalSettingsFile(), root.getChildFile ("Settings/Quillmoor.qms"));
    EXPECT_EQ (store.getProductSettingsFile(), root.getChildFile ("Settings/Vexa.qms"));
    EXPECT_EQ (store.getNewsFile(), root.getChildFile ("Temp/News/Vexa.qmn"));

    for (const auto& file : { store.getGlobalSettingsFile(), store.getProductSettingsFile(), store.getNewsFile() })
        EXPECT_FALSE (file.exists()) << file.getFullPathName();
}

TEST_F (SettingsStoreTest, FollowsTheUsersDocumentsFolderSetting)
{
    const auto documents = home().getChildFile ("Papers");
    const auto userDirs = home().getChildFile (".config/user-dirs.dirs");
    ASSERT_TRUE (documents.createDirectory());
    writeText (userDirs, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");

    SettingsStore store;
    EXPECT_EQ (store.getRootFolder(), documents.getChildFile ("Quillmoor"));

    userDirs.deleteFile();
    documents.deleteRecursively();
}

TEST_F (SettingsStoreTest, NeverPutsTheMakersFolderAtTheTopOfTheFilesystem)
{
    for (const char* badHome : { "", "/" })
    {
        const ScopedEnv env ("HOME", badHome);
        const auto base = SettingsStore::getDocumentsBase();

        EXPECT_TRUE (base.getFullPathName().isNotEmpty()) << "HOME=" << badHome;
        EXPECT_FALSE (base.isRoot()) << "HOME=" << badHome;
        EXPECT_FALSE (base.getParentDirectory().isRoot()) << base.getFullPathName();
    }
}

TEST_F (SettingsStoreTest, FirstReadCreatesAnEmptyFileAndGivesTheDefaults)
{
    SettingsStore store;
    EXPECT_TRUE (store.getGlobalBool (SettingsKeys::notificationsTick, SettingsKeys::notificationsDefault));
    EXPECT_FALSE (store.getGlobalBool (SettingsKeys::accelerateGuiTick, SettingsKeys::accelerateGuiDefault));

    EXPECT_TRUE (makerFolder().getChildFile ("Settings").isDirectory());
    EXPECT_TRUE (store.getGlobalSettingsFile().existsAsFile());
    EXPECT_EQ (store.getGlobalSettingsFile().getSize(), 0);

    EXPECT_EQ (store.getProductDouble (SettingsKeys::uiScale.toString(), SettingsKeys::uiScaleDefault), 1.0);
    EXPECT_TRUE (store.getProductSettingsFile().existsAsFile());
}

TEST_F (SettingsStoreTest, SavedFilesHaveTheDeclarationCrlfAndSortedAttributes)
{
    SettingsStore store;
    writeText (store.getGlobalSettingsFile(),
               "<QUILLMOOR_GLOBAL_SETTINGS b=\"1\" A=\"2\" a=\"3\"><Child x=\"1\"/></QUILLMOOR_GLOBAL_SETTINGS>");

    store.loadGlobalSettings();
    ASSERT_TRUE (store.saveGlobalSettings());

    EXPECT_EQ (store.getGlobalSettingsFile().loadFileAsString(),
               declaration + "<QUILLMOOR_GLOBAL_SETTINGS A=\"2\" a=\"3\" b=\"1\"/>\r\n");
}

TEST_F (SettingsStoreTest, ProductFileWrapsLongAttributeRunsAtSixtyColumns)
{
    SettingsStore store;
    store.setProductDouble (SettingsKeys::uiScale.toString(), 1.5);
    store.setProductDouble (SettingsKeys::contrast, -0.25);
    store.setProductDouble (SettingsKeys::brightness, 0.125);
    store.setProductDouble ("ZzLast", 3.0);
    store.setProductDouble ("ZoneOfTheFutureKey", 2.0);
    ASSERT_TRUE (store.saveProductSettings());

    // Values set after the load still go out in sorted order; once the run of
    // attributes passes 60 columns the next one starts a new line, indented under
    // the first.
    EXPECT_EQ (store.getProductSettingsFile().loadFileAsString(),
               declaration
                   + "<Vexa_GLOBAL_SETTINGS Brightness=\"0.125\" Contrast=\"-0.25\" GuiScaling=\"1.5\" ZoneOfTheFutureKey=\"2.0\"\r\n"
                     "                      ZzLast=\"3.0\"/>\r\n");

    SettingsStore reader;
    EXPECT_EQ (reader.loadProductSettings()->getTagName(), "Vexa_GLOBAL_SETTINGS");
    EXPECT_EQ (reader.getProductDouble (SettingsKeys::brightness, 0.0), 0.125);
    EXPECT_EQ (reader.getProductDouble (SettingsKeys::contrast, 0.0), -0.25);
    EXPECT_EQ (reader.getProductDouble (SettingsKeys::uiScale.toString(), 1.0), 1.5);
}

TEST_F (SettingsStoreTest, ChildElementsAreLostAtTheNextSave)
{
    SettingsStore store;
    writeText (store.getProductSettingsFile(),
               "<Vexa_GLOBAL_SETTINGS Contrast=\"0.5\"><Window w=\"3\"/>text</Vexa_GLOBAL_SETTINGS>");

    EXPECT_EQ (store.getProductDouble (SettingsKeys::contrast, 0.0), 0.5);
    ASSERT_TRUE (store.saveProductSettings());

    const auto saved = juce::XmlDocument::parse (store.getProductSettingsFile());
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getNumChildElements(), 0);
    EXPECT_EQ (saved->getDoubleAttribute ("Contrast"), 0.5);
}

TEST_F (SettingsStoreTest, UnusableContentReadsAsDefaultsAndIsReplacedAtTheNextSave)
{
    const std::string contents[] = {
        "",
        "not xml at all",
        "<Vexa_GLOBAL_SETTINGS Brightness=",
        std::string ("\xff\xfe\x00\x01garbage<", 12),
        std::string (3000, '<'),
    };

    for (const auto& content : contents)
    {
        SettingsStore store;
        writeText (store.getProductSettingsFile(), content);

        EXPECT_EQ (store.getProductDouble (SettingsKeys::brightness, 0.0), 0.0) << content.size();
        EXPECT_EQ (store.getProductDouble (SettingsKeys::contrast, 0.0), 0.0) << content.size();

        ASSERT_TRUE (store.storeProductDouble (SettingsKeys::brightness, 0.25));
        SettingsStore reader;
        EXPECT_EQ (reader.getProductDouble (SettingsKeys::brightness, 0.0), 0.25) << content.size();
    }
}

TEST_F (SettingsStoreTest, ValuesThatAreNotFiniteTakeTheDefault)
{
    SettingsStore store;
    writeText (store.getProductSettingsFile(),
               "<Vexa_GLOBAL_SETTINGS A=\"nan\" B=\"inf\" C=\"-inf\" D=\"1e999\" E=\"-1e999\" F=\"0.5\"/>");

    for (const char* key : { "A", "B", "C", "D", "E" })
        EXPECT_EQ (store.getProductDouble (key, 0.75), 0.75) << key;

    EXPECT_EQ (store.getProductDouble ("F", 0.75), 0.5);
    EXPECT_EQ (store.getProductDouble ("Missing", 0.75), 0.75);
}

TEST_F (SettingsStoreTest, SaveReportsItsResult)
{
    SettingsStore store;
    store.setGlobalInt (SettingsKeys::swapMouseButtons.toString(), 1);
    EXPECT_TRUE (store.saveGlobalSettings());
    EXPECT_TRUE (store.saveProductSettings());

    // A folder with content in the file's place: it cannot be replaced.
    for (const auto& file : { store.getGlobalSettingsFile(), store.getProductSettingsFile() })
    {
        file.deleteFile();
        ASSERT_TRUE (file.getChildFile ("keep").create());
    }

    EXPECT_FALSE (store.saveGlobalSettings());
    EXPECT_FALSE (store.saveProductSettings());
    EXPECT_FALSE (store.storeGlobalInt (SettingsKeys::notifications.toString(), 0));
    EXPECT_TRUE (store.getGlobalSettingsFile().isDirectory());
}

TEST_F (SettingsStoreTest, WritersReloadSoOtherInstancesChangesSurvive)
{
    SettingsStore first, second;

    EXPECT_FALSE (first.getGlobalBool (SettingsKeys::swapMouseButtons.toString(), false));
    ASSERT_TRUE (second.storeGlobalInt (SettingsKeys::swapMouseButtons.toString(), 1));

    // A reader keeps what it loaded until its own next load.
    EXPECT_FALSE (first.getGlobalBool (SettingsKeys::swapMouseButtons.toString(), false));

    ASSERT_TRUE (first.storeGlobalInt (SettingsKeys::notifications.toString(), 0));
    EXPECT_TRUE (first.getGlobalBool (SettingsKeys::swapMouseButtons.toString(), false));

    SettingsStore third;
    EXPECT_TRUE (third.getGlobalBool (SettingsKeys::swapMouseButtons.toString(), false));
    EXPECT_FALSE (third.getGlobalBool (SettingsKeys::notificationsTick, true));
}

TEST_F (SettingsStoreTest, FolderLinksAreFollowedToTheirTarget)
{
    const auto elsewhere = home().getChildFile ("Elsewhere");

    struct Case { const char* name; juce::String linkText; bool targetExists; };
    const Case cases[] = {
        { "absolute link", elsewhere.getFullPathName(), true },
        { "relative link", "../../Elsewhere", true },
        { "link to a missing folder", elsewhere.getFullPathName(), false },
    };

    for (const auto& c : cases)
    {
        makerFolder().deleteRecursively();
        elsewhere.deleteRecursively();
        ASSERT_TRUE (makerFolder().createDirectory());

        if (c.targetExists)
        {
            ASSERT_TRUE (elsewhere.createDirectory());
        }

        const auto link = makerFolder().getChildFile ("Settings");
        ASSERT_EQ (symlink (c.linkText.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0) << c.name;

        SettingsStore store;
        EXPECT_EQ (store.getSettingsFolder(), elsewhere) << c.name;
        EXPECT_TRUE (elsewhere.isDirectory()) << c.name;
        EXPECT_EQ (store.getProductSettingsFile(), elsewhere.getChildFile ("Vexa.qms")) << c.name;

        ASSERT_TRUE (store.storeProductDouble (SettingsKeys::contrast, -0.5)) << c.name;
        ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::guiAcceleration.toString(), 1)) << c.name;
        EXPECT_TRUE (elsewhere.getChildFile ("Vexa.qms").existsAsFile()) << c.name;
        EXPECT_TRUE (elsewhere.getChildFile ("Quillmoor.qms").existsAsFile()) << c.name;

        SettingsStore reader;
        EXPECT_EQ (reader.getProductDouble (SettingsKeys::contrast, 0.0), -0.5) << c.name;
        EXPECT_TRUE (reader.getGlobalBool (SettingsKeys::accelerateGuiTick, false)) << c.name;
    }

    elsewhere.deleteRecursively();
}

TEST_F (SettingsStoreTest, ALoopOfLinksEndsWithoutHanging)
{
    ASSERT_TRUE (makerFolder().createDirectory());
    const auto a = makerFolder().getChildFile ("Settings");
    const auto b = makerFolder().getChildFile ("Other");
    ASSERT_EQ (symlink (b.getFullPathName().toRawUTF8(), a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (a.getFullPathName().toRawUTF8(), b.getFullPathName().toRawUTF8()), 0);

    SettingsStore store;
    store.getSettingsFolder();
    EXPECT_TRUE (store.getGlobalBool (SettingsKeys::notificationsTick, true));
    EXPECT_FALSE (store.saveGlobalSettings());
}

TEST_F (SettingsStoreTest, SortedCopyOrdersByCodePointAndDropsChildren)
{
    juce::XmlElement source ("T");
    for (const char* name : { "b", "_", "A", "a", "Z1", "Z0" })
        source.setAttribute (name, juce::String (name) + "v");
    source.createNewChildElement ("Kid");

    const auto copy = SettingsStore::copyXmlWithSortedAttributes (&source);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getTagName(), "T");
    EXPECT_EQ (copy->getNumChildElements(), 0);

    const juce::StringArray expected { "A", "Z0", "Z1", "_", "a", "b" };
    ASSERT_EQ (copy->getNumAttributes(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (copy->getAttributeName (i), expected[i]);
        EXPECT_EQ (copy->getAttributeValue (i), expected[i] + "v");
    }

    EXPECT_EQ (SettingsStore::copyXmlWithSortedAttributes (nullptr), nullptr);
}

// Settings files come from anywhere on the user's disk; a planted one must read
// like one that does not parse, on any thread and stack the reader has, and stay
// as it is until a setting is saved.
TEST_F (SettingsStoreTest, HostileFilesReadAsDefaultsAndAreLeftAlone)
{
    struct Case
    {
        const char* what;
        std::function<juce::String (const juce::String& rootTag)> text;
    };

    const Case cases[] = {
        { "300 KB of nested tags", [] (const juce::String&) { return juce::String::repeatedString ("<a>", 100000); } },
        { "nested settings elements", [] (const juce::String& tag) { return juce::String::repeatedString ("<" + tag + " Brightness=\"0.5\">", 8000); } },
        { "document type", [] (const juce::String& tag) { return "<!DOCTYPE v [<!ENTITY e \"0.5\">]><" + tag + " Brightness=\"&e;\"/>"; } },
        { "external document type", [] (const juce::String& tag) { return "<!DOCTYPE v SYSTEM \"/etc/passwd\"><" + tag + " Brightness=\"0.5\"/>"; } },
        { "far too large", [] (const juce::String& tag) { return "<" + tag + " Brightness=\"0.5\" Pad=\"" + juce::String::repeatedString ("x", 2 * 1024 * 1024) + "\"/>"; } },
        { "cut inside the element", [] (const juce::String& tag) { return "<" + tag + " Brightness=\"0.5\" Contrast=\"0.25\""; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SettingsStore store;
        ASSERT_TRUE (store.getGlobalSettingsFile().replaceWithText (c.text ("QUILLMOOR_GLOBAL_SETTINGS")));
        ASSERT_TRUE (store.getProductSettingsFile().replaceWithText (c.text ("Vexa_GLOBAL_SETTINGS")));

        const auto globalBefore = store.getGlobalSettingsFile().loadFileAsString();
        const auto productBefore = store.getProductSettingsFile().loadFileAsString();

        // A thread stack of 1 MiB, as many hosts give their workers.
        struct Reader : juce::Thread
        {
            Reader() : juce::Thread ("settings reader", 1024 * 1024) {}

            void run() override
            {
                SettingsStore reader;
                brightness = reader.getProductDouble (SettingsKeys::brightness, -1.0);
                contrast = reader.getProductDouble (SettingsKeys::contrast, -1.0);
                notifications = reader.getGlobalBool (SettingsKeys::notificationsTick, true);
            }

            double brightness = 0.0, contrast = 0.0;
            bool notifications = false;
        };

        Reader reader;
        ASSERT_TRUE (reader.startThread());
        ASSERT_TRUE (reader.waitForThreadToExit (60000));

        EXPECT_EQ (reader.brightness, -1.0);
        EXPECT_EQ (reader.contrast, -1.0);
        EXPECT_TRUE (reader.notifications);

        EXPECT_EQ (store.getGlobalSettingsFile().loadFileAsString(), globalBefore);
        EXPECT_EQ (store.getProductSettingsFile().loadFileAsString(), productBefore);

        // Saving a setting replaces it with a plain settings file.
        ASSERT_TRUE (store.storeProductDouble (SettingsKeys::brightness, 0.25));
        EXPECT_EQ (SettingsStore().getProductDouble (SettingsKeys::brightness, 0.0), 0.25);
    }
}

// The hostile corpus as either settings file: each reads as defaults, or its
// root attribute is read; children, text, comments and CDATA are never a reason
// to refuse a file.
TEST_F (SettingsStoreTest, HostileTextsReadAsDefaultsOrTheirRootAttributes)
{
    for (const auto& c : hostile_xml::cases ("Vexa_GLOBAL_SETTINGS", "Brightness=\"0.25\""))
    {
        SCOPED_TRACE (c.what);
        SettingsStore store;
        writeText (store.getProductSettingsFile(), c.bytes);
        EXPECT_EQ (SettingsStore().getProductDouble (SettingsKeys::brightness, -1.0), c.read ? 0.25 : -1.0);
    }

    for (const auto& c : hostile_xml::cases ("QUILLMOOR_GLOBAL_SETTINGS", "QM-pn1=\"0\""))
    {
        SCOPED_TRACE (c.what);
        SettingsStore store;
        writeText (store.getGlobalSettingsFile(), c.bytes);
        EXPECT_EQ (SettingsStore().getGlobalBool (SettingsKeys::notificationsTick, true), ! c.read);
    }
}

// The global file is shared by every product of the maker: one that holds
// other products' keys and children of their own is read whole, and a save
// keeps every key it read, in order, while the children go.
TEST_F (SettingsStoreTest, AGlobalFileWithChildrenAndThousandsOfForeignKeysKeepsEveryKeyThroughASave)
{
    juce::XmlElement original ("QUILLMOOR_GLOBAL_SETTINGS");
    juce::StringArray names;

    for (int i = 0; i < 2000; ++i)
    {
        const auto name = "Other" + juce::String (i % 37) + "-Key" + juce::String (1999 - i);
        names.add (name);
        original.setAttribute (name, "value " + juce::String (i) + " & <" + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")) + ">");
    }

    for (int i = 0; i < 70; ++i)
        original.createNewChildElement ("Product" + juce::String (i))->setAttribute ("x", i);

    SettingsStore store;
    ASSERT_TRUE (store.getGlobalSettingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (original.writeTo (store.getGlobalSettingsFile()));

    ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::notifications.toString(), 0));

    const auto saved = testing_helpers::elementOf (vorel::XmlReader::readFile (store.getGlobalSettingsFile()));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getNumChildElements(), 0);
    ASSERT_EQ (saved->getNumAttributes(), 2001);

    for (const auto& name : names)
        EXPECT_EQ (saved->getStringAttribute (name), original.getStringAttribute (name)) << name;

    EXPECT_EQ (saved->getIntAttribute (SettingsKeys::notifications.toString(), -1), 0);

    names.add (SettingsKeys::notifications.toString());
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    for (int i = 0; i < names.size(); ++i)
        ASSERT_EQ (saved->getAttributeName (i), names[i]) << i;
}

// A file-size limit cuts a small write short without the stream noticing: the
// save must say so and leave the previous file whole.
TEST_F (SettingsStoreTest, AShortWriteReportsFailureAndKeepsTheOldFile)
{
    SettingsStore store;
    ASSERT_TRUE (store.storeProductDouble (SettingsKeys::uiScale.toString(), 1.5));
    ASSERT_TRUE (store.storeProductDouble (SettingsKeys::brightness, 0.125));
    ASSERT_TRUE (store.storeProductDouble (SettingsKeys::contrast, -0.25));
    ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::swapMouseButtons.toString(), 1));
    ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::guiAcceleration.toString(), 1));

    const auto productBefore = store.getProductSettingsFile().loadFileAsString();
    const auto globalBefore = store.getGlobalSettingsFile().loadFileAsString();
    ASSERT_GT (productBefore.length(), 100);

    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    const auto productSaved = store.storeProductDouble (SettingsKeys::brightness, 0.375);
    const auto globalSaved = store.storeGlobalInt (SettingsKeys::notifications.toString(), 1);

    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (productSaved);
    EXPECT_FALSE (globalSaved);
    EXPECT_EQ (store.getProductSettingsFile().loadFileAsString(), productBefore);
    EXPECT_EQ (store.getGlobalSettingsFile().loadFileAsString(), globalBefore);
    EXPECT_EQ (store.getSettingsFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << "no temporary file left";

    SettingsStore reader;
    EXPECT_EQ (reader.getProductDouble (SettingsKeys::brightness, 0.0), 0.125);
    EXPECT_EQ (reader.getProductDouble (SettingsKeys::uiScale.toString(), 1.0), 1.5);
}
