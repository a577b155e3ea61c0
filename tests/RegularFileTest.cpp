/*
 * Tests RegularFile, which classifies what a path leads to through symbolic links, reads only
 * regular files up to a byte limit, resolves paths the way the system does and compares files by
 * identity. It also tests FileReplacement, which explains in words why a path cannot be replaced
 * and otherwise writes new content through links, keeping the replaced file's permission bits. A
 * fixture builds a temporary folder holding a file, a folder, a pipe and links of many sorts,
 * including a dangling link, a two-link loop and a link whose text begins with a tilde. Tests that
 * touch the pipe also check afterwards that it is still a pipe and that its watch was never
 * needed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestHelpers.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"

using vorel::FileReplacement;
using vorel::RegularFile;
using Kind = RegularFile::Kind;

namespace
{
// A folder of the test's own holding one of each kind of thing a path can name.
class RegularFileTest : public testing::Test
{
protected:
    // Link texts are relative, so they name entries beside each link: "~user" names the file made
    // on the last step, not a user's home folder.
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithText ("content"));
        ASSERT_TRUE (subFolder.createDirectory());
        ASSERT_TRUE (testing_helpers::makePipe (pipe));
        ASSERT_TRUE (link ("file", "relative link"));
        ASSERT_TRUE (link (file.getFullPathName(), "absolute link"));
        ASSERT_TRUE (link ("relative link", "link to a link"));
        ASSERT_TRUE (link ("sub", "link to a folder"));
        ASSERT_TRUE (link ("pipe", "link to a pipe"));
        ASSERT_TRUE (link ("gone", "dangling link"));
        // The two loop links name each other, so following either one never reaches anything.
        ASSERT_TRUE (link ("loop b", "loop a"));
        ASSERT_TRUE (link ("loop a", "loop b"));
        ASSERT_TRUE (link ("~user", "tilde link"));
        ASSERT_TRUE (child ("~user").replaceWithText ("beside the link"));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The "./" prefix keeps names such as "~user" from being read by juce::File as paths from a
    // home folder.
    juce::File child (const juce::String& name) const { return folder.getChildFile ("./" + name); }

    bool link (const juce::String& text, const juce::String& name) const
    {
        // The link is created at name and holds text exactly as given. The call returns true only
        // when symlink succeeds.
        return symlink (text.toRawUTF8(), child (name).getFullPathName().toRawUTF8()) == 0;
    }

    // createTempFile only picks an unused name in the temporary folder; SetUp creates the folder
    // there.
    const juce::File folder = juce::File::createTempFile ("vexa-regular");
    // These members are declared after folder, so child() sees the folder already set. Placing
    // them before it would build them from an empty File.
    const juce::File file = child ("file"), subFolder = child ("sub"), pipe = child ("pipe");
};

juce::String textOf (const std::optional<juce::MemoryBlock>& bytes)
{
    // A refused read prints as "(refused)", so a failure message can tell a refusal apart from
    // empty content.
    return bytes.has_value() ? bytes->toString() : juce::String ("(refused)");
}
} // namespace

TEST_F (RegularFileTest, KindsAreSeenThroughLinks)
{
    struct Case { const char* name; Kind kind; };
    const Case cases[] = {
        { "file", Kind::regular }, { "relative link", Kind::regular }, { "absolute link", Kind::regular },
        { "link to a link", Kind::regular }, { "tilde link", Kind::regular }, { "sub", Kind::folder },
        { "link to a folder", Kind::folder }, { "pipe", Kind::other }, { "link to a pipe", Kind::other },
        { "dangling link", Kind::missing }, { "loop a", Kind::missing }, { "absent", Kind::missing },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RegularFile::kindOf (child (c.name)), c.kind) << c.name;

    // /dev/null is a device and counts as other. A relative path string and a default File both
    // count as missing.
    EXPECT_EQ (RegularFile::kindOf (juce::File ("/dev/null")), Kind::other);
    EXPECT_EQ (RegularFile::kindOf (juce::String ("relative")), Kind::missing);
    EXPECT_EQ (RegularFile::kindOf (juce::File()), Kind::missing);
}

// Nothing but a regular file is opened: a pipe nobody writes would hold the
// reader forever, and a device may do anything when opened.
TEST_F (RegularFileTest, OnlyARegularFileIsReadAndNothingElseIsWaitedOn)
{
    // The watch is created before any read, so it covers every attempt to open the pipe in this
    // test.
    const testing_helpers::PipeWatch watch ({ pipe }, 2000);

    for (const char* name : { "file", "relative link", "link to a link", "absolute link" })
        EXPECT_EQ (textOf (RegularFile::read (child (name), 100)), "content") << name;

    // The tilde link leads to the file named ~user beside it, whose content differs from the other
    // file's.
    EXPECT_EQ (textOf (RegularFile::read (child ("tilde link"), 100)), "beside the link");

    for (const juce::File& other : { pipe, child ("link to a pipe"), subFolder, child ("link to a folder"),
                                     child ("dangling link"), child ("loop a"), child ("absent"),
                                     juce::File ("/dev/zero"), juce::File ("/dev/tty"), juce::File() })
    {
        juce::String why;
        // Every kind of non-file, including the empty File, must give the same reason in why.
        EXPECT_FALSE (RegularFile::read (other, 100, &why).has_value()) << other.getFullPathName();
        EXPECT_EQ (why, "not a file") << other.getFullPathName();
    }

    EXPECT_FALSE (watch.wasNeeded());
    EXPECT_TRUE (testing_helpers::isPipe (pipe));
}

TEST_F (RegularFileTest, AFileLargerThanTheLimitIsRefusedAndOneAtTheLimitIsRead)
{
    const std::string bytes (1000, 'x');
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    // A limit equal to the file's size is accepted, while one byte less is refused with the limit
    // named in the message.
    EXPECT_EQ (RegularFile::read (file, 1000)->getSize(), 1000u);

    juce::String why;
    EXPECT_FALSE (RegularFile::read (file, 999, &why).has_value());
    EXPECT_EQ (why, "larger than 999 bytes");

    ASSERT_TRUE (file.replaceWithText (""));
    // An empty file reads as an empty block, not as a refusal.
    EXPECT_EQ (RegularFile::read (file, 10)->getSize(), 0u);

    // A file the system reports as empty may still hold bytes.
    if (juce::File ("/proc/self/status").exists())
    {
        // The limit of 1 << 20 bytes is ample. Finding "Name:" shows that bytes were read even
        // though the reported size is 0.
        EXPECT_TRUE (textOf (RegularFile::read (juce::File ("/proc/self/status"), 1 << 20)).contains ("Name:"));
    }
}

// What a save would replace is said before anything is written, in words.
TEST_F (RegularFileTest, AReplacementIsRefusedWhereThereIsNoFileToReplaceAndSaysWhatIsThere)
{
    ASSERT_TRUE (link ("/dev/null", "link to a device"));

    struct Case { const char* name; const char* why; };
    const Case cases[] = {
        { "file", "" },
        { "absent", "" },
        { "relative link", "" },
        { "absolute link", "" },
        { "link to a link", "" },
        { "tilde link", "" },
        { "sub", "it is a folder" },
        { "link to a folder", "it is a link to a folder" },
        { "pipe", "it is a pipe" },
        { "link to a pipe", "it is a link to a pipe" },
        { "link to a device", "it is a link to a device" },
        { "dangling link", "it is a link that leads nowhere" },
        { "loop a", "too many links" },
        { "file/deeper", "is not a folder" },
    };

    for (const auto& c : cases)
    {
        const auto why = FileReplacement::whyNotReplaceable (child (c.name));
        // An empty expected reason means the path is replaceable, so why must be empty. Otherwise
        // why only has to contain the phrase.
        EXPECT_TRUE (juce::String (c.why).isEmpty() ? why.isEmpty() : why.contains (c.why)) << c.name << ": " << why;
    }

    // A device named directly, and a default File whose path does not start at the root, are
    // refused in exact words.
    EXPECT_EQ (FileReplacement::whyNotReplaceable (juce::File ("/dev/null")), "it is a device");
    EXPECT_EQ (FileReplacement::whyNotReplaceable (juce::File()), "it is not a path from the root");
}

// A settings file kept elsewhere by a dotfile manager stays linked: the file
// the link names gets the content and the link is still a link.
TEST_F (RegularFileTest, ReplacingThroughALinkKeepsTheLinkAndWritesTheFileItNames)
{
    for (const char* name : { "relative link", "absolute link", "link to a link", "tilde link" })
    {
        const auto path = child (name);
        // canonicalPath finds the file each link finally names before the write, so the check
        // reads that file and not the link.
        const juce::File target (RegularFile::canonicalPath (path.getFullPathName()));
        const juce::String content = juce::String ("new content via ") + name;

        ASSERT_TRUE (FileReplacement::replaceWith (path, content.toRawUTF8(), content.getNumBytesAsUTF8())) << name;
        EXPECT_TRUE (path.isSymbolicLink()) << name;
        EXPECT_EQ (target.loadFileAsString(), content) << name;
    }

    EXPECT_TRUE (child ("link to a link").isSymbolicLink());
    // Only names starting with a dot are counted, which is where a leftover temporary file is
    // looked for.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "a temporary file was left";
}

TEST_F (RegularFileTest, ReplacingWhatIsNoFileFailsAndLeavesItAsItWas)
{
    const testing_helpers::PipeWatch watch ({ pipe }, 2000);

    for (const char* name : { "pipe", "link to a pipe", "sub", "link to a folder", "dangling link", "loop a" })
        EXPECT_FALSE (FileReplacement::replaceWith (child (name), "x", 1)) << name;

    EXPECT_TRUE (testing_helpers::isPipe (pipe));
    EXPECT_TRUE (subFolder.isDirectory());
    EXPECT_TRUE (child ("link to a pipe").isSymbolicLink());
    EXPECT_TRUE (child ("dangling link").isSymbolicLink());
    // The failed write must not have created gone, the dangling link's target.
    EXPECT_FALSE (child ("gone").exists());
    EXPECT_FALSE (watch.wasNeeded());
}

// A file the user keeps private stays private through a save, also through a
// link; a new file gets the usual mode. (Only root may replace a read-only file.)
TEST_F (RegularFileTest, ReplacingKeepsThePermissionBitsOfTheFileItReplaces)
{
    struct Case { const char* name; mode_t mode; };
    const Case cases[] = { { "file", 0600 }, { "relative link", 0640 }, { "file", 0444 }, { "absolute link", 0755 } };

    for (const auto& c : cases)
    {
        // Only the owner-write bit is tested, so 0444 is skipped for non-root while 0600, 0640 and
        // 0755 run.
        if ((c.mode & S_IWUSR) == 0 && geteuid() != 0)
            continue;

        // The mode is set on the file itself. Cases named by a link write through that link, and
        // stat reads the file, so the bits must survive on the target.
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), c.mode), 0);
        ASSERT_TRUE (FileReplacement::replaceWith (child (c.name), "saved", 5)) << c.name;

        struct stat info {};
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ (info.st_mode & 07777, c.mode) << c.name << " at " << std::oct << c.mode;
        EXPECT_EQ (file.loadFileAsString(), "saved");
    }

    // The umask can only be read by setting it, so it is set to 022 and the old value put back at
    // once.
    const auto mask = umask (022);
    umask (mask);
    const auto fresh = child ("fresh");
    ASSERT_TRUE (FileReplacement::replaceWith (fresh, "new", 3));

    struct stat info {};
    ASSERT_EQ (stat (fresh.getFullPathName().toRawUTF8(), &info), 0);
    // A new file gets 0644 less the umask bits: 022 leaves 0644 and 077 gives 0600.
    EXPECT_EQ (info.st_mode & 07777, 0644 & ~mask);
}

// The temporary file's name does not grow with the target's, so a name as long
// as the folder takes is saved every time, whatever its random part.
TEST_F (RegularFileTest, ANameAsLongAsTheFolderTakesIsReplacedEveryTime)
{
    // 255 bytes is the NAME_MAX of common Linux file systems; the other lengths lie just below it.
    for (const int length : { 240, 246, 250, 255 })
    {
        const auto target = child (juce::String::repeatedString ("n", length));

        // Each length is saved 20 times, so several random temporary names are tried against it.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            const auto content = juce::String (attempt);
            ASSERT_TRUE (FileReplacement::replaceWith (target, content.toRawUTF8(), content.getNumBytesAsUTF8()))
                << length << " bytes, attempt " << attempt;
            EXPECT_EQ (target.loadFileAsString(), content);
        }
    }

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0) << "a temporary file was left";
}

// A path is read as the system reads it: the folder through its links and ".."
// pieces (a ".." after a link climbs from where the link leads), the last piece
// as a name, so a link there stays the link and "~x" stays a name.
TEST_F (RegularFileTest, APathResolvesAsTheSystemReadsIt)
{
    ASSERT_TRUE (child ("x/y").createDirectory());
    ASSERT_TRUE (link ("x/y", "d"));
    const auto base = folder.getFullPathName();
    // Expected paths are built from the canonical folder, because the temporary folder itself may
    // be reached through a link.
    const auto canonical = RegularFile::canonicalPath (base);

    struct Case { juce::String path; juce::String resolved; };
    // d leads to x/y, so "d/.." climbs from y to x instead of folding back to the base as plain
    // text would. A trailing slash follows d to x/y, and surplus ".." pieces stop at the root, so
    // the long climb ends at /tmp.
    const Case cases[] = {
        { base + "/d/../out.wav", canonical + "/x/out.wav" },
        { base + "/d//../out.wav", canonical + "/x/out.wav" },
        { base + "/sub/../~x", canonical + "/~x" },
        { base + "/relative link", canonical + "/relative link" },
        { base + "/d/..", canonical + "/x" },
        { base + "/d/", canonical + "/x/y" },
        { base + "/../../../../../../../../../../../../tmp", "/tmp" },
        { "/", "/" },
    };

    for (const auto& c : cases)
    {
        juce::String why;
        EXPECT_EQ (RegularFile::resolve (c.path, &why).getFullPathName(), c.resolved) << c.path << ": " << why;
    }

    struct Refusal { juce::String path; juce::String why; };
    // A refusal returns the default File and gives its reason in why. The trailing slash makes the
    // dangling link be taken as a folder, so the reason names its missing target gone.
    const Refusal refusals[] = {
        { "", "an empty path names no file" },
        { base + "/absent/out.wav", "there is no folder " + base + "/absent" },
        { base + "/file/out.wav", base + "/file is not a folder" },
        { base + "/dangling link/", "there is no folder " + canonical + "/gone" },
    };

    for (const auto& r : refusals)
    {
        juce::String why;
        EXPECT_EQ (RegularFile::resolve (r.path, &why), juce::File()) << r.path;
        EXPECT_TRUE (why.contains (r.why)) << r.path << ": " << why;
    }
}

// A relative path starts in the current folder; once that folder is deleted
// there is nothing to start from, and the path is refused rather than dropped.
TEST_F (RegularFileTest, ARelativePathStartsInTheCurrentFolderAndNeedsOne)
{
    const auto previous = juce::File::getCurrentWorkingDirectory();
    const auto gone = child ("gone folder");
    ASSERT_TRUE (gone.createDirectory());

    // chdir changes the folder for the whole process, so every resolve runs first and the old
    // folder is restored before any check can stop the test.
    ASSERT_EQ (chdir (folder.getFullPathName().toRawUTF8()), 0);
    // d-less does not exist, so its ".." cannot be climbed even though the text would cancel it.
    const auto resolved = RegularFile::resolve ("d-less/../~x");
    const auto name = RegularFile::resolve ("~x");

    ASSERT_EQ (chdir (gone.getFullPathName().toRawUTF8()), 0);
    // The process is left in a folder that no longer exists, so a relative path has nowhere to
    // start from.
    ASSERT_TRUE (gone.deleteRecursively());
    juce::String why;
    const auto inDeletedFolder = RegularFile::resolve ("preset.qmp", &why);
    ASSERT_EQ (chdir (previous.getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (resolved, juce::File()) << "no folder d-less";
    EXPECT_EQ (name.getFullPathName(), RegularFile::canonicalPath (folder.getFullPathName()) + "/~x");
    EXPECT_EQ (inDeletedFolder, juce::File());
    EXPECT_TRUE (why.contains ("the current folder cannot be resolved")) << why;
}

// One file, whichever links or ".." pieces lead to it.
TEST_F (RegularFileTest, TheSameFileIsKnownByWhatItIsNotByItsPath)
{
    // here names the folder itself, so here/file reaches the same file through a link.
    ASSERT_TRUE (link (".", "here"));

    for (const char* path : { "file", "relative link", "absolute link", "link to a link", "here/file", "sub/../file" })
        EXPECT_TRUE (RegularFile::isSameFile (file, RegularFile::resolve (folder.getFullPathName() + "/" + path))) << path;

    // tilde link leads to the ~user file, a different file; the folder, a missing name and a
    // dangling link must not match either.
    for (const char* path : { "~user", "tilde link", "sub", "gone", "dangling link" })
        EXPECT_FALSE (RegularFile::isSameFile (file, child (path))) << path;
}
