#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "SystemCallSpy.h"
#include "TestHelpers.h"
#include "core/FileReplacement.h"

using testing_helpers::SystemCallSpy;
using vorel::FileReplacement;
using Call = SystemCallSpy::Call;
using Events = std::vector<SystemCallSpy::Event>;

namespace
{
// Writes the text as another process would: straight into the file, no
// temporary file, no rename.
bool writeInPlace (const juce::File& file, const char* text)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    if (fd < 0)
        return false;

    const auto length = std::strlen (text);
    const auto written = ::write (fd, text, length) == static_cast<ssize_t> (length);
    return (::close (fd) == 0) && written;
}

bool makeFile (const juce::File& file, const char* text, mode_t mode)
{
    return writeInPlace (file, text) && ::chmod (file.getFullPathName().toRawUTF8(), mode) == 0;
}

struct stat statOf (const juce::File& file)
{
    struct stat info {};
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info;
}

std::string textOf (const juce::File& file)
{
    return file.loadFileAsString().toStdString();
}

mode_t modeOf (const juce::File& file)
{
    return statOf (file).st_mode & 07777;
}

std::string octal (mode_t mode)
{
    std::ostringstream text;
    text << std::oct << mode;
    return text.str();
}

juce::String reasonFor (int error)
{
    return juce::String (std::strerror (error)).toLowerCase();
}

Events firstWrites (const Events& events)
{
    Events firsts;

    for (const auto& event : events)
        if (event.firstWrite)
            firsts.push_back (event);

    return firsts;
}

bool isFlush (const SystemCallSpy::Event& event, const std::string& path)
{
    return (event.call == Call::fsync || event.call == Call::fdatasync) && event.path == path;
}

// The first rename onto the path; events.size() when there was none.
size_t renameOnto (const Events& events, const std::string& path)
{
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].call == Call::rename && events[i].destination == path)
            return i;

    return events.size();
}

// A folder of the test's own. The modes a save gives depend on the umask: each
// test starts from the usual one and the process gets its own back.
class FileReplacementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        previousUmask = ::umask (022);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        ::umask (previousUmask);
    }

    juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

    // The temporary files a save left behind.
    juce::StringArray leftovers() const
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".vexa-*"))
            names.add (file.getFileName());

        return names;
    }

    const juce::File folder = juce::File::createTempFile ("vexa-replacement");
    mode_t previousUmask = 022;
};

constexpr uid_t someUser = 12345, otherUser = 34567;
constexpr gid_t someGroup = 12345, otherGroup = 23456;

std::string accessListOf (const juce::File& file)
{
    char value[256];
    const auto size = ::getxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", value, sizeof (value));
    return size < 0 ? std::string() : std::string (value, static_cast<size_t> (size));
}
} // namespace

// A save must not let anyone read the new content whom the old file kept out,
// not even for the moment between the first byte and the rename.
TEST_F (FileReplacementTest, TheNewContentIsNoMoreOpenThanTheOldFileFromItsFirstByte)
{
    const auto file = child ("settings");
    const auto target = folder.getFullPathName().toStdString() + "/settings";

    for (const mode_t mode : { 0600, 0640, 0604, 0400 })
    {
        // Only root may replace a file its owner may not write.
        if ((mode & S_IWUSR) == 0 && geteuid() != 0)
            continue;

        ASSERT_TRUE (makeFile (file, "old secret", mode));
        const SystemCallSpy spy (folder);
        ASSERT_TRUE (FileReplacement::replaceWith (file, "new secret", 10)) << octal (mode);

        const auto events = spy.events();
        const auto firsts = firstWrites (events);
        ASSERT_EQ (firsts.size(), 1u) << octal (mode) << "\n" << SystemCallSpy::describe (events);
        EXPECT_NE (firsts[0].path, spy.folderPath() + "/settings") << "written in place";
        EXPECT_EQ (octal (firsts[0].mode & ~mode), "0")
            << "at " << octal (mode) << " the first write saw " << octal (firsts[0].mode);
        EXPECT_EQ (octal (modeOf (file)), octal (mode));
        EXPECT_EQ (textOf (file), "new secret");
    }
}

// A new file's mode is the kernel's to decide, as for any program's new file:
// the umask, or the folder's default ACL where it has one. Nothing changes it
// afterwards, so a file system that refuses a change of mode still takes it.
TEST_F (FileReplacementTest, ANewFileGetsItsModeFromTheKernel)
{
    for (const auto& c : testing_helpers::newFileModeCases())
    {
        SCOPED_TRACE (c.what);
        const auto place = child (c.what);
        ASSERT_TRUE (place.createDirectory());
        const testing_helpers::NewFileModeSetting setting (place, c);

        if (! setting.aclTaken)
            continue;

        const auto file = place.getChildFile ("new");
        ASSERT_TRUE (FileReplacement::replaceWith (file, "fresh", 5));
        EXPECT_EQ (octal (modeOf (file)), octal (c.expected));
        EXPECT_EQ (textOf (file), "fresh");
    }
}

// Some file systems refuse every change of mode (FUSE shares): a new file is
// saved there all the same, and so is a replacement that, left as private as
// it was made, lets nobody do more than the old file did; saved again, it is
// replaced again. One that would let its owner write a file that was read-only
// (root may replace one), or read one that was write-only, fails, and says why.
TEST_F (FileReplacementTest, AFileSystemThatRefusesChmodTakesWhatGrantsNoMoreThanBefore)
{
    const auto fresh = child ("fresh");
    const auto shared = child ("shared");
    const auto readOnly = child ("read-only");
    const auto writeOnly = child ("write-only");
    ASSERT_TRUE (makeFile (shared, "old", 0644));
    ASSERT_TRUE (makeFile (readOnly, "old", 0444));
    ASSERT_TRUE (makeFile (writeOnly, "old", 0200));

    SystemCallSpy spy (folder);
    spy.failModeChanges (EPERM);

    juce::String why;
    EXPECT_TRUE (FileReplacement::replaceWith (fresh, "new", 3, &why)) << why;
    EXPECT_EQ (textOf (fresh), "new");
    EXPECT_EQ (octal (modeOf (fresh)), octal (0644));

    for (const auto* text : { "once", "twice" })
    {
        EXPECT_TRUE (FileReplacement::replaceWith (shared, text, std::strlen (text), &why)) << why;
        EXPECT_EQ (textOf (shared), text);
        EXPECT_EQ (octal (modeOf (shared)), octal (0600));
    }

    const auto refusedPermissions = "cannot take the old one's permissions (" + reasonFor (EPERM);
    EXPECT_FALSE (FileReplacement::replaceWith (readOnly, "new", 3, &why));
    EXPECT_TRUE (why.contains (geteuid() == 0 ? refusedPermissions : "it is read-only (" + reasonFor (EACCES))) << why;
    EXPECT_EQ (textOf (readOnly), "old");

    EXPECT_FALSE (FileReplacement::replaceWith (writeOnly, "new", 3, &why));
    EXPECT_TRUE (why.contains (refusedPermissions)) << why;
    EXPECT_EQ (octal (modeOf (writeOnly)), octal (0200));
    ::chmod (writeOnly.getFullPathName().toRawUTF8(), 0600);
    EXPECT_EQ (textOf (writeOnly), "old");
    EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
}

// A file's ACL says who else may read and write it, and its mode's group bits
// are then the ACL's mask: the new file takes the ACL with the mode, before its
// first byte, so a named user keeps their access and the file's group gains
// none. A file without one gets none, even where its folder's default ACL
// would give a new file one. Where the file system refuses the mode, the ACL
// alone still makes the same permissions, and the save goes on.
TEST_F (FileReplacementTest, AReplacementKeepsTheOldFilesAccessList)
{
    using testing_helpers::aclAttribute, testing_helpers::aclOwner, testing_helpers::aclUser, testing_helpers::aclGroup,
        testing_helpers::aclMask, testing_helpers::aclOthers;
    const auto named = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, someUser }, { aclGroup, 4 }, { aclMask, 6 }, { aclOthers, 0 } });
    const auto folderDefault = aclAttribute ({ { aclOwner, 7 }, { aclUser, 7, someUser }, { aclGroup, 5 }, { aclMask, 7 }, { aclOthers, 0 } });

    struct Case { const char* what; bool fileAcl, folderAcl, chmodRefused; };
    const Case cases[] = {
        { "a named user's access", true, false, false },
        { "a named user's access, chmod refused", true, false, true },
        { "no ACL under a folder's default ACL", false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto place = child (c.what);
        const auto file = place.getChildFile ("shared.wav");
        ASSERT_TRUE (place.createDirectory());
        ASSERT_TRUE (makeFile (file, "old", 0640));

        if (c.folderAcl && ::setxattr (place.getFullPathName().toRawUTF8(), "system.posix_acl_default",
                                       folderDefault.data(), folderDefault.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACLs";

        if (c.fileAcl && ::setxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", named.data(), named.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACLs";

        const auto before = accessListOf (file);
        const auto modeBefore = modeOf (file);

        SystemCallSpy spy (place);

        if (c.chmodRefused)
            spy.failModeChanges (EPERM);

        juce::String why;
        ASSERT_TRUE (FileReplacement::replaceWith (file, "new", 3, &why)) << why;
        EXPECT_EQ (textOf (file), "new");
        EXPECT_EQ (accessListOf (file), before);
        EXPECT_EQ (octal (modeOf (file)), octal (modeBefore));

        const auto firsts = firstWrites (spy.events());
        ASSERT_EQ (firsts.size(), 1u);
        EXPECT_EQ (octal (firsts[0].mode & ~modeBefore), "0") << "the first write saw " << octal (firsts[0].mode);
    }
}

// Anyone who may write the folder (a shared one without the sticky bit) can
// put a file of their own in the old file's place between the look that found
// it and the read of its permissions. The new file never takes that file's
// ACL, which would let its owner read what was just written, with /proc or
// without it: the replacement is refused, or keeps the old file's own ACL.
TEST_F (FileReplacementTest, AFileSwappedInMeanwhileGivesTheNewOneNothing)
{
    using testing_helpers::aclAttribute, testing_helpers::aclOwner, testing_helpers::aclUser, testing_helpers::aclGroup,
        testing_helpers::aclMask, testing_helpers::aclOthers;
    const auto own = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, someUser }, { aclGroup, 4 }, { aclMask, 6 }, { aclOthers, 0 } });
    const auto strangers = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, otherUser }, { aclGroup, 6 }, { aclMask, 6 }, { aclOthers, 6 } });
    const auto file = child ("master.wav"), planted = child ("planted.wav");
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);

    for (const bool withProc : { true, false })
    {
        SCOPED_TRACE (withProc ? "with /proc" : "without /proc");
        ASSERT_TRUE (makeFile (file, "the owner's", 0640));
        ASSERT_TRUE (makeFile (planted, "the stranger's", 0666));

        if (::setxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", own.data(), own.size(), 0) != 0
            || ::setxattr (planted.getFullPathName().toRawUTF8(), "system.posix_acl_access", strangers.data(), strangers.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACLs";

        const auto ownList = accessListOf (file);
        SystemCallSpy spy (folder);

        if (! withProc)
            spy.hideProc();

        spy.beforeOpening (file, [&] { ::rename (planted.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()); });

        juce::String why;
        const auto saved = FileReplacement::replaceWith (file, "the owner's new", 15, &why);

        ASSERT_TRUE (spy.actionRan()) << "the old file was never opened";
        EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");

        if (saved)
        {
            EXPECT_EQ (textOf (file), "the owner's new");
            EXPECT_EQ (accessListOf (file), ownList) << "the new file has the ACL of a file swapped in meanwhile";
        }
        else
        {
            EXPECT_EQ (textOf (file), "the stranger's") << why;
        }
    }
}

// Whether a file can be made in the folder only the kernel says, and only to
// one who makes one: the check before any work makes the temporary file as the
// replacement would, and removes it. A new file, or one the writer may write,
// in a folder where no file can be made is refused before anything is written,
// and nothing is left behind. (Root may make a file in any folder: as root,
// the writer is another user.)
TEST_F (FileReplacementTest, WhereNoFileCanBeMadeAReplacementIsRefusedBeforeAnyWork)
{
    const auto asRoot = geteuid() == 0;
    const auto locked = child ("locked");
    const auto existing = locked.getChildFile ("master.wav"), fresh = locked.getChildFile ("new.wav");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (makeFile (existing, "old", 0644));

    const auto names = [&]
    {
        juce::StringArray found;

        for (const auto& entry : locked.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            found.add (entry.getFileName());

        return found.joinIntoString (", ");
    };

    for (const auto& path : { fresh, existing })
        EXPECT_EQ (FileReplacement::whyNotReplaceable (path), juce::String()) << path.getFileName();

    EXPECT_EQ (names(), "master.wav");

    for (const auto& entry : { locked, existing })
        ASSERT_TRUE (! asRoot || ::chown (entry.getFullPathName().toRawUTF8(), someUser, someGroup) == 0);

    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);
    const auto refusal = "no file can be made in its folder (" + reasonFor (EACCES) + ")";

    for (const auto& path : { fresh, existing })
    {
        SCOPED_TRACE (path.getFileName());
        juce::String beforeAnyWork, why;
        bool saved = false;
        {
            std::optional<testing_helpers::ActingAs> user;

            if (asRoot)
            {
                user.emplace (someUser, someGroup);
                ASSERT_TRUE (user->acting);
            }

            beforeAnyWork = FileReplacement::whyNotReplaceable (path);
            saved = FileReplacement::replaceWith (path, "new", 3, &why);
        }

        EXPECT_EQ (beforeAnyWork, refusal);
        EXPECT_FALSE (saved);
        EXPECT_EQ (why, refusal);
    }

    EXPECT_EQ (names(), "master.wav");
    EXPECT_EQ (textOf (existing), "old");
    ::chmod (locked.getFullPathName().toRawUTF8(), 0755);
}

// /dev/stdout and /dev/fd/N lead to a file open in a process, which lies in
// no folder a new file could be made in: such an output is refused by name,
// and the file is left as it is.
TEST_F (FileReplacementTest, AFileOpenThroughProcIsNotReplaced)
{
    const auto file = child ("out.wav");
    ASSERT_TRUE (makeFile (file, "old", 0644));
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (fd, 0);
    const juce::File link ("/dev/fd/" + juce::String (fd));

    juce::String why;
    EXPECT_FALSE (FileReplacement::replaceWith (link, "new", 3, &why));
    EXPECT_EQ (why, FileReplacement::whyNotReplaceable (link));
    EXPECT_TRUE (why.contains ("open in a process")) << why;
    EXPECT_EQ (textOf (file), "old");
    ::close (fd);
}

// Root saving a user's settings (a plug-in scanned by a host run with sudo)
// leaves the file the user's, and the user's own from the first byte on.
TEST_F (FileReplacementTest, RootSavingAUsersFileKeepsItTheUsersFromTheFirstByte)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";

    struct Case { uid_t owner; gid_t group; mode_t mode; };
    const Case cases[] = { { someUser, someGroup, 0600 }, { someUser, otherGroup, 0640 }, { someUser, 0, 0660 } };

    const auto file = child ("settings");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (makeFile (file, "the user's", 0644));
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), c.owner, c.group), 0);
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.mode), 0);

        const SystemCallSpy spy (folder);
        ASSERT_TRUE (FileReplacement::replaceWith (file, "saved by root", 13));

        const auto events = spy.events();
        const auto firsts = firstWrites (events);
        ASSERT_EQ (firsts.size(), 1u) << SystemCallSpy::describe (events);
        EXPECT_EQ (firsts[0].owner, c.owner) << "the first write saw the owner " << firsts[0].owner;
        EXPECT_EQ (firsts[0].group, c.group) << "the first write saw the group " << firsts[0].group;
        EXPECT_EQ (octal (firsts[0].mode & ~c.mode), "0") << "the first write saw " << octal (firsts[0].mode);

        const auto after = statOf (file);
        EXPECT_EQ (after.st_uid, c.owner);
        EXPECT_EQ (after.st_gid, c.group);
        EXPECT_EQ (octal (after.st_mode & 07777), octal (c.mode));
        EXPECT_EQ (textOf (file), "saved by root");
    }
}

// A user who may not give the new file the old one's owner or group keeps the
// permissions the old file gave them to whoever they were given: the user's own
// group never gains what another group had, and no set-id bit goes to the user.
// (The user may write each old file: root's, which others may write, or which
// the user's group may.)
TEST_F (FileReplacementTest, PermissionsOfAnOwnerOrGroupThatCannotBeKeptAreNotPassedOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";

    struct Case { const char* name; gid_t group; mode_t mode; gid_t groupAfter; mode_t modeAfter; };
    const Case cases[] = {
        { "a group the user is not in", otherGroup, 0646, someGroup, 0606 },
        { "the user's own group", someGroup, 0660, someGroup, 0660 },
        { "set-id bits of others", otherGroup, 06756, someGroup, 0706 },
    };

    ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), someUser, someGroup), 0);
    const auto file = child ("shared");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (makeFile (file, "root's", 0644));
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), 0, c.group), 0);
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.mode), 0);

        const SystemCallSpy spy (folder);
        bool saved = false;
        {
            const testing_helpers::ActingAs user (someUser, someGroup);
            ASSERT_TRUE (user.acting);
            saved = FileReplacement::replaceWith (file, "the user's", 10);
        }

        ASSERT_TRUE (saved) << c.name;
        const auto events = spy.events();
        const auto firsts = firstWrites (events);
        ASSERT_EQ (firsts.size(), 1u) << SystemCallSpy::describe (events);
        EXPECT_EQ (octal (firsts[0].mode & ~c.modeAfter), "0") << c.name << ": the first write saw " << octal (firsts[0].mode);

        const auto after = statOf (file);
        EXPECT_EQ (after.st_uid, someUser) << c.name;
        EXPECT_EQ (after.st_gid, c.groupAfter) << c.name;
        EXPECT_EQ (octal (after.st_mode & 07777), octal (c.modeAfter)) << c.name;
    }
}

namespace
{
// Replaces the file as FileReplacement does, where the system call
// faccessat2 answers as the kernel does (answer 0), or fails with the answer,
// as on a kernel before 5.8 (ENOSYS: the C library then judges by the mode
// alone) or under an older sandbox's seccomp profile (EPERM).
bool replaceWhereFaccessat2Answers (int answer, const juce::File& path, juce::String& why)
{
    bool saved = false;
    const auto replace = [&] { saved = FileReplacement::replaceWith (path, "new", 3, &why); };

    if (answer == 0)
        replace();
    else if (! SystemCallSpy::runWhereCallFails (SYS_faccessat2, answer, replace))
        ADD_FAILURE() << "no seccomp filter could be set";

    return saved;
}
} // namespace

// A file the writer may not write is left as it is, as cp leaves it, before
// anything is made: the kernel's own check says so, the ACL counted, whatever
// the kernel, the C library and the sandbox. The writer is the user running
// the test, or as root another user, since root may write any file: root
// replaces a read-only file as root's cp does.
TEST_F (FileReplacementTest, AFileTheWriterMayNotWriteIsLeftAsItIs)
{
    using testing_helpers::aclAttribute, testing_helpers::aclOwner, testing_helpers::aclUser, testing_helpers::aclGroup,
        testing_helpers::aclMask, testing_helpers::aclOthers;
    const auto asRoot = geteuid() == 0;
    const auto writer = asRoot ? someUser : geteuid();
    const auto grant = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, writer }, { aclGroup, 4 }, { aclMask, 6 }, { aclOthers, 4 } });
    const auto deny = aclAttribute ({ { aclOwner, 6 }, { aclUser, 4, writer }, { aclGroup, 6 }, { aclMask, 6 }, { aclOthers, 6 } });
    const auto readOnly = "it is read-only (" + reasonFor (EACCES) + ")";

    if (asRoot)
    {
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), someUser, someGroup), 0);
    }

    struct Case { const char* what; mode_t mode; bool others; const std::string* acl; bool throughLink; bool refused; mode_t modeAfter; };
    const Case cases[] = {
        { "the writer's read-only file", 0444, false, nullptr, false, true, 0444 },
        { "a link to the writer's read-only file", 0444, false, nullptr, true, true, 0444 },
        { "the writer's file", 0644, false, nullptr, false, false, 0644 },
        { "another user's private file", 0600, true, nullptr, false, true, 0600 },
        { "another user's file an ACL lets the writer write", 0644, true, &grant, false, false, 0604 },
        { "another user's file an ACL keeps the writer from writing", 0666, true, &deny, false, true, 0666 },
    };

    for (const int answer : { 0, ENOSYS, EPERM })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + ", faccessat2 answering " + (answer == 0 ? "as the kernel does" : std::strerror (answer)));

            if (c.others && ! asRoot)
                continue;

            const auto file = child ("master.wav");
            const auto path = c.throughLink ? child ("link.wav") : file;
            file.deleteFile();
            ASSERT_TRUE (makeFile (file, "old", c.mode));
            ASSERT_TRUE (! asRoot || ::chown (file.getFullPathName().toRawUTF8(), c.others ? otherUser : someUser,
                                              c.others ? otherGroup : someGroup) == 0);
            ASSERT_TRUE (! c.throughLink || path.isSymbolicLink() || ::symlink ("master.wav", path.getFullPathName().toRawUTF8()) == 0);

            if (c.acl != nullptr && ::setxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", c.acl->data(), c.acl->size(), 0) != 0)
                continue; // this file system keeps no ACLs

            const auto modeBefore = modeOf (file);
            const SystemCallSpy spy (folder);
            juce::String why;
            bool saved = false;
            {
                std::optional<testing_helpers::ActingAs> user;

                if (asRoot)
                {
                    user.emplace (someUser, someGroup);
                    ASSERT_TRUE (user->acting);
                }

                saved = replaceWhereFaccessat2Answers (answer, path, why);
            }

            EXPECT_EQ (saved, ! c.refused) << why;
            EXPECT_EQ (why, c.refused ? readOnly : juce::String());
            EXPECT_EQ (textOf (file), c.refused ? "old" : "new");
            EXPECT_EQ (octal (modeOf (file)), octal (c.refused ? modeBefore : c.modeAfter));
            EXPECT_TRUE (! c.throughLink || path.isSymbolicLink());
            EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");

            if (c.refused)
            {
                EXPECT_TRUE (spy.events().empty()) << "something was made\n" << SystemCallSpy::describe (spy.events());
            }
        }

        if (! asRoot)
            continue;

        const auto file = child ("root's.wav");
        file.deleteFile();
        ASSERT_TRUE (makeFile (file, "old", 0444));
        juce::String why;
        EXPECT_TRUE (replaceWhereFaccessat2Answers (answer, file, why)) << why;
        EXPECT_EQ (textOf (file), "new");
        EXPECT_EQ (octal (modeOf (file)), "444");
    }
}

// On a file system that refuses chmod but keeps ACLs, a writer who cannot give
// the new file the old one's owner and group does not hand the old group's
// share to the group the new file has: it gets nothing, as where chmod works.
// Where the change of owner says it kept the group but did not, the new file's
// own group is what counts, and the old file stays.
TEST_F (FileReplacementTest, AGroupThatCannotBeKeptGetsNothingWhereChmodIsRefused)
{
    using testing_helpers::aclAttribute, testing_helpers::aclOwner, testing_helpers::aclUser, testing_helpers::aclGroup,
        testing_helpers::aclMask, testing_helpers::aclOthers;

    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user's group needs root";

    // The old file's owner lets the writer (root, here) write it.
    const auto shared = aclAttribute ({ { aclOwner, 6 }, { aclUser, 6, 0 }, { aclGroup, 4 }, { aclMask, 6 }, { aclOthers, 0 } });

    struct Case { const char* what; bool refused; bool saved; };
    const Case cases[] = {
        { "the owner and the group refused", true, true },
        { "the owner given, the group kept as it was", false, false },
    };

    const auto file = child ("master.wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        file.deleteFile();
        ASSERT_TRUE (makeFile (file, "old", 0640));
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), someUser, otherGroup), 0);

        if (::setxattr (file.getFullPathName().toRawUTF8(), "system.posix_acl_access", shared.data(), shared.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no ACLs";

        const auto before = statOf (file);
        const auto listBefore = accessListOf (file);

        SystemCallSpy spy (folder);
        spy.failModeChanges (EPERM);

        if (c.refused)
            spy.failOwnerChanges (EPERM);
        else
            spy.keepGroupsInOwnerChanges();

        juce::String why;
        const auto saved = FileReplacement::replaceWith (file, "new", 3, &why);
        const auto after = statOf (file);

        EXPECT_EQ (saved, c.saved) << why;
        EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");

        if (saved)
        {
            ASSERT_NE (after.st_gid, otherGroup);
            EXPECT_EQ (octal (after.st_mode & 070), "0") << "the group " << after.st_gid << " may use the file: "
                                                         << octal (after.st_mode & 07777);
            EXPECT_EQ (textOf (file), "new");
            continue;
        }

        EXPECT_TRUE (why.contains ("cannot take the old one's permissions (" + reasonFor (EPERM))) << why;
        EXPECT_EQ (textOf (file), "old");
        EXPECT_EQ (after.st_gid, before.st_gid);
        EXPECT_EQ (octal (after.st_mode & 07777), octal (before.st_mode & 07777));
        EXPECT_EQ (accessListOf (file), listBefore);
    }
}

// A crash or a power cut after a save leaves the old file or the new one whole:
// the new bytes are on the disk before the rename puts them in the old one's
// place, and the rename is once the folder has been flushed.
TEST_F (FileReplacementTest, TheFileIsFlushedBeforeItTakesThePlaceAndTheFolderAfter)
{
    for (const bool replacing : { true, false })
    {
        const auto file = child (replacing ? "existing" : "new");

        if (replacing)
        {
            ASSERT_TRUE (makeFile (file, "old content", 0644));
        }

        const SystemCallSpy spy (folder);
        ASSERT_TRUE (FileReplacement::replaceWith (file, "new content", 11));

        const auto events = spy.events();
        const auto story = SystemCallSpy::describe (events);
        const auto rename = renameOnto (events, spy.folderPath() + "/" + file.getFileName().toStdString());
        ASSERT_LT (rename, events.size()) << "nothing was renamed onto the file\n" << story;

        const auto& moved = events[rename].path;
        size_t lastWrite = 0;

        for (size_t i = 0; i < rename; ++i)
            if (events[i].call == Call::write && events[i].path == moved)
                lastWrite = i;

        bool fileFlushed = false, folderFlushed = false;

        for (size_t i = lastWrite; i < rename; ++i)
            fileFlushed = fileFlushed || isFlush (events[i], moved);

        for (size_t i = rename; i < events.size(); ++i)
            folderFlushed = folderFlushed || isFlush (events[i], spy.folderPath());

        EXPECT_TRUE (fileFlushed) << (replacing ? "replacing" : "making") << ": no flush of the written file before the rename\n" << story;
        EXPECT_TRUE (folderFlushed) << (replacing ? "replacing" : "making") << ": no flush of the folder after the rename\n" << story;
        EXPECT_EQ (textOf (file), "new content");
    }
}

// A flush that fails means the bytes may never reach the disk: the save fails,
// says why, and nothing takes the old file's place.
TEST_F (FileReplacementTest, AFileThatCannotBeFlushedIsNotSaved)
{
    for (const int error : { EIO, ENOSPC, EDQUOT })
    {
        for (const bool replacing : { true, false })
        {
            const auto file = child ("settings");
            file.deleteFile();

            if (replacing)
            {
                ASSERT_TRUE (makeFile (file, "old content", 0600));
            }

            SystemCallSpy spy (folder);
            spy.failFileFlushes (error);
            juce::String why;
            const auto where = reasonFor (error) + (replacing ? ", replacing" : ", making");

            EXPECT_FALSE (FileReplacement::replaceWith (file, "new content", 11, &why)) << where;
            EXPECT_TRUE (why.contains (reasonFor (error))) << where << ": " << why;

            if (replacing)
            {
                EXPECT_EQ (textOf (file), "old content") << where;
            }
            else
            {
                EXPECT_FALSE (file.exists()) << where;
            }

            const auto events = spy.events();
            EXPECT_EQ (renameOnto (events, spy.folderPath() + "/settings"), events.size())
                << where << "\n" << SystemCallSpy::describe (events);
            EXPECT_TRUE (leftovers().isEmpty()) << where << ": " << leftovers().joinIntoString (", ");
        }
    }
}

// Another process may make the file between the look that finds nothing there
// and the step that makes it: whatever it put there stays.
TEST_F (FileReplacementTest, MakingAFileNeverReplacesWhatAppearedMeanwhile)
{
    const auto file = child ("cache");
    const auto elsewhere = child ("elsewhere");

    struct Case
    {
        const char* name;
        std::function<bool()> appear;
        std::function<bool()> stillThere;
    };

    const Case cases[] = {
        { "a file written meanwhile",
          [&] { return writeInPlace (file, "written meanwhile"); },
          [&] { return textOf (file) == "written meanwhile"; } },
        { "a link made meanwhile",
          [&] { return ::symlink ("elsewhere", file.getFullPathName().toRawUTF8()) == 0; },
          [&] { return file.isSymbolicLink() && ! elsewhere.exists(); } },
    };

    for (const auto& c : cases)
    {
        file.deleteFile();
        SystemCallSpy spy (folder);
        bool appeared = false;
        spy.beforeTaking (file, [&] { appeared = c.appear(); });

        const auto made = FileReplacement::createIfVacant (file);

        ASSERT_TRUE (spy.actionRan()) << c.name << ": nothing made or renamed onto the path";
        ASSERT_TRUE (appeared) << c.name;
        EXPECT_FALSE (made) << c.name;
        EXPECT_TRUE (c.stillThere()) << c.name << " was replaced";
        EXPECT_TRUE (leftovers().isEmpty()) << c.name << ": " << leftovers().joinIntoString (", ");
    }
}

// The empty file is on the disk, under its name, once the call returns.
TEST_F (FileReplacementTest, MakingAFileFlushesItAndThenItsFolder)
{
    const auto file = child ("cache");
    const SystemCallSpy spy (folder);
    ASSERT_TRUE (FileReplacement::createIfVacant (file));

    const auto events = spy.events();
    const auto target = spy.folderPath() + "/cache";
    size_t fileFlush = events.size();

    for (size_t i = 0; i < events.size() && fileFlush == events.size(); ++i)
        if (isFlush (events[i], target))
            fileFlush = i;

    bool folderFlushed = false;

    for (size_t i = fileFlush; i < events.size(); ++i)
        folderFlushed = folderFlushed || isFlush (events[i], spy.folderPath());

    EXPECT_LT (fileFlush, events.size()) << "the file was not flushed\n" << SystemCallSpy::describe (events);
    EXPECT_TRUE (folderFlushed) << "its folder was not flushed after it\n" << SystemCallSpy::describe (events);
    EXPECT_EQ (file.getSize(), 0);
    EXPECT_EQ (octal (modeOf (file)), "644");
}

TEST_F (FileReplacementTest, MakingAFileLeavesWhateverIsThereAsItWas)
{
    const auto file = child ("file"), linked = child ("linked"), gone = child ("gone");
    ASSERT_TRUE (makeFile (file, "content", 0600));
    ASSERT_TRUE (makeFile (linked, "linked content", 0644));
    ASSERT_EQ (::symlink ("gone", child ("dangling link").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("linked", child ("link").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (child ("sub").createDirectory());

    for (const char* name : { "file", "dangling link", "link", "sub" })
        EXPECT_FALSE (FileReplacement::createIfVacant (child (name))) << name;

    EXPECT_EQ (textOf (file), "content");
    EXPECT_EQ (octal (modeOf (file)), "600");
    EXPECT_EQ (textOf (linked), "linked content");
    EXPECT_TRUE (child ("dangling link").isSymbolicLink());
    EXPECT_TRUE (child ("link").isSymbolicLink());
    EXPECT_FALSE (gone.exists()) << "the dangling link was followed";
    EXPECT_TRUE (child ("sub").isDirectory());
    EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
}

namespace
{
// A file system of 64 kB of its own, mounted in a folder of the test's, so a
// save can meet a full or a read-only disk. It is gone after the test, also
// after one that failed.
class SmallFileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a file system needs root";

        ASSERT_TRUE (mountPoint.createDirectory());
        ASSERT_EQ (::mount ("tmpfs", path(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755"), 0)
            << std::strerror (errno);
        mounted = true;
        ASSERT_TRUE (makeFile (file, "old content", 0644));
    }

    void TearDown() override
    {
        if (mounted)
        {
            EXPECT_EQ (::umount2 (path(), MNT_DETACH), 0) << std::strerror (errno);
        }

        mountPoint.deleteRecursively();
    }

    const char* path() const { return mountPoint.getFullPathName().toRawUTF8(); }

    // Writes until the file system has no room left.
    bool fill() const
    {
        const auto fd = ::open (mountPoint.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string chunk (4096, 'f');
        auto written = fd >= 0 ? ::write (fd, chunk.data(), chunk.size()) : -1;

        while (written > 0)
            written = ::write (fd, chunk.data(), chunk.size());

        const auto full = written < 0 && errno == ENOSPC;
        return (fd >= 0 && ::close (fd) == 0) && full;
    }

    juce::StringArray leftovers() const
    {
        juce::StringArray names;

        for (const auto& found : mountPoint.findChildFiles (juce::File::findFilesAndDirectories, false, ".vexa-*"))
            names.add (found.getFileName());

        return names;
    }

    const juce::File mountPoint = juce::File::createTempFile ("vexa-small-disk");
    const juce::File file = mountPoint.getChildFile ("settings");
    bool mounted = false;
};
} // namespace

TEST_F (SmallFileSystemTest, AFullDiskIsSaidAndTheOldFileKept)
{
    const std::string content (200 * 1024, 'n');

    for (const bool filledFirst : { false, true })
    {
        if (filledFirst)
        {
            ASSERT_TRUE (fill());
        }

        juce::String why;
        EXPECT_FALSE (FileReplacement::replaceWith (file, content.data(), content.size(), &why));
        EXPECT_TRUE (why.contains ("no space left on device")) << why;
        EXPECT_EQ (textOf (file), "old content");
        EXPECT_TRUE (leftovers().isEmpty()) << leftovers().joinIntoString (", ");
    }
}

TEST_F (SmallFileSystemTest, AReadOnlyDiskIsSaidAndNothingIsWritten)
{
    ASSERT_EQ (::mount (nullptr, path(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror (errno);

    for (const char* name : { "settings", "new" })
    {
        juce::String why;
        EXPECT_FALSE (FileReplacement::replaceWith (mountPoint.getChildFile (name), "new content", 11, &why)) << name;
        EXPECT_TRUE (why.contains ("read-only file system")) << name << ": " << why;
        EXPECT_EQ (FileReplacement::whyNotReplaceable (mountPoint.getChildFile (name)), why) << "before any work";
    }

    EXPECT_FALSE (FileReplacement::createIfVacant (mountPoint.getChildFile ("cache")));
    EXPECT_EQ (textOf (file), "old content");
    EXPECT_FALSE (mountPoint.getChildFile ("new").exists());
}
