#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/SettingsKeys.h"
#include "HostileXml.h"
#include "SystemCallSpy.h"
#include "TestHelpers.h"
#include "core/RegularFile.h"
#include "core/SettingsStore.h"
#include "core/XmlReader.h"

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// The folder of its own that a user without a home gets in the temporary folder.
juce::String privateDocuments()
{
    return "Documents-" + juce::String (static_cast<int> (geteuid()));
}

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

juce::File makerFolder()
{
    return home().getChildFile ("Documents/Quillmoor");
}

// Every test starts without the maker's folder, so each sees a first run.
class SettingsStoreTest : public testing::Test
{
protected:
    void SetUp() override { makerFolder().deleteRecursively(); }
    void TearDown() override { makerFolder().deleteRecursively(); }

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

using Attribute = std::pair<std::string, std::string>;

// A settings text as another product of the maker may write one: the
// declaration, then the element on one line. Values stand as they are given,
// references and all; one that holds a double quote is delimited by single ones.
std::string settingsText (const std::string& tag, const std::vector<Attribute>& attributes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + tag;

    for (const auto& [name, value] : attributes)
    {
        const char quote = value.find ('"') == std::string::npos ? '"' : '\'';
        text += " " + name + "=" + quote + value + quote;
    }

    return text + "/>\r\n";
}

using Values = std::map<juce::String, juce::String>;

Values valuesOf (const vorel::XmlDocument& document)
{
    Values values;

    for (const auto& attribute : document.attributes)
        values[attribute.name] = attribute.value;

    return values;
}

// The first key whose value differs between what a file should hold and what
// it holds; empty when they agree. Values run to a megabyte, too long to print.
juce::String firstDifference (const Values& expected, const Values& actual)
{
    for (const auto& [name, value] : expected)
    {
        const auto found = actual.find (name);

        if (found == actual.end())
            return name + " is missing";

        if (found->second != value)
            return name + " has another value";
    }

    for (const auto& entry : actual)
        if (expected.count (entry.first) == 0)
            return entry.first + " was added";

    return {};
}

// One settings file, with the key the program stores in it, that key's value
// as the file holds it first, and the two values stored in turn.
struct SettingsFile
{
    const char* what;
    std::string tag, key, value;
    juce::String stored[2];
    std::function<juce::File (const SettingsStore&)> path;
    std::function<bool (SettingsStore&, int)> store;
};

std::vector<SettingsFile> bothSettingsFiles()
{
    return {
        { "global file", "QUILLMOOR_GLOBAL_SETTINGS", "QM-pn1", "1", { "0", "1" },
          [] (const SettingsStore& s) { return s.getGlobalSettingsFile(); },
          [] (SettingsStore& s, int which) { return s.storeGlobalInt (SettingsKeys::notifications.toString(), which); } },
        { "product file", "Vexa_GLOBAL_SETTINGS", "Brightness", "0.125", { "0.375", "0.125" },
          [] (const SettingsStore& s) { return s.getProductSettingsFile(); },
          [] (SettingsStore& s, int which) { return s.storeProductDouble (SettingsKeys::brightness, which == 0 ? 0.375 : 0.125); } },
    };
}

// Each settings file in turn holding the text of each content (made for that
// file), in a maker's folder of its own; check gets the file, the content, the
// file's path and the text.
template <typename Contents, typename Check>
void forEachFileHolding (const Contents& contents, Check&& check)
{
    for (const auto& file : bothSettingsFiles())
    {
        for (const auto& content : contents)
        {
            SCOPED_TRACE (std::string (file.what) + ", " + content.what);
            makerFolder().deleteRecursively();

            const auto path = file.path (SettingsStore());
            const auto original = content.text (file);
            ASSERT_TRUE (path.getParentDirectory().createDirectory());
            ASSERT_TRUE (path.replaceWithData (original.data(), original.size()));

            check (file, content, path, original);
        }
    }
}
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

TEST_F (SettingsStoreTest, ProductFileIsWrittenOnOneLineInSortedOrder)
{
    SettingsStore store;
    store.setProductDouble (SettingsKeys::uiScale.toString(), 1.5);
    store.setProductDouble (SettingsKeys::contrast, -0.25);
    store.setProductDouble (SettingsKeys::brightness, 0.125);
    store.setProductDouble ("ZzLast", 3.0);
    store.setProductDouble ("ZoneOfTheFutureKey", 2.0);
    ASSERT_TRUE (store.saveProductSettings());

    // Values set after the load still go out in sorted order, all on the
    // element's line however long it gets.
    EXPECT_EQ (store.getProductSettingsFile().loadFileAsString(),
               declaration
                   + "<Vexa_GLOBAL_SETTINGS Brightness=\"0.125\" Contrast=\"-0.25\" GuiScaling=\"1.5\" ZoneOfTheFutureKey=\"2.0\""
                     " ZzLast=\"3.0\"/>\r\n");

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

// The system reads a link's text as a path beside the link: "~Settings" there is
// the entry of that name, never the home folder of a user called "Settings",
// nor a folder of that name wherever the host happens to run.
TEST_F (SettingsStoreTest, AFolderLinkWhoseTextStartsWithATildeLeadsBesideTheLink)
{
    const auto target = makerFolder().getChildFile ("./~Settings");
    ASSERT_TRUE (target.createDirectory());
    ASSERT_EQ (symlink ("~Settings", (makerFolder().getFullPathName() + "/Settings").toRawUTF8()), 0);

    // Run from a folder of the test's own, so nothing lands beside the test runner.
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    const auto runFolder = home().getChildFile ("run");
    ASSERT_TRUE (runFolder.createDirectory());
    ASSERT_TRUE (runFolder.setAsCurrentWorkingDirectory());

    SettingsStore store;
    EXPECT_EQ (store.getSettingsFolder(), target);
    EXPECT_TRUE (store.storeProductDouble (SettingsKeys::contrast, -0.5));
    EXPECT_TRUE (target.getChildFile ("Vexa.qms").existsAsFile());
    EXPECT_EQ (SettingsStore().getProductDouble (SettingsKeys::contrast, 0.0), -0.5);
    EXPECT_EQ (runFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    previousFolder.setAsCurrentWorkingDirectory();
    runFolder.deleteRecursively();
}

// A dotfile manager keeps the settings elsewhere and links them in: every save
// writes the file the link names and leaves the link, so the two never part.
TEST_F (SettingsStoreTest, ASettingsFileThatIsALinkStaysALinkAndItsTargetGetsTheSave)
{
    const auto dotfiles = home().getChildFile ("dotfiles");

    for (const auto& file : bothSettingsFiles())
    {
        for (const bool relative : { false, true })
        {
            SCOPED_TRACE (std::string (file.what) + (relative ? ", relative link" : ", absolute link"));
            makerFolder().deleteRecursively();
            dotfiles.deleteRecursively();

            const auto path = file.path (SettingsStore());
            const auto target = dotfiles.getChildFile (path.getFileName());
            const auto original = settingsText (file.tag, { { "Other", "kept" }, { file.key, file.value } });
            writeText (target, original);

            const auto linkText = relative ? "../../../dotfiles/" + path.getFileName() : target.getFullPathName();
            ASSERT_EQ (symlink (linkText.toRawUTF8(), path.getFullPathName().toRawUTF8()), 0);

            for (int which : { 0, 1 })
            {
                SettingsStore store;
                ASSERT_TRUE (file.store (store, which));
                EXPECT_TRUE (path.isSymbolicLink());

                const auto saved = vorel::XmlReader::readFile (target);
                ASSERT_TRUE (saved.has_value());
                const auto values = valuesOf (*saved);
                EXPECT_EQ (values.at (file.key), file.stored[which]);
                EXPECT_EQ (values.at ("Other"), "kept");
            }

            EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
            EXPECT_EQ (path.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0)
                << "nothing written beside the link";
        }
    }

    dotfiles.deleteRecursively();
}

// A pipe or a folder where a settings file belongs reads like a file that does
// not parse (every key its default) without waiting for anyone to write the
// pipe, a save fails as a failed write does, and both stay as they are.
TEST_F (SettingsStoreTest, ASettingsPathThatIsNoFileReadsAsDefaultsAndIsLeftAlone)
{
    for (const auto& file : bothSettingsFiles())
    {
        for (const bool pipe : { true, false })
        {
            SCOPED_TRACE (std::string (file.what) + (pipe ? ", pipe" : ", folder"));
            makerFolder().deleteRecursively();

            const auto path = file.path (SettingsStore());
            ASSERT_TRUE (pipe ? testing_helpers::makePipe (path) : path.createDirectory());
            const testing_helpers::PipeWatch watch ({ path }, 5000);

            SettingsStore store;
            EXPECT_EQ (store.getProductDouble (SettingsKeys::brightness, -1.0), -1.0);
            EXPECT_TRUE (store.getGlobalBool (SettingsKeys::notificationsTick, true));
            EXPECT_FALSE (file.store (store, 0));
            EXPECT_FALSE (watch.wasNeeded()) << "the store waited on the pipe";

            EXPECT_TRUE (pipe ? testing_helpers::isPipe (path) : path.isDirectory());
            EXPECT_EQ (path.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0)
                << "no temporary file left";
        }
    }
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

// Other products share the global file and write it as they please. A file the
// reader takes comes back from every save whole, however long its tag and
// whatever its values hold, and no larger than it was: written JUCE's way, the
// first of these grew past the reader's limit, the next load read every key as
// its default, and the save after that kept only the key it set.
TEST_F (SettingsStoreTest, FilesTheReaderTakesKeepEveryKeyAndTheirSizeThroughSaves)
{
    struct Content
    {
        const char* what;
        size_t atLeast;   // bytes
        std::function<std::string (const SettingsFile& file)> text;
    };

    const Content contents[] = {
        { "a root tag of 9,000 characters and 130 keys", 15000, [] (const SettingsFile& file)
          {
              const auto& tag = file.tag;
              std::vector<Attribute> attributes { { file.key, file.value } };

              for (int i = 0; i < 129; ++i)
                  attributes.push_back ({ "Product" + std::to_string (i % 7) + "-Key" + std::to_string (i),
                                          std::string (45, static_cast<char> ('a' + i % 26)) });

              return settingsText (tag + "_" + std::string (9000 - tag.size() - 1, 'X'), attributes);
          } },
        { "200,000 double quotes inside single quotes", 200000, [] (const SettingsFile& file)
          {
              return settingsText (file.tag, { { "Other-Quotes", std::string (200000, '"') }, { file.key, file.value } });
          } },
        { "140,000 CJK characters", 420000, [] (const SettingsFile& file)
          {
              return settingsText (file.tag, { { file.key, file.value }, { "Other-Text", hostile_xml::repeated ("\xe4\xb8\xad", 140000) } });
          } },
        { "as many keys as the reader takes, near its size limit", 1040000, [] (const SettingsFile& file)
          {
              std::vector<Attribute> attributes { { file.key, file.value } };

              for (int i = 1; i < vorel::XmlReader::maxAttributesPerElement; ++i)
                  attributes.push_back ({ "Other" + std::to_string (10000 + i), std::string (240, 'v') });

              return settingsText (file.tag, attributes);
          } },
    };

    forEachFileHolding (contents, [] (const SettingsFile& file, const Content& content, const juce::File& path, const std::string& original)
    {
        const auto read = vorel::XmlReader::read (original.data(), original.size());
        ASSERT_TRUE (read.has_value());
        ASSERT_GT (original.size(), content.atLeast);

        auto expected = valuesOf (*read);

        // Each save by an instance of its own, which loads what the last one wrote.
        for (int which = 0; which < 2; ++which)
        {
            SettingsStore store;
            EXPECT_TRUE (file.store (store, which)) << which;
            expected[file.key] = file.stored[which];

            juce::String why;
            const auto saved = vorel::XmlReader::readFile (path, &why);

            if (! saved.has_value())
            {
                ADD_FAILURE() << "save " << which << " wrote a file the reader refuses: " << why;
                break;
            }

            EXPECT_EQ (saved->tag, read->tag);
            EXPECT_EQ (firstDifference (expected, valuesOf (*saved)), juce::String()) << which;
            EXPECT_LE (path.getSize(), static_cast<juce::int64> (original.size())) << which;
        }
    });
}

// A value the program sets may hold what XML cannot carry; the file is saved
// all the same, with U+FFFD in its place, and blanks come back as they were.
TEST_F (SettingsStoreTest, AValueXmlCannotCarryIsSavedWithAReplacementCharacter)
{
    const juce::juce_wchar withSurrogate[] = { 'a', 0xd800, 'b', 0 };
    const auto replaced = juce::String (juce::CharPointer_UTF8 ("a\xef\xbf\xbd" "b"));

    struct Case
    {
        const char* what;
        juce::String value, expected;
    };

    const Case cases[] = {
        { "a control character", "a\x01" "b", replaced },
        { "an unpaired surrogate", juce::String (juce::CharPointer_UTF32 (withSurrogate)), replaced },
        { "tabs and line ends", "a\tb\r\nc\rd\ne", "a\tb\r\nc\rd\ne" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SettingsStore store;
        store.loadProductSettings()->setAttribute ("Label", c.value);
        store.setProductDouble (SettingsKeys::contrast, 0.25);
        ASSERT_TRUE (store.saveProductSettings());

        EXPECT_EQ (SettingsStore().getProductDouble (SettingsKeys::contrast, 0.0), 0.25);

        const auto saved = vorel::XmlReader::readFile (store.getProductSettingsFile());
        const auto* label = saved.has_value() ? saved->find ("Label") : nullptr;
        EXPECT_TRUE (label != nullptr && *label == c.expected);
    }
}

// A file at the reader's limits that a key is added to would come out as a text
// the reader refuses: the save fails as a failed write does, and the file
// stays as it was, every key in it.
TEST_F (SettingsStoreTest, ASaveTheReaderWouldRefuseFailsAndLeavesTheFileAsItWas)
{
    struct Content
    {
        const char* what;
        std::function<std::string (const SettingsFile& file)> text;
    };

    const Content contents[] = {
        { "a file of the largest size the reader takes", [] (const SettingsFile& file)
          {
              const auto room = vorel::XmlReader::maxInputBytes - settingsText (file.tag, { { "Pad", "" } }).size();
              return settingsText (file.tag, { { "Pad", std::string (room, 'x') } });
          } },
        { "a file of as many keys as the reader takes", [] (const SettingsFile& file)
          {
              std::vector<Attribute> attributes;

              for (int i = 0; i < vorel::XmlReader::maxAttributesPerElement; ++i)
                  attributes.push_back ({ "Other" + std::to_string (i), "1" });

              return settingsText (file.tag, attributes);
          } },
    };

    forEachFileHolding (contents, [] (const SettingsFile& file, const Content&, const juce::File& path, const std::string& original)
    {
        ASSERT_TRUE (vorel::XmlReader::accepts (original.data(), original.size()));

        SettingsStore store;
        EXPECT_FALSE (file.store (store, 0));

        juce::MemoryBlock after;
        ASSERT_TRUE (path.loadFileAsData (after));
        EXPECT_TRUE (after.matches (original.data(), original.size()));
        EXPECT_EQ (store.getSettingsFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
    });
}

// Every juce::Identifier enters JUCE's process-wide pool of names, a sorted
// array that shifts on every new name and is swept of unused ones at most every
// 30 s: a file of thousands of names, each made an identifier, would slow every
// later read in the process. The global file's other keys stay out of it, and
// come through a save value for value, escapes and all.
TEST_F (SettingsStoreTest, AFilesOtherKeysStayOutOfJucesPoolOfNamesAndComeThroughASave)
{
    const juce::Identifier probe ("SettingsStoreTest-PoolProbe");
    ASSERT_TRUE (testing_helpers::isPooled ("SettingsStoreTest-PoolProbe"));

    std::vector<Attribute> attributes { { "QM-pn1", "1" }, { "QM-SwapBtn", "1" }, { "SettingsStoreTest-Flag", "yes" } };

    for (int i = 0; i < 3000; ++i)
        attributes.push_back ({ "SettingsStoreTest-Other" + std::to_string (i),
                                "v" + std::to_string (i) + " &amp; &lt;&gt; &#9;&#10;&#13; \xe4\xb8\xad&#x1F3B5;"
                                    + (i % 2 == 0 ? "\"&apos;" : "&quot;'") });

    SettingsStore store;
    const auto original = settingsText ("QUILLMOOR_GLOBAL_SETTINGS", attributes);
    writeText (store.getGlobalSettingsFile(), original);

    const auto read = vorel::XmlReader::read (original.data(), original.size());
    ASSERT_TRUE (read.has_value());
    auto expected = valuesOf (*read);

    const auto numPooled = [&attributes]
    {
        return std::count_if (attributes.begin() + 2, attributes.end(), [] (const Attribute& a) { return testing_helpers::isPooled (a.first); });
    };

    ASSERT_EQ (numPooled(), 0);

    EXPECT_TRUE (store.getGlobalBool (SettingsKeys::swapMouseButtons.toString(), false));
    EXPECT_TRUE (store.getGlobalBool ("SettingsStoreTest-Flag", false));
    ASSERT_TRUE (store.storeGlobalInt (SettingsKeys::notifications.toString(), 0));
    EXPECT_EQ (numPooled(), 0);

    const auto saved = vorel::XmlReader::readFile (store.getGlobalSettingsFile());
    ASSERT_TRUE (saved.has_value());
    expected["QM-pn1"] = "0";
    EXPECT_EQ (firstDifference (expected, valuesOf (*saved)), juce::String());
}

// A Documents folder that is a link, holding a maker's folder linked the way
// GNU Stow links one ("../dotfiles/Quillmoor"): the system climbs from where
// the first link leads, and the settings the user keeps there are the ones read
// and saved. Nothing is made where a text-only reading of ".." would lead.
TEST_F (SettingsStoreTest, LinkedFoldersWithDotDotInTheirTextLeadWhereTheSystemLeads)
{
    const auto disk = juce::File::createTempFile ("vexa-disk");
    const auto stowed = disk.getChildFile ("dotfiles/Quillmoor");
    const auto documents = home().getChildFile ("Documents");
    ASSERT_TRUE (disk.getChildFile ("Documents").createDirectory());
    ASSERT_TRUE (stowed.getChildFile ("Settings").createDirectory());
    ASSERT_TRUE (documents.deleteRecursively());
    ASSERT_EQ (symlink (disk.getChildFile ("Documents").getFullPathName().toRawUTF8(), documents.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("../dotfiles/Quillmoor", disk.getChildFile ("Documents/Quillmoor").getFullPathName().toRawUTF8()), 0);
    writeText (stowed.getChildFile ("Settings/Quillmoor.qms"), "<QUILLMOOR_GLOBAL_SETTINGS QM-pn1=\"0\"/>");

    SettingsStore store;
    EXPECT_EQ (store.getRootFolder(), stowed);
    EXPECT_EQ (store.getNewsFolder(), stowed.getChildFile ("Temp/News"));
    EXPECT_EQ (store.getPresetsFolder(), stowed.getChildFile ("Presets/Vexa"));
    EXPECT_FALSE (store.getGlobalBool (SettingsKeys::notificationsTick, true)) << "the user's own settings are read";
    EXPECT_TRUE (store.storeProductDouble (SettingsKeys::contrast, 0.25));
    EXPECT_TRUE (stowed.getChildFile ("Settings/Vexa.qms").existsAsFile());

    EXPECT_FALSE (home().getChildFile ("dotfiles").exists()) << "a stray folder beside the Documents link";
    EXPECT_TRUE (documents.isSymbolicLink());

    documents.deleteFile();
    disk.deleteRecursively();
}

// A folder link whose target is not UTF-8 cannot be named by a juce::String:
// nothing is made, read or saved at a twin with U+FFFD, and the keys read as
// their defaults.
TEST_F (SettingsStoreTest, AFolderLinkToAPathThatIsNotUtf8IsNotUsed)
{
    const auto outside = juce::File::createTempFile ("vexa-outside");
    ASSERT_TRUE (outside.createDirectory());
    const std::string target = outside.getFullPathName().toStdString() + "/Q\xff";
    ASSERT_EQ (mkdir (target.c_str(), 0700), 0);
    ASSERT_TRUE (makerFolder().getParentDirectory().createDirectory());
    ASSERT_EQ (symlink (target.c_str(), makerFolder().getFullPathName().toRawUTF8()), 0);

    SettingsStore store;
    EXPECT_EQ (store.getRootFolder(), juce::File());
    EXPECT_EQ (store.getSettingsFolder(), juce::File());
    EXPECT_EQ (store.getGlobalSettingsFile(), juce::File());
    EXPECT_TRUE (store.getGlobalBool (SettingsKeys::notificationsTick, true));
    EXPECT_FALSE (store.storeProductDouble (SettingsKeys::contrast, 0.25));

    // Only the folder with the real name is there, and it is as empty as it was.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    EXPECT_EQ (juce::File (juce::String::fromUTF8 (target.c_str())).getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);

    makerFolder().deleteFile();
    outside.deleteRecursively();
}

// xdg-user-dirs' file is read as any other by path: a pipe there is not waited
// on, an endless device is not read, and a value that is neither from $HOME nor
// from the root (which the format does not allow) is passed over.
TEST_F (SettingsStoreTest, TheUserDirsFileIsReadOnlyWhenItIsASmallFileWithAPathTheFormatAllows)
{
    const auto userDirs = home().getChildFile (".config/user-dirs.dirs");
    const auto elsewhere = juce::File::createTempFile ("vexa-cwd");
    ASSERT_TRUE (elsewhere.getChildFile ("Docs").createDirectory());
    ASSERT_TRUE (home().getChildFile ("Papers").createDirectory());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (elsewhere.setAsCurrentWorkingDirectory());

    struct Case { const char* what; std::function<bool()> make; };
    const Case cases[] = {
        { "a pipe", [&] { return testing_helpers::makePipe (userDirs); } },
        { "a link to an endless device", [&] { return symlink ("/dev/zero", userDirs.getFullPathName().toRawUTF8()) == 0; } },
        { "a relative value", [&] { return userDirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"Docs\"\n"); } },
        { "a value from another user's home", [&] { return userDirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"~root\"\n"); } },
        { "a file larger than any such file",
          [&] { return userDirs.replaceWithText (juce::String::repeatedString ("# padding\n", 4000) + "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());
        ASSERT_TRUE (c.make());
        const testing_helpers::PipeWatch watch ({ userDirs }, 3000);

        EXPECT_EQ (SettingsStore::getDocumentsBase(), home().getChildFile ("Documents"));
        EXPECT_FALSE (watch.wasNeeded()) << "the lookup waited on the pipe";
        userDirs.deleteFile();
    }

    EXPECT_TRUE (previous.setAsCurrentWorkingDirectory());
    EXPECT_EQ (elsewhere.getChildFile ("Docs").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    elsewhere.deleteRecursively();
    home().getChildFile ("Papers").deleteRecursively();
}

// A HOME that does not start at the root is no home: the maker's folder goes to
// the temporary folder, never to where the host runs or another user's home.
TEST_F (SettingsStoreTest, AHomeThatDoesNotStartAtTheRootIsNoHome)
{
    const auto temp = juce::File::createTempFile ("vexa-temp");
    ASSERT_TRUE (temp.createDirectory());
    const ScopedEnv tempDir ("TMPDIR", temp.getFullPathName().toRawUTF8());

    for (const char* badHome : { "", "relative/home", "~root", "./x", "/home/\xff" "user" })
    {
        const ScopedEnv env ("HOME", badHome);
        EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory), juce::File()) << "HOME=" << badHome;
        EXPECT_EQ (SettingsStore::getDocumentsBase(), temp.getChildFile (privateDocuments())) << "HOME=" << badHome;
    }

    temp.deleteRecursively();
}

// HOME="~", as a service file's "Environment=HOME=~" leaves it, sent JUCE's
// home lookup round and round until the stack ran out. Run in a child process,
// where a crash is an exit status rather than the end of the test run.
TEST_F (SettingsStoreTest, AHomeOfATildeIsNoHomeAndNoCrash)
{
    const auto temp = juce::File::createTempFile ("vexa-temp");
    ASSERT_TRUE (temp.createDirectory());
    const auto expected = temp.getChildFile (privateDocuments() + "/Quillmoor/Settings").getFullPathName().toStdString();
    const auto tempPath = temp.getFullPathName().toStdString();

    const auto child = fork();
    ASSERT_GE (child, 0);

    if (child == 0)
    {
        setenv ("HOME", "~", 1);
        setenv ("TMPDIR", tempPath.c_str(), 1);
        SettingsStore store;
        _exit (store.getSettingsFolder().getFullPathName().toStdString() == expected ? 0 : 3);
    }

    int status = 0;
    bool ended = false;

    for (int waited = 0; waited < 20000 && ! ended; waited += 10)
        if (! (ended = waitpid (child, &status, WNOHANG) == child))
            usleep (10000);

    if (! ended)
    {
        kill (child, SIGKILL);
        waitpid (child, &status, 0);
    }

    EXPECT_TRUE (ended && WIFEXITED (status)) << "the child ended on signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    EXPECT_EQ (WIFEXITED (status) ? WEXITSTATUS (status) : -1, 0);

    temp.deleteRecursively();
}

// A settings file that is a link leading nowhere yet is left alone: a save
// writes only a file that is there, so the first read does not make the
// target either, and the keys read as their defaults.
TEST_F (SettingsStoreTest, ASettingsLinkThatLeadsNowhereIsNeitherFollowedNorReplaced)
{
    const auto target = makerFolder().getChildFile ("Kept/Quillmoor.qms");
    SettingsStore store;
    const auto link = store.getGlobalSettingsFile();
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_EQ (symlink ("../Kept/Quillmoor.qms", link.getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (store.getGlobalBool (SettingsKeys::notificationsTick, true));
    EXPECT_FALSE (store.storeGlobalInt (SettingsKeys::notifications.toString(), 0));

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_FALSE (target.exists());
}

// The maker's folder is where a user's settings and presets go: a link there
// that another user planted in a shared sticky folder is not followed (the
// folder cannot be had, so nothing is read or written), while the kernel's
// other cases are followed as before.
TEST_F (SettingsStoreTest, TheMakersFolderFollowsALinkOnlyWhereTheKernelsLinkProtectionWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";

    const auto documents = home().getChildFile ("Documents");
    const auto target = juce::File::createTempFile ("vexa-target");

    for (const auto& c : testing_helpers::linkRuleCases())
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (documents.deleteRecursively());
        ASSERT_TRUE (target.deleteRecursively());
        ASSERT_TRUE (target.createDirectory());
        ASSERT_EQ (chmod (target.getFullPathName().toRawUTF8(), 0700), 0);
        ASSERT_TRUE (testing_helpers::makeLinkRuleFolder (documents, c));
        ASSERT_TRUE (testing_helpers::plantLink (documents, "Quillmoor", target.getFullPathName(), c));

        SettingsStore store;
        EXPECT_EQ (store.getRootFolder(), c.followed ? target : juce::File());
        EXPECT_EQ (store.storeProductDouble (SettingsKeys::contrast, 0.25), c.followed);
        EXPECT_EQ (target.getChildFile ("Settings/Vexa.qms").existsAsFile(), c.followed);
        EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") == 0, ! c.followed);
        EXPECT_TRUE (documents.getChildFile ("Quillmoor").isSymbolicLink());
    }

    documents.deleteRecursively();
    target.deleteRecursively();
}

// Without a home the maker's folder goes into a folder of the user's own in
// the temporary folder, made private when it is missing. One that another user
// made first, one that its group or others may write, or a link anyone could
// have planted there is not used: there is no maker's folder, keys read their
// defaults and saves fail, and what is there is left as it was.
TEST_F (SettingsStoreTest, WithoutAHomeTheMakersFolderIsNeverOneAnotherUserCouldPrepare)
{
    const auto temp = juce::File::createTempFile ("vexa-temp");
    ASSERT_TRUE (temp.createDirectory());
    ASSERT_EQ (chmod (temp.getFullPathName().toRawUTF8(), 01777), 0);
    const ScopedEnv noHome ("HOME", "");
    const ScopedEnv tempDir ("TMPDIR", temp.getFullPathName().toRawUTF8());
    const auto base = temp.getChildFile (privateDocuments());
    const auto elsewhere = temp.getChildFile ("elsewhere");

    SettingsStore first;
    EXPECT_EQ (SettingsStore::getDocumentsBase(), base);
    EXPECT_TRUE (first.storeProductDouble (SettingsKeys::contrast, 0.25));
    EXPECT_EQ (statOf (base).st_mode & 07777, 0700u);
    EXPECT_EQ (statOf (base).st_uid, geteuid());

    struct Case { const char* what; std::function<bool()> make; bool needsRoot; };
    const Case cases[] = {
        { "a folder others may write", [&] { return base.createDirectory() && chmod (base.getFullPathName().toRawUTF8(), 0777) == 0; }, false },
        { "a folder its group may write", [&] { return base.createDirectory() && chmod (base.getFullPathName().toRawUTF8(), 0770) == 0; }, false },
        { "a link to a folder", [&] { return elsewhere.createDirectory() && symlink (elsewhere.getFullPathName().toRawUTF8(), base.getFullPathName().toRawUTF8()) == 0; }, false },
        { "a file", [&] { return base.replaceWithText ("x"); }, false },
        { "another user's folder", [&] { return base.createDirectory() && chmod (base.getFullPathName().toRawUTF8(), 0700) == 0
                                                && chown (base.getFullPathName().toRawUTF8(), testing_helpers::someUser, testing_helpers::someUser) == 0; }, true },
    };

    for (const auto& c : cases)
    {
        if (c.needsRoot && geteuid() != 0)
            continue;

        SCOPED_TRACE (c.what);
        ASSERT_TRUE (base.deleteRecursively() && (! base.isSymbolicLink() || base.deleteFile()));
        ASSERT_TRUE (c.make());

        SettingsStore store;
        EXPECT_EQ (SettingsStore::getDocumentsBase(), juce::File());
        EXPECT_EQ (store.getRootFolder(), juce::File());
        EXPECT_DOUBLE_EQ (store.getProductDouble (SettingsKeys::contrast, 0.0), 0.0);
        EXPECT_FALSE (store.storeProductDouble (SettingsKeys::contrast, 0.5));
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
        EXPECT_FALSE (temp.getChildFile ("Quillmoor").exists());
        base.deleteFile();
    }

    temp.deleteRecursively();
}

// HOME, TMPDIR and XDG_CONFIG_HOME are read as the system reads a path: a ".."
// climbs from where a link led, "/.." is the root, and nothing relative counts,
// so no folder is ever made wherever the host happens to run.
TEST_F (SettingsStoreTest, FoldersFromTheEnvironmentAreResolvedByTheSystem)
{
    const auto scratch = juce::File::createTempFile ("vexa-env");
    const auto real = scratch.getChildFile ("real");
    ASSERT_TRUE (real.getChildFile ("inner").createDirectory());
    ASSERT_TRUE (real.getChildFile ("home").createDirectory());
    ASSERT_TRUE (scratch.getChildFile ("x").createDirectory());
    ASSERT_EQ (symlink (real.getChildFile ("inner").getFullPathName().toRawUTF8(), scratch.getChildFile ("x/lnk").getFullPathName().toRawUTF8()), 0);
    const auto runsIn = scratch.getChildFile ("host");
    ASSERT_TRUE (runsIn.createDirectory());
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (runsIn.setAsCurrentWorkingDirectory());
    const auto path = scratch.getFullPathName().toStdString();
    const juce::File temp (vorel::RegularFile::canonicalPath ("/tmp"));

    struct Case { std::string home, tmpdir; juce::File base; };
    const Case cases[] = {
        { "/.." + path + "/real/home", "", real.getChildFile ("home/Documents") },
        { path + "/x/lnk/../home", "", real.getChildFile ("home/Documents") },
        { path + "/x/lnk/../home/", "", real.getChildFile ("home/Documents") },
        { "", "reltmp", temp.getChildFile (privateDocuments()) },
        { "", "/.." + path + "/x/lnk/..", real.getChildFile (privateDocuments()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("HOME=" + c.home + " TMPDIR=" + c.tmpdir);
        const ScopedEnv homeEnv ("HOME", c.home.c_str());
        const ScopedEnv tempEnv ("TMPDIR", c.tmpdir.empty() ? nullptr : c.tmpdir.c_str());

        EXPECT_EQ (SettingsStore::getDocumentsBase(), c.base);
        SettingsStore store;
        EXPECT_TRUE (store.storeProductDouble (SettingsKeys::contrast, 0.25));
        EXPECT_TRUE (c.base.getChildFile ("Quillmoor/Settings/Vexa.qms").existsAsFile());
        EXPECT_EQ (runsIn.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "a folder where the host runs";
        EXPECT_FALSE (scratch.getChildFile ("x/home").exists()) << "a \"..\" folded by its text";
    }

    EXPECT_TRUE (previous.setAsCurrentWorkingDirectory());
    temp.getChildFile (privateDocuments()).deleteRecursively();
    scratch.deleteRecursively();
}

// user-dirs.dirs is read where xdg-user-dir reads it, from $XDG_CONFIG_HOME
// when that is a path from the root, and its values as the shell reads them:
// a backslash keeps the character after it, and the last line wins.
TEST_F (SettingsStoreTest, TheUserDirsFileIsReadWhereAndAsXdgUserDirReadsIt)
{
    const auto config = juce::File::createTempFile ("vexa-config");
    ASSERT_TRUE (config.createDirectory());
    ASSERT_TRUE (home().getChildFile ("Documents").deleteRecursively());

    struct Case { const char* configHome; juce::File file; const char* text; const char* documents; };
    const Case cases[] = {
        { config.getFullPathName().toRawUTF8(), config.getChildFile ("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente" },
        { "relative/config", home().getChildFile (".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente" },
        { nullptr, home().getChildFile (".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Docs\\$x\"\n", "Docs$x" },
        { nullptr, home().getChildFile (".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Papers\\\"\"\n", "My \"Papers\"" },
        { nullptr, home().getChildFile (".config/user-dirs.dirs"),
          "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Old\"\n  XDG_DOCUMENTS_DIR = \"$HOME/Dokumente\"\n", "Dokumente" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const ScopedEnv configEnv ("XDG_CONFIG_HOME", c.configHome);
        const auto documents = home().getChildFile (c.documents);
        ASSERT_TRUE (documents.createDirectory());
        writeText (c.file, c.text);

        EXPECT_EQ (SettingsStore::getDocumentsBase(), documents);
        EXPECT_FALSE (home().getChildFile ("Documents").exists());

        c.file.deleteFile();
        documents.deleteRecursively();
    }

    config.deleteRecursively();
}

// A link to the maker's folder that leads nowhere yet is followed and its
// folder made, as a plain missing path is: also when its text ends in "/" or
// "/.", when folders on its way are missing, and when its text climbs with
// ".." inside a folder that is itself reached through a link.
TEST_F (SettingsStoreTest, ALinkToTheMakersFolderThatLeadsNowhereYetIsMadeWhereItLeads)
{
    const auto disk = juce::File::createTempFile ("vexa-disk");
    const auto documents = home().getChildFile ("Documents");
    ASSERT_TRUE (disk.getChildFile ("Documents").createDirectory());
    const auto diskPath = disk.getFullPathName().toStdString();

    struct Case { std::string text; bool documentsOnDisk; juce::File made; };
    const Case cases[] = {
        { diskPath + "/kept/", false, disk.getChildFile ("kept") },
        { diskPath + "/kept/.", false, disk.getChildFile ("kept") },
        { diskPath + "/not/yet/made/Quillmoor", false, disk.getChildFile ("not/yet/made/Quillmoor") },
        { "../dotfiles/Quillmoor", true, disk.getChildFile ("dotfiles/Quillmoor") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ASSERT_TRUE (documents.deleteRecursively() && (! documents.isSymbolicLink() || documents.deleteFile()));
        ASSERT_TRUE (c.documentsOnDisk ? symlink (disk.getChildFile ("Documents").getFullPathName().toRawUTF8(), documents.getFullPathName().toRawUTF8()) == 0
                                       : documents.createDirectory());
        ASSERT_EQ (symlink (c.text.c_str(), makerFolder().getFullPathName().toRawUTF8()), 0);

        SettingsStore store;
        EXPECT_EQ (store.getRootFolder(), c.made);
        EXPECT_TRUE (store.storeProductDouble (SettingsKeys::contrast, 0.25));
        EXPECT_TRUE (c.made.getChildFile ("Settings/Vexa.qms").existsAsFile());
        EXPECT_TRUE (makerFolder().isSymbolicLink());
        EXPECT_FALSE (home().getChildFile ("dotfiles").exists()) << "the link's text folded onto the link's own path";

        makerFolder().deleteFile();
        c.made.deleteRecursively();
    }

    documents.deleteFile();
    disk.deleteRecursively();
}

// On a home whose file system refuses every change of mode (some FUSE mounts),
// settings are saved, and saved again: the file made empty at the first load is
// replaced by one as private as it was made, which lets nobody do more than
// the empty one did.
TEST_F (SettingsStoreTest, SettingsAreSavedWhereTheFileSystemRefusesChmod)
{
    const auto folder = SettingsStore().getSettingsFolder();
    ASSERT_TRUE (folder.isDirectory());
    testing_helpers::SystemCallSpy spy (folder);
    spy.failModeChanges (EPERM);

    for (const auto& file : bothSettingsFiles())
    {
        for (const int which : { 0, 1 })
        {
            SCOPED_TRACE (std::string (file.what) + (which == 0 ? ", first save" : ", second save"));
            SettingsStore store;
            EXPECT_TRUE (file.store (store, which));
            EXPECT_TRUE (file.path (store).loadFileAsString().contains (juce::String (file.key) + "=\"" + file.stored[which] + "\""))
                << file.path (store).loadFileAsString();
        }
    }
}

// Without /proc (a chroot, a sandbox) the old file's ACL is read through the
// file itself: settings are saved, saved again, and keep the ACL the file had.
TEST_F (SettingsStoreTest, SettingsAreSavedAndKeepTheirAccessListWithoutProc)
{
    using testing_helpers::aclAttribute, testing_helpers::aclOwner, testing_helpers::aclUser, testing_helpers::aclGroup,
        testing_helpers::aclMask, testing_helpers::aclOthers;
    const auto shared = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, 12345 }, { aclGroup, 4 }, { aclMask, 6 }, { aclOthers, 0 } });

    const auto accessListOf = [] (const juce::File& file)
    {
        char value[256];
        const auto size = getxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", value, sizeof (value));
        return size < 0 ? std::string() : std::string (value, static_cast<size_t> (size));
    };

    const auto folder = SettingsStore().getSettingsFolder();
    ASSERT_TRUE (folder.isDirectory());
    testing_helpers::SystemCallSpy spy (folder);
    spy.hideProc();

    for (const auto& file : bothSettingsFiles())
    {
        std::string listBefore;

        for (const int which : { 0, 1 })
        {
            SCOPED_TRACE (std::string (file.what) + (which == 0 ? ", first save" : ", second save"));
            SettingsStore store;
            EXPECT_TRUE (file.store (store, which));
            const auto path = file.path (store);
            EXPECT_TRUE (path.loadFileAsString().contains (juce::String (file.key) + "=\"" + file.stored[which] + "\""))
                << path.loadFileAsString();

            if (which == 0)
            {
                if (setxattr (path.getFullPathName().toRawUTF8(), "system.posix_acl_access", shared.data(), shared.size(), 0) != 0)
                    GTEST_SKIP() << "this file system keeps no ACLs";

                listBefore = accessListOf (path);
            }
            else
            {
                EXPECT_EQ (accessListOf (path), listBefore);
                EXPECT_FALSE (listBefore.empty());
            }
        }
    }
}
