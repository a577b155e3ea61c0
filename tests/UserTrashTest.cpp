#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "SystemCallSpy.h"
#include "TestHelpers.h"
#include "core/FileReplacement.h"
#include "ui/UserTrash.h"

using testing_helpers::SystemCallSpy;
using vorel::UserTrash;
using Call = SystemCallSpy::Call;

namespace
{
// Points the trash at a data folder of the test's own and puts the old one back.
class UserTrashTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (const auto* old = std::getenv ("XDG_DATA_HOME"))
            previousDataHome = juce::String::fromUTF8 (old);

        scratch = juce::File::createTempFile ("vexa-trash");
        dataHome = scratch.getChildFile ("data home");
        work = scratch.getChildFile ("presets");
        work.createDirectory();
        setenv ("XDG_DATA_HOME", dataHome.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (previousDataHome.isNotEmpty())
            setenv ("XDG_DATA_HOME", previousDataHome.toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");

        scratch.deleteRecursively();
    }

    juce::File trash() const { return dataHome.getChildFile ("Trash"); }

    juce::String previousDataHome;
    juce::File scratch, dataHome, work;
};
} // namespace

TEST_F (UserTrashTest, MovesTheFileWithAnInfoFileThatRestoresIt)
{
    const auto file = work.getChildFile ("My Lead #1.qmp");
    ASSERT_TRUE (file.replaceWithText ("preset body"));
    const auto before = juce::Time::getCurrentTime();

    ASSERT_TRUE (UserTrash::moveToTrash (file).wasOk());

    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trash().getChildFile ("files/My Lead #1.qmp").loadFileAsString(), "preset body");

    juce::StringArray lines;
    lines.addLines (trash().getChildFile ("info/My Lead #1.qmp.trashinfo").loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "[Trash Info]");
    EXPECT_EQ (lines[1], "Path=" + UserTrash::escapePath (file.getFullPathName()));
    EXPECT_TRUE (lines[1].contains ("/My%20Lead%20%231.qmp"));

    // Local time, to the second, no zone.
    const auto date = lines[2].fromFirstOccurrenceOf ("DeletionDate=", false, false);
    ASSERT_EQ (date.length(), 19) << lines[2];
    const auto stamp = juce::Time (date.substring (0, 4).getIntValue(), date.substring (5, 7).getIntValue() - 1,
                                   date.substring (8, 10).getIntValue(), date.substring (11, 13).getIntValue(),
                                   date.substring (14, 16).getIntValue(), date.substring (17, 19).getIntValue());
    EXPECT_LE (std::abs ((stamp - before).inSeconds()), 2.0);

    // The trash is private to the user.
    EXPECT_EQ (trash().getParentDirectory(), dataHome);
    EXPECT_TRUE (trash().getChildFile ("files").isDirectory());
}

// A link is trashed as the link, also when the trash lies on another file
// system (the shared-memory one, where there is one): its target stays as it
// was, and the link in the trash still names it.
TEST_F (UserTrashTest, ALinkGoesToTheTrashAsALinkAndItsTargetStays)
{
    const auto target = scratch.getChildFile ("elsewhere/Kept.qmp");
    target.getParentDirectory().createDirectory();
    ASSERT_TRUE (target.replaceWithText ("preset body"));

    const auto otherFileSystem = juce::File ("/dev/shm");
    const auto otherDataHome = otherFileSystem.isDirectory() ? otherFileSystem.getNonexistentChildFile ("vexa-trash", "")
                                                             : juce::File();

    for (const auto& home : { dataHome, otherDataHome })
    {
        if (home == juce::File())
            continue;

        setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
        const auto link = work.getChildFile ("Linked.qmp");
        ASSERT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        ASSERT_TRUE (UserTrash::moveToTrash (link).wasOk()) << home.getFullPathName();

        const auto trashed = home.getChildFile ("Trash/files/Linked.qmp");
        EXPECT_FALSE (link.isSymbolicLink()) << home.getFullPathName();
        EXPECT_TRUE (trashed.isSymbolicLink()) << home.getFullPathName();
        EXPECT_EQ (trashed.getLinkedTarget(), target) << home.getFullPathName();
        EXPECT_EQ (target.loadFileAsString(), "preset body") << home.getFullPathName();

        if (home != dataHome)
            home.deleteRecursively();
    }
}

TEST_F (UserTrashTest, SameNameTwiceKeepsBothFiles)
{
    for (const auto* text : { "first", "second" })
    {
        const auto file = work.getChildFile ("Pad.qmp");
        ASSERT_TRUE (file.replaceWithText (text));
        ASSERT_TRUE (UserTrash::moveToTrash (file).wasOk());
    }

    // A file left in the trash without its info does not get overwritten either.
    ASSERT_TRUE (trash().getChildFile ("files/Pad 3.qmp").replaceWithText ("orphan"));
    const auto third = work.getChildFile ("Pad.qmp");
    ASSERT_TRUE (third.replaceWithText ("third"));
    ASSERT_TRUE (UserTrash::moveToTrash (third).wasOk());

    EXPECT_EQ (trash().getChildFile ("files/Pad.qmp").loadFileAsString(), "first");
    EXPECT_EQ (trash().getChildFile ("files/Pad 2.qmp").loadFileAsString(), "second");
    EXPECT_EQ (trash().getChildFile ("files/Pad 3.qmp").loadFileAsString(), "orphan");
    EXPECT_EQ (trash().getChildFile ("files/Pad 4.qmp").loadFileAsString(), "third");
    EXPECT_FALSE (trash().getChildFile ("info/Pad 3.qmp.trashinfo").exists());
    EXPECT_TRUE (trash().getChildFile ("info/Pad 4.qmp.trashinfo").exists());
}

// A preset's name is a name, whatever it begins with. Read as a path, "~x.qmp"
// is the home folder of a user called "x.qmp", and without one a path from
// wherever the host was started: the preset and its info went there, and the
// trash reported success.
TEST_F (UserTrashTest, NamesThatBeginWithATildeGoToTheTrashAndNowhereElse)
{
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    const auto runFolder = scratch.getChildFile ("run");
    ASSERT_TRUE (runFolder.createDirectory());
    ASSERT_TRUE (runFolder.setAsCurrentWorkingDirectory());

    struct Case { const char* name; const char* nameInTrash; };
    const Case cases[] = {
        { "~x.qmp", "~x.qmp" },
        { "~.qmp", "~.qmp" },
        { "~root.qmp", "~root.qmp" },
        { "~x.qmp", "~x 2.qmp" },   // the name is taken in the trash by now
    };

    for (const auto& c : cases)
    {
        const auto file = work.getChildFile (juce::String ("./") + c.name);
        const auto body = juce::String ("body of ") + c.nameInTrash;
        ASSERT_TRUE (file.replaceWithText (body)) << c.nameInTrash;

        EXPECT_TRUE (UserTrash::moveToTrash (file).wasOk()) << c.nameInTrash;
        EXPECT_FALSE (file.exists()) << c.nameInTrash;
        EXPECT_EQ (trash().getChildFile (juce::String ("files/") + c.nameInTrash).loadFileAsString(), body);

        const auto info = trash().getChildFile (juce::String ("info/") + c.nameInTrash + ".trashinfo").loadFileAsString();
        EXPECT_TRUE (info.contains ("Path=" + UserTrash::escapePath (file.getFullPathName()) + "\n")) << info;
    }

    EXPECT_EQ (runFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0);
    EXPECT_EQ (runFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, ".*"), 0);
    previousFolder.setAsCurrentWorkingDirectory();
}

TEST_F (UserTrashTest, AnUnusableTrashLeavesTheFileWhereItWasAndSaysWhy)
{
    // The data folder is a file, so no trash can be made in it.
    ASSERT_TRUE (dataHome.replaceWithText ("not a folder"));
    const auto file = work.getChildFile ("Keep.qmp");
    ASSERT_TRUE (file.replaceWithText ("keep me"));

    const auto result = UserTrash::moveToTrash (file);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("trash")) << result.getErrorMessage();
    EXPECT_EQ (file.loadFileAsString(), "keep me");
}

TEST_F (UserTrashTest, NothingToMoveCountsAsDone)
{
    EXPECT_TRUE (UserTrash::moveToTrash (work.getChildFile ("Missing.qmp")).wasOk());
    EXPECT_FALSE (trash().exists());
}

TEST_F (UserTrashTest, WithoutADataHomeTheTrashIsInTheHomeFolder)
{
    unsetenv ("XDG_DATA_HOME");
    EXPECT_EQ (UserTrash::getHomeTrash(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash"));

    // A data home must be an absolute path; a "~" in it is a shell's to expand.
    for (const char* notAbsolute : { "relative/path", "~/data", "~root/data", "" })
    {
        setenv ("XDG_DATA_HOME", notAbsolute, 1);
        EXPECT_EQ (UserTrash::getHomeTrash(),
                   juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash"))
            << notAbsolute;
    }
}

// A HOME that does not start at the root is no home, and without a home or a
// data home there is no trash: the file stays where it was, and the message says
// why, rather than a trash at the top of the filesystem or in the host's folder.
TEST_F (UserTrashTest, WithoutAHomeThereIsNoTrashAndTheFileStays)
{
    unsetenv ("XDG_DATA_HOME");
    const auto previousHome = juce::String::fromUTF8 (std::getenv ("HOME"));
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (work.setAsCurrentWorkingDirectory());
    const auto file = work.getChildFile ("Keep.qmp");
    ASSERT_TRUE (file.replaceWithText ("keep me"));

    for (const char* badHome : { "", "relative/home", "~root" })
    {
        setenv ("HOME", badHome, 1);
        EXPECT_EQ (UserTrash::getHomeTrash(), juce::File()) << "HOME=" << badHome;

        const auto result = UserTrash::moveToTrash (file);
        EXPECT_EQ (result.getErrorMessage(), "There is no home folder to keep a trash in.") << "HOME=" << badHome;
        EXPECT_EQ (file.loadFileAsString(), "keep me");
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);
    previousFolder.setAsCurrentWorkingDirectory();
    EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "a trash beside the preset";
    EXPECT_FALSE (juce::File ("/.local/share/Trash/files/Keep.qmp").exists());
}

// The info file is named after the file with ".trashinfo" behind it, so the
// longest names a folder takes cannot be trashed; that is what the message says.
TEST_F (UserTrashTest, ANameTooLongForTheTrashIsSaidToBeSo)
{
    const auto name = juce::String::repeatedString ("n", 251) + ".qmp";
    const auto file = work.getChildFile (name);
    ASSERT_TRUE (vorel::FileReplacement::replaceWith (file, "keep me", 7));

    const auto result = UserTrash::moveToTrash (file);

    EXPECT_EQ (result.getErrorMessage(), "The trash cannot hold a file named " + name + ": the name is too long.");
    EXPECT_EQ (file.loadFileAsString(), "keep me");
    EXPECT_EQ (trash().getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST (TrashInfoPath, EscapesEveryByteButThePlainOnes)
{
    struct Case { const char* path; const char* escaped; };
    const Case cases[] = {
        { "/home/u/Presets/Lead-1_a.b~.qmp", "/home/u/Presets/Lead-1_a.b~.qmp" },
        { "/a b/100%/x?#&=.qmp", "/a%20b/100%25/x%3F%23%26%3D.qmp" },
        { "/Bässe/\xe2\x80\x94.qmp", "/B%C3%A4sse/%E2%80%94.qmp" },
        { "/new\nline", "/new%0Aline" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UserTrash::escapePath (juce::String::fromUTF8 (c.path)), c.escaped) << c.path;
}

// XDG_DATA_HOME is read as the system reads a path: a ".." after a link climbs
// from where the link led, and "/.." is the root, so the trash is never made
// somewhere its text merely seems to name, nor in the folder the host runs in.
TEST_F (UserTrashTest, TheDataHomeIsResolvedByTheSystem)
{
    ASSERT_TRUE (scratch.getChildFile ("real/inner").createDirectory());
    ASSERT_TRUE (scratch.getChildFile ("x").createDirectory());
    ASSERT_EQ (symlink (scratch.getChildFile ("real/inner").getFullPathName().toRawUTF8(),
                        scratch.getChildFile ("x/lnk").getFullPathName().toRawUTF8()), 0);
    const auto previousFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (work.setAsCurrentWorkingDirectory());
    const auto path = scratch.getFullPathName().toStdString();

    for (const auto& dataHome : { path + "/x/lnk/../share", "/.." + path + "/x/lnk/../share" })
    {
        SCOPED_TRACE (dataHome);
        setenv ("XDG_DATA_HOME", dataHome.c_str(), 1);
        const auto file = work.getChildFile ("Gone.qmp");
        ASSERT_TRUE (file.replaceWithText ("trash me"));

        EXPECT_TRUE (UserTrash::moveToTrash (file).wasOk());
        EXPECT_EQ (UserTrash::getHomeTrash(), scratch.getChildFile ("real/share/Trash"));
        EXPECT_TRUE (scratch.getChildFile ("real/share/Trash/files/Gone.qmp").existsAsFile());
        EXPECT_FALSE (scratch.getChildFile ("x/share").exists()) << "a \"..\" folded by its text";
        scratch.getChildFile ("real/share").deleteRecursively();
    }

    EXPECT_TRUE (previousFolder.setAsCurrentWorkingDirectory());
    EXPECT_EQ (work.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << "a trash where the host runs";
}

// A trash on another file system than the file gets a copy, flushed and checked
// before the original goes: the file arrives whole, with its own permissions,
// and is in one place afterwards. A power cut right after the original went
// must not find the copy still only in the page cache, and a copy the disk
// would not take leaves the original where it was.
TEST_F (UserTrashTest, AcrossFileSystemsTheFileIsCopiedWholeBeforeTheOriginalGoes)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a file system";

    ASSERT_TRUE (dataHome.createDirectory());
    const auto mountPoint = dataHome.getFullPathName().toStdString();
    ASSERT_EQ (mount ("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m"), 0);
    struct Unmount { std::string path; ~Unmount() { umount2 (path.c_str(), MNT_DETACH); } } const unmount { mountPoint };

    const auto file = work.getChildFile ("Far.qmp");
    ASSERT_TRUE (file.replaceWithText ("carried across"));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0640), 0);

    std::vector<SystemCallSpy::Event> events;
    std::string original, copy, copyFolder;
    {
        const SystemCallSpy spy (scratch);
        EXPECT_TRUE (UserTrash::moveToTrash (file).wasOk());
        events = spy.events();
        original = spy.folderPath() + "/presets/Far.qmp";
        copyFolder = spy.folderPath() + "/data home/Trash/files";
        copy = copyFolder + "/Far.qmp";
    }

    const auto trashed = trash().getChildFile ("files/Far.qmp");
    struct stat info {};
    EXPECT_FALSE (file.exists());
    EXPECT_EQ (trashed.loadFileAsString(), "carried across");
    ASSERT_EQ (stat (trashed.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0640u);
    EXPECT_TRUE (trash().getChildFile ("info/Far.qmp.trashinfo").existsAsFile());

    // The last of the calls on the path in [from, to); to when there is none.
    const auto lastOf = [&events] (std::initializer_list<Call> calls, const std::string& path, size_t from, size_t to)
    {
        auto found = to;

        for (auto i = from; i < to; ++i)
            if (std::find (calls.begin(), calls.end(), events[i].call) != calls.end() && events[i].path == path)
                found = i;

        return found;
    };

    const auto story = SystemCallSpy::describe (events);
    const auto removal = lastOf ({ Call::unlink }, original, 0, events.size());
    ASSERT_LT (removal, events.size()) << "the original was not removed\n" << story;
    const auto lastWrite = lastOf ({ Call::write }, copy, 0, removal);
    ASSERT_LT (lastWrite, removal) << "the copy was not written before the original was removed\n" << story;
    const auto copyFlush = lastOf ({ Call::fsync, Call::fdatasync }, copy, lastWrite, removal);
    ASSERT_LT (copyFlush, removal) << "the copy was not flushed before the original was removed\n" << story;
    const auto folderFlush = lastOf ({ Call::fsync, Call::fdatasync }, copyFolder, copyFlush, removal);
    EXPECT_LT (folderFlush, removal) << "the copy's folder was not flushed before the original was removed\n" << story;

    const auto kept = work.getChildFile ("Kept.qmp");
    ASSERT_TRUE (kept.replaceWithText ("stays put"));
    {
        SystemCallSpy spy (trash().getChildFile ("files"));
        spy.failFileFlushes (EIO);
        EXPECT_FALSE (UserTrash::moveToTrash (kept).wasOk()) << "a copy that could not be flushed counted as trashed";
    }

    EXPECT_EQ (kept.loadFileAsString(), "stays put");
    EXPECT_FALSE (trash().getChildFile ("files/Kept.qmp").exists());
    EXPECT_FALSE (trash().getChildFile ("info/Kept.qmp.trashinfo").exists());
}
