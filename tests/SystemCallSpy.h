#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_helpers
{
// Watches what this process asks of the system for the files in one folder,
// and can make the system answer otherwise, while it exists (one at a time).
//
// The test executable itself defines write, fsync, fdatasync, rename, renameat,
// unlink, unlinkat, remove, open, openat, fchmod, fchown, fstatat (with its
// 64-bit twin), getdents64, getxattr and lgetxattr, so the code under test,
// linked into it, calls these first; each hands the call on to the next
// definition (a sanitizer's, then the C library's). Calls for anything outside
// the folder, from any thread, pass straight through, and while no spy exists
// nothing is looked at at all.
class SystemCallSpy
{
public:
    // unlink stands for unlink, unlinkat and remove alike.
    enum class Call { write, fsync, fdatasync, rename, unlink };

    struct Event
    {
        Call call;

        // The file the descriptor is open on, what a rename moves or what is
        // removed; where a rename moves it. Paths are as the system names them
        // (no links).
        std::string path, destination;

        // Set on the first write to each file, with what the file was just before.
        bool firstWrite = false;
        mode_t mode = 0;
        uid_t owner = 0;
        gid_t group = 0;
    };

    explicit SystemCallSpy (const juce::File& folder);
    ~SystemCallSpy();

    SystemCallSpy (const SystemCallSpy&) = delete;
    SystemCallSpy& operator= (const SystemCallSpy&) = delete;

    // The watched folder as events name it.
    const std::string& folderPath() const noexcept;

    // From now on, flushing a regular file in the folder fails with this error
    // (fsync and fdatasync; a folder still flushes).
    void failFileFlushes (int error);

    // From now on, changing the mode of a file in the folder fails with this
    // error, as on a file system that refuses chmod (some FUSE mounts).
    void failModeChanges (int error);

    // From now on, changing the owner or group of a file in the folder fails
    // with this error, as for a user who may not give a file away, or on a
    // file system that refuses chown.
    void failOwnerChanges (int error);

    // From now on, a change of owner and group of a file in the folder changes
    // its owner only, and says it changed both, as some file systems that map
    // owners and groups do.
    void keepGroupsInOwnerChanges();

    // From now on, there is no /proc for reads of attributes by path
    // (getxattr, lgetxattr): a path under /proc names nothing (ENOENT), as in a
    // chroot or a sandbox that has none.
    void hideProc();

    // From now on, the folder itself may be read but not searched: looking up
    // any name in it, "." too, fails with EACCES (fstatat and openat from a
    // descriptor of the folder), as for a folder left 0644. Root may search any
    // folder, so a test running as root cannot make one for real.
    void refuseSearches();

    // From now on, listings of the folder and of every folder in it give no
    // kinds of entries (DT_UNKNOWN), as some network and FUSE file systems do.
    void hideEntryKinds();

    // Runs the action once, just before this process renames anything onto the
    // path or opens it to create a file there: another process's doing in the
    // moment between a check and the step that acts on it. What the action does
    // itself passes straight through.
    void beforeTaking (const juce::File& path, std::function<void()> action);

    // Runs the action once, just before this process opens the path in any
    // way (to read, to write, to create it), renames aside: another process's
    // doing between the look that found what is there and the open.
    void beforeOpening (const juce::File& path, std::function<void()> action);
    bool actionRan() const;

    // Runs the action on a thread of its own on which the system call of that
    // number (SYS_faccessat2, say) fails with the error, for every file, as a
    // sandbox's seccomp filter makes it fail, or a kernel without the call
    // (ENOSYS): the C library's wrapper makes the call itself, past any
    // function defined here. False when no filter could be set; the action has
    // not run then.
    static bool runWhereCallFails (long number, int error, const std::function<void()>& action);

    std::vector<Event> events() const;

    // The events as lines of text, for a failure's message.
    static std::string describe (const std::vector<Event>& events);

    struct State;

private:
    std::unique_ptr<State> state;
};
} // namespace testing_helpers
