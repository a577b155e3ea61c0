#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestHelpers.h"
#include "core/FileReplacement.h"
#include "core/RegularFile.h"
#include "core/WalkedPath.h"

using vorel::FileReplacement;
using vorel::RegularFile;
using vorel::WalkedPath;

namespace
{
class WalkedPathTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File child (const juce::String& relativePath) const { return folder.getChildFile ("./" + relativePath); }
    juce::String pathOf (const juce::String& relativePath) const { return folder.getFullPathName() + "/" + relativePath; }

    bool link (const juce::String& text, const juce::String& name) const
    {
        return symlink (text.toRawUTF8(), child (name).getFullPathName().toRawUTF8()) == 0;
    }

    const juce::File folder = juce::File::createTempFile ("vexa-walk");
};
} // namespace

// Another user's link in a shared sticky folder such as /tmp names whatever
// that user chose: a file of ours they cannot read or write themselves. It is
// neither followed to read, to replace nor to walk on, whatever this machine's
// own setting says; the kernel's other cases are followed.
TEST_F (WalkedPathTest, ALinkIsFollowedOnlyWhereTheKernelsLinkProtectionWould)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users";

    const auto privateFolder = child ("private");
    const auto precious = privateFolder.getChildFile ("keep.png");
    ASSERT_TRUE (privateFolder.createDirectory());
    ASSERT_EQ (chmod (privateFolder.getFullPathName().toRawUTF8(), 0700), 0);

    for (size_t i = 0; i < testing_helpers::linkRuleCases().size(); ++i)
    {
        const auto& c = testing_helpers::linkRuleCases()[i];
        SCOPED_TRACE (c.what);
        const auto shared = child ("shared" + juce::String (static_cast<int> (i)));
        ASSERT_TRUE (precious.replaceWithText ("precious"));
        ASSERT_TRUE (testing_helpers::makeLinkRuleFolder (shared, c));
        ASSERT_TRUE (testing_helpers::plantLink (shared, "shot.png", precious.getFullPathName(), c));
        ASSERT_TRUE (testing_helpers::plantLink (shared, "renders", privateFolder.getFullPathName(), c));
        const auto fileLink = shared.getChildFile ("shot.png");
        const auto folderLink = shared.getChildFile ("renders");

        const WalkedPath walked (fileLink.getFullPathName());
        EXPECT_EQ (walked.ok(), c.followed) << walked.why();
        EXPECT_EQ (walked.why().contains ("is not followed"), ! c.followed) << walked.why();
        EXPECT_EQ (RegularFile::read (fileLink, 100).has_value(), c.followed);
        EXPECT_EQ (RegularFile::kindOf (fileLink), c.followed ? RegularFile::Kind::regular : RegularFile::Kind::missing);
        EXPECT_EQ (RegularFile::resolve (folderLink.getFullPathName() + "/out.wav") != juce::File(), c.followed);

        if (! c.followed)
        {
            EXPECT_FALSE (FileReplacement::replaceWith (fileLink, "picture", 7));
            EXPECT_FALSE (FileReplacement::replaceWith (folderLink.getChildFile ("keep.png"), "picture", 7));
            EXPECT_FALSE (FileReplacement::replaceWith (folderLink.getChildFile ("new.png"), "picture", 7));
            EXPECT_EQ (precious.loadFileAsString(), "precious");
            EXPECT_EQ (privateFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
            EXPECT_TRUE (fileLink.isSymbolicLink());
            continue;
        }

        EXPECT_TRUE (FileReplacement::replaceWith (fileLink, "picture", 7));
        EXPECT_EQ (precious.loadFileAsString(), "picture");
        EXPECT_TRUE (fileLink.isSymbolicLink());
    }
}

// A link's text is walked from the folder the link is in, and a ".." in it
// climbs from where the walk has got to, not from the text before it.
TEST_F (WalkedPathTest, ALinksTextIsWalkedFromWhereItLeads)
{
    ASSERT_TRUE (child ("far/deep").createDirectory());
    ASSERT_TRUE (child ("far/Z").createDirectory());
    ASSERT_TRUE (child ("far/Z/preset.qmp").replaceWithText ("x"));
    ASSERT_TRUE (child ("near").createDirectory());
    ASSERT_TRUE (link (child ("far/deep").getFullPathName(), "near/lnk"));
    ASSERT_TRUE (link ("lnk/../Z", "near/C"));
    ASSERT_TRUE (link ("/", "near/root"));
    ASSERT_TRUE (link ("loop b", "loop a"));
    ASSERT_TRUE (link ("loop a", "loop b"));
    const auto canonical = RegularFile::canonicalPath (folder.getFullPathName());

    struct Case { const char* path; juce::String names; };
    const Case cases[] = {
        { "near/C/preset.qmp", canonical + "/far/Z/preset.qmp" },
        { "near/C", canonical + "/far/Z" },
        { "near/root/tmp/..", "/" },
        { "near/lnk/../../near/./C/", canonical + "/far/Z" },
        { "near/../../../../../../../../../../..", "/" },
    };

    for (const auto& c : cases)
    {
        const WalkedPath walked (pathOf (c.path));
        EXPECT_TRUE (walked.exists()) << c.path << ": " << walked.why();
        EXPECT_EQ (walked.file().getFullPathName(), c.names) << c.path;
    }

    struct Refusal { const char* path; const char* why; };
    const Refusal refusals[] = {
        { "loop a", "too many links" },
        { "far/Z/preset.qmp/", "preset.qmp is not a folder" },
        { "far/missing/x", "there is no folder " },
    };

    for (const auto& r : refusals)
    {
        const WalkedPath walked (pathOf (r.path));
        EXPECT_FALSE (walked.ok()) << r.path;
        EXPECT_TRUE (walked.why().contains (r.why)) << r.path << ": " << walked.why();
    }
}

// Where folders are made on the way, a link that leads nowhere yet is made
// where it leads, however its text ends and however many of the folders on the
// way are missing; a plain missing path is made with its parents.
TEST_F (WalkedPathTest, MakingFoldersFollowsALinkThatLeadsNowhereYet)
{
    const auto canonical = RegularFile::canonicalPath (folder.getFullPathName());

    struct Case { const char* text; const char* made; };
    const Case cases[] = {
        { "target a/", "target a" },
        { "target b/.", "target b" },
        { "missing/parents/target c", "missing/parents/target c" },
        { "../", "" },
    };

    for (const auto& c : cases)
    {
        const auto name = "link " + juce::String (static_cast<int> (&c - cases));
        ASSERT_TRUE (link (c.text, name));

        const WalkedPath walked (pathOf (name), WalkedPath::makingFolders (0700));
        EXPECT_TRUE (walked.isFolder()) << c.text << ": " << walked.why();
        EXPECT_EQ (walked.file().getFullPathName(),
                   juce::String (c.made).isEmpty() ? juce::File (canonical).getParentDirectory().getFullPathName()
                                                   : canonical + "/" + c.made) << c.text;
        EXPECT_TRUE (child (name).isSymbolicLink());
    }

    const WalkedPath plain (pathOf ("a/b/c"), WalkedPath::makingFolders (0700));
    EXPECT_TRUE (plain.isFolder() && child ("a/b/c").isDirectory()) << plain.why();

    // Something other than a folder in the way is not made into one.
    ASSERT_TRUE (child ("file").replaceWithText ("x"));
    const WalkedPath blocked (pathOf ("file/sub"), WalkedPath::makingFolders (0700));
    EXPECT_FALSE (blocked.ok());
    EXPECT_EQ (child ("file").loadFileAsString(), "x");
}

// /dev/stdin and /dev/fd/N lead through /proc's links to open files, which the
// kernel follows to what is open, never by their text: a pipe ("pipe:[1234]")
// is a pipe, a deleted file is read as it was opened even when another file now
// lies at the text's "gone.wav (deleted)", and a file with no path at all (a
// memfd) is read too. A namespace, which stat calls a regular file, is none.
TEST_F (WalkedPathTest, ProcsLinksToOpenFilesLeadToWhatIsOpen)
{
    int ends[2];
    ASSERT_EQ (pipe (ends), 0);
    const auto file = child ("in.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));
    const auto fileFd = open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (fileFd, 0);

    const auto gone = child ("gone.wav");
    ASSERT_TRUE (gone.replaceWithText ("what was opened"));
    const auto goneFd = open (gone.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (goneFd, 0);
    ASSERT_TRUE (gone.deleteFile());
    ASSERT_TRUE (child ("gone.wav (deleted)").replaceWithText ("another file"));

    const auto memoryFd = memfd_create ("no path", MFD_CLOEXEC);
    ASSERT_GE (memoryFd, 0);
    ASSERT_EQ (write (memoryFd, "in memory", 9), 9);

    const auto fdPath = [] (int fd) { return "/dev/fd/" + juce::String (fd); };
    const auto textOf = [] (const std::optional<juce::MemoryBlock>& bytes) { return bytes.has_value() ? bytes->toString() : "(refused)"; };
    const WalkedPath toPipe (fdPath (ends[0]));
    const WalkedPath toFile (fdPath (fileFd));
    const WalkedPath beyondPipe (fdPath (ends[0]) + "/x");

    EXPECT_TRUE (toPipe.exists()) << toPipe.why();
    EXPECT_EQ (WalkedPath::describe (toPipe.info().st_mode), "a pipe");
    EXPECT_EQ (RegularFile::kindOf (fdPath (ends[1])), RegularFile::Kind::other);
    EXPECT_FALSE (RegularFile::read (fdPath (ends[0]), 16).has_value());
    EXPECT_FALSE (beyondPipe.ok());

    EXPECT_TRUE (toFile.isRegular()) << toFile.why();
    EXPECT_TRUE (toFile.isOpenObject());
    EXPECT_EQ (toFile.file().getFullPathName(), "/proc/" + juce::String (getpid()) + "/fd/" + juce::String (fileFd));
    EXPECT_TRUE (RegularFile::isSameFile (toFile.file(), file));

    // A folder open in the process is walked into, and named where it lies.
    const auto folderFd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE (folderFd, 0);
    const WalkedPath toFolder (fdPath (folderFd));
    const WalkedPath throughFolder (fdPath (folderFd) + "/in.wav");
    EXPECT_TRUE (toFolder.isFolder() && toFolder.lastPieceWasLink() && ! toFolder.isOpenObject()) << toFolder.why();
    EXPECT_EQ (toFolder.file(), folder);
    EXPECT_EQ (throughFolder.file(), file);
    close (folderFd);

    EXPECT_EQ (textOf (RegularFile::read (fdPath (goneFd), 64)), "what was opened");
    EXPECT_EQ (textOf (RegularFile::read (fdPath (memoryFd), 64)), "in memory");

    for (const auto* path : { "/proc/self/ns/net", "/proc/self/ns/mnt" })
    {
        EXPECT_EQ (RegularFile::kindOf (juce::String (path)), RegularFile::Kind::other) << path;
        EXPECT_EQ (WalkedPath::describe (WalkedPath (path).info().st_mode), "an object of the kernel's") << path;
        EXPECT_FALSE (RegularFile::read (juce::String (path), 64).has_value()) << path;
    }

    close (ends[0]);
    close (ends[1]);
    close (fileFd);
    close (goneFd);
    close (memoryFd);
}

// What the walk found through such a link is what open() opens: a descriptor
// that was closed and opened on something else since is not.
TEST_F (WalkedPathTest, AnOpenObjectThatChangedSinceTheWalkIsNotOpened)
{
    ASSERT_TRUE (child ("a").replaceWithText ("a"));
    ASSERT_TRUE (child ("b").replaceWithText ("b"));
    const auto fd = open (child ("a").getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);

    const WalkedPath walked ("/dev/fd/" + juce::String (fd));
    ASSERT_TRUE (walked.isRegular()) << walked.why();

    const auto other = open (child ("b").getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (other, 0);
    ASSERT_EQ (dup2 (other, fd), fd);

    EXPECT_LT (walked.open (O_RDONLY), 0);
    EXPECT_EQ (errno, ESTALE);

    close (other);
    close (fd);
}
