#include "SystemCallSpy.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iterator>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace testing_helpers
{
struct SystemCallSpy::State
{
    std::string folder;

    mutable std::mutex lock;
    std::vector<Event> events;
    std::set<std::pair<dev_t, ino_t>> written;
    int flushError = 0;
    int modeChangeError = 0;
    int ownerChangeError = 0;
    bool groupsKeptInOwnerChanges = false;
    bool procHidden = false;
    bool searchesRefused = false;
    bool entryKindsHidden = false;
    std::string takenPath;
    std::function<void()> action;
    bool actionOnOpen = false; // any open runs it, a rename not; else a creating open or a rename
    bool ran = false;
};

namespace
{
using State = SystemCallSpy::State;
using Call = SystemCallSpy::Call;

// Every thread of the process comes through the calls below, the spy or not;
// while none exists, one load of armed is all they cost. A call that finds it
// armed counts itself in calls first, and the spy, once disarmed, waits for calls
// to drop to none before its state goes: the one order that lets neither side
// miss the other is the sequentially consistent one (the default).
std::atomic<State*> armed { nullptr };
std::atomic<int> calls { 0 };

// Set while this thread does the spy's own work, or a test's action: none of the
// calls made meanwhile is watched again.
thread_local bool busy = false;

// The state for one call, when a spy is armed and this thread is not busy.
class Visit
{
public:
    Visit()
    {
        if (busy || armed.load() == nullptr)
            return;

        ++calls;
        state = armed.load();

        if (state == nullptr)
        {
            --calls;
            return;
        }

        busy = true;
        savedErrno = errno;
    }

    ~Visit()
    {
        if (state == nullptr)
            return;

        errno = savedErrno;
        busy = false;
        --calls;
    }

    Visit (const Visit&) = delete;
    Visit& operator= (const Visit&) = delete;

    State* state = nullptr;

private:
    int savedErrno = 0;
};

// The next definition of a call: the sanitizer's, when one is loaded, else the C library's.
template <typename Function>
Function next (std::atomic<void*>& slot, const char* name)
{
    auto* found = slot.load (std::memory_order_acquire);

    if (found == nullptr)
    {
        found = ::dlsym (RTLD_NEXT, name);

        if (found == nullptr)
            std::abort();

        slot.store (found, std::memory_order_release);
    }

    return reinterpret_cast<Function> (found);
}

std::atomic<void*> nextWrite, nextFsync, nextFdatasync, nextRename, nextRenameat, nextUnlink, nextUnlinkat, nextRemove,
    nextOpen, nextOpenat, nextFchmod, nextFchown, nextFstatat, nextFstatat64, nextGetdents64, nextGetxattr, nextLgetxattr;

std::string pathOf (int fd)
{
    char link[64];
    std::snprintf (link, sizeof (link), "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const auto length = ::readlink (link, target, sizeof (target));
    return length > 0 ? std::string (target, static_cast<size_t> (length)) : std::string();
}

std::string pathAt (int folder, const char* name)
{
    if (name == nullptr || *name == '\0')
        return {};

    if (*name == '/')
        return name;

    std::string base;

    if (folder == AT_FDCWD)
    {
        char current[PATH_MAX];
        base = ::getcwd (current, sizeof (current)) != nullptr ? current : "";
    }
    else
    {
        base = pathOf (folder);
    }

    return base + "/" + name;
}

std::string canonical (const juce::File& file)
{
    char resolved[PATH_MAX];
    const auto path = file.getFullPathName();
    return ::realpath (path.toRawUTF8(), resolved) != nullptr ? resolved : path.toStdString();
}

bool isInside (const State& state, const std::string& path)
{
    const auto& folder = state.folder;
    return path.compare (0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

void noteWrite (State& state, int fd)
{
    auto path = pathOf (fd);
    struct stat info {};

    if (! isInside (state, path) || ::fstat (fd, &info) != 0)
        return;

    const std::scoped_lock hold (state.lock);
    SystemCallSpy::Event event { Call::write, std::move (path), {} };
    event.firstWrite = state.written.emplace (info.st_dev, info.st_ino).second;
    event.mode = info.st_mode & 07777;
    event.owner = info.st_uid;
    event.group = info.st_gid;
    state.events.push_back (std::move (event));
}

// The error this flush is to fail with; 0 to let it through.
int noteFlush (State& state, int fd, Call call)
{
    auto path = pathOf (fd);

    if (! isInside (state, path))
        return 0;

    struct stat info {};
    const auto isFile = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
    const std::scoped_lock hold (state.lock);
    state.events.push_back ({ call, std::move (path), {} });
    return isFile ? state.flushError : 0;
}

// The error this change of mode is to fail with; 0 to let it through.
int modeChangeErrorFor (State& state, int fd)
{
    if (! isInside (state, pathOf (fd)))
        return 0;

    const std::scoped_lock hold (state.lock);
    return state.modeChangeError;
}

// How a change of owner of a file is to go.
struct OwnerChange
{
    int error = 0;          // fails with this, when not 0
    bool groupKept = false; // changes the owner only, and says it changed both
};

OwnerChange ownerChangeFor (State& state, int fd)
{
    if (! isInside (state, pathOf (fd)))
        return {};

    const std::scoped_lock hold (state.lock);
    return { state.ownerChangeError, state.groupsKeptInOwnerChanges };
}

// True when this reads by a path under /proc while the spy hides it.
bool hidesProc (const char* path)
{
    const Visit visit;

    if (visit.state == nullptr || path == nullptr || std::strncmp (path, "/proc/", 6) != 0)
        return false;

    const std::scoped_lock hold (visit.state->lock);
    return visit.state->procHidden;
}

// True when this looks a name up in the folder while its searches are refused.
bool isRefusedSearch (State& state, int folder, const char* name)
{
    if (name == nullptr || *name == '\0' || *name == '/' || folder == AT_FDCWD)
        return false;

    {
        const std::scoped_lock hold (state.lock);

        if (! state.searchesRefused)
            return false;
    }

    return pathOf (folder) == state.folder;
}

// A lookup, refused (with EACCES in errno) when the spy says so.
bool refusesSearch (int folder, const char* name)
{
    const Visit visit;
    return visit.state != nullptr && isRefusedSearch (*visit.state, folder, name);
}

// Clears the kinds of the entries a listing of the folder or of one inside it
// gave, when the spy says so.
void hideKinds (int listed, void* entries, ssize_t size)
{
    const Visit visit;

    if (visit.state == nullptr || size <= 0)
        return;

    {
        const std::scoped_lock hold (visit.state->lock);

        if (! visit.state->entryKindsHidden)
            return;
    }

    if (! isInside (*visit.state, pathOf (listed)))
        return;

    for (ssize_t at = 0; at < size;)
    {
        auto* entry = reinterpret_cast<struct dirent64*> (static_cast<char*> (entries) + at);
        entry->d_type = DT_UNKNOWN;
        at += entry->d_reclen;
    }
}

// What a call does to the path it names.
enum class Step { rename, open, create };

// The test's action, taken out of the state, when this call is the one it waits for.
std::function<void()> actionFor (State& state, const std::string& destination, Step step)
{
    const std::scoped_lock hold (state.lock);
    const auto awaited = state.actionOnOpen ? step != Step::rename : step != Step::open;

    if (state.ran || state.action == nullptr || ! awaited || destination != state.takenPath)
        return nullptr;

    state.ran = true;
    return std::exchange (state.action, nullptr);
}

void noteRename (State& state, std::string from, std::string to)
{
    if (const auto action = actionFor (state, to, Step::rename))
        action();

    if (! isInside (state, from) && ! isInside (state, to))
        return;

    const std::scoped_lock hold (state.lock);
    state.events.push_back ({ Call::rename, std::move (from), std::move (to) });
}

// A removal, noted when a spy is armed and this thread is not busy.
void noteRemoval (int folder, const char* name)
{
    const Visit visit;

    if (visit.state == nullptr)
        return;

    auto path = pathAt (folder, name);

    if (! isInside (*visit.state, path))
        return;

    const std::scoped_lock hold (visit.state->lock);
    visit.state->events.push_back ({ Call::unlink, std::move (path), {} });
}

void noteOpen (State& state, int folder, const char* name, int flags)
{
    const auto creates = (flags & O_CREAT) != 0;

    {
        // Most opens concern no action: their paths are not worked out.
        const std::scoped_lock hold (state.lock);

        if (state.action == nullptr || (! creates && ! state.actionOnOpen))
            return;
    }

    if (const auto action = actionFor (state, pathAt (folder, name), creates ? Step::create : Step::open))
        action();
}

// The mode an open's last argument holds: there only when the flags create a file.
mode_t modeAfter (int flags, va_list arguments)
{
    const auto createsFile = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return createsFile ? static_cast<mode_t> (va_arg (arguments, unsigned int)) : mode_t {};
}

// An open, noted when a spy is armed and this thread is not busy.
void noteOpen (int folder, const char* path, int flags)
{
    if (const Visit visit; visit.state != nullptr)
        noteOpen (*visit.state, folder, path, flags);
}
} // namespace

SystemCallSpy::SystemCallSpy (const juce::File& folder) : state (std::make_unique<State>())
{
    state->folder = canonical (folder);
    State* none = nullptr;
    const auto alone = armed.compare_exchange_strong (none, state.get());
    jassertquiet (alone);
}

SystemCallSpy::~SystemCallSpy()
{
    State* mine = state.get();
    armed.compare_exchange_strong (mine, nullptr);

    while (calls.load() != 0)
        std::this_thread::yield();
}

const std::string& SystemCallSpy::folderPath() const noexcept
{
    return state->folder;
}

void SystemCallSpy::failFileFlushes (int error)
{
    const std::scoped_lock hold (state->lock);
    state->flushError = error;
}

namespace
{
void awaitStep (State& state, const juce::File& path, std::function<void()> action, bool onOpen)
{
    // The path may name nothing yet: its folder is what has a canonical name.
    auto taken = canonical (path.getParentDirectory()) + "/" + path.getFileName().toStdString();
    const std::scoped_lock hold (state.lock);
    state.takenPath = std::move (taken);
    state.action = std::move (action);
    state.actionOnOpen = onOpen;
    state.ran = false;
}
} // namespace

void SystemCallSpy::beforeTaking (const juce::File& path, std::function<void()> action)
{
    awaitStep (*state, path, std::move (action), false);
}

void SystemCallSpy::beforeOpening (const juce::File& path, std::function<void()> action)
{
    awaitStep (*state, path, std::move (action), true);
}

bool SystemCallSpy::runWhereCallFails (long number, int error, const std::function<void()>& action)
{
#if defined(__x86_64__) || defined(__aarch64__)
  #if defined(__x86_64__)
    constexpr uint32_t architecture = AUDIT_ARCH_X86_64;
  #else
    constexpr uint32_t architecture = AUDIT_ARCH_AARCH64;
  #endif

    // Any other architecture's calls (a 32-bit one's numbers differ) pass.
    sock_filter filter[] = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t> (number), 0, 1),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t> (error) & SECCOMP_RET_DATA)),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program { static_cast<unsigned short> (std::size (filter)), filter };
    bool filtered = false;

    // A filter set without SECCOMP_FILTER_FLAG_TSYNC holds for the thread that
    // set it alone, and goes with it. Setting one takes no_new_privs, which
    // also holds for that thread alone.
    std::thread thread ([&]
    {
        filtered = ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                   && ::syscall (SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;

        if (filtered)
            action();
    });

    thread.join();
    return filtered;
#else
    juce::ignoreUnused (number, error, action);
    return false;
#endif
}

void SystemCallSpy::failModeChanges (int error)
{
    const std::scoped_lock hold (state->lock);
    state->modeChangeError = error;
}

void SystemCallSpy::failOwnerChanges (int error)
{
    const std::scoped_lock hold (state->lock);
    state->ownerChangeError = error;
}

void SystemCallSpy::keepGroupsInOwnerChanges()
{
    const std::scoped_lock hold (state->lock);
    state->groupsKeptInOwnerChanges = true;
}

void SystemCallSpy::hideProc()
{
    const std::scoped_lock hold (state->lock);
    state->procHidden = true;
}

void SystemCallSpy::refuseSearches()
{
    const std::scoped_lock hold (state->lock);
    state->searchesRefused = true;
}

void SystemCallSpy::hideEntryKinds()
{
    const std::scoped_lock hold (state->lock);
    state->entryKindsHidden = true;
}

bool SystemCallSpy::actionRan() const
{
    const std::scoped_lock hold (state->lock);
    return state->ran;
}

std::vector<SystemCallSpy::Event> SystemCallSpy::events() const
{
    const std::scoped_lock hold (state->lock);
    return state->events;
}

std::string SystemCallSpy::describe (const std::vector<Event>& events)
{
    std::ostringstream text;

    for (const auto& event : events)
    {
        switch (event.call)
        {
            case Call::write: text << "write "; break;
            case Call::fsync: text << "fsync "; break;
            case Call::fdatasync: text << "fdatasync "; break;
            case Call::rename: text << "rename "; break;
            case Call::unlink: text << "unlink "; break;
        }

        text << event.path;

        if (event.call == Call::rename)
            text << " -> " << event.destination;

        if (event.firstWrite)
            text << " (first write: mode " << std::oct << event.mode << std::dec << ", owner " << event.owner
                 << ", group " << event.group << ")";

        text << "\n";
    }

    return text.str();
}
} // namespace testing_helpers

using testing_helpers::Visit;
using testing_helpers::Call;

extern "C" ssize_t write (int fd, const void* bytes, size_t count)
{
    if (const Visit visit; visit.state != nullptr)
        testing_helpers::noteWrite (*visit.state, fd);

    return testing_helpers::next<ssize_t (*) (int, const void*, size_t)> (testing_helpers::nextWrite, "write") (fd, bytes, count);
}

namespace testing_helpers
{
// fsync and fdatasync alike: noted, and failed when the spy says so.
int flush (int fd, Call call, std::atomic<void*>& slot, const char* name)
{
    int error = 0;

    if (const Visit visit; visit.state != nullptr)
        error = noteFlush (*visit.state, fd, call);

    if (error != 0)
    {
        errno = error;
        return -1;
    }

    return next<int (*) (int)> (slot, name) (fd);
}
} // namespace testing_helpers

extern "C" int fsync (int fd)
{
    return testing_helpers::flush (fd, Call::fsync, testing_helpers::nextFsync, "fsync");
}

extern "C" int fdatasync (int fd)
{
    return testing_helpers::flush (fd, Call::fdatasync, testing_helpers::nextFdatasync, "fdatasync");
}

extern "C" int rename (const char* from, const char* to) noexcept
{
    if (const Visit visit; visit.state != nullptr)
        testing_helpers::noteRename (*visit.state, testing_helpers::pathAt (AT_FDCWD, from), testing_helpers::pathAt (AT_FDCWD, to));

    return testing_helpers::next<int (*) (const char*, const char*)> (testing_helpers::nextRename, "rename") (from, to);
}

extern "C" int renameat (int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    if (const Visit visit; visit.state != nullptr)
        testing_helpers::noteRename (*visit.state, testing_helpers::pathAt (fromFolder, from), testing_helpers::pathAt (toFolder, to));

    return testing_helpers::next<int (*) (int, const char*, int, const char*)> (testing_helpers::nextRenameat, "renameat") (fromFolder, from, toFolder, to);
}

extern "C" int unlink (const char* path) noexcept
{
    testing_helpers::noteRemoval (AT_FDCWD, path);
    return testing_helpers::next<int (*) (const char*)> (testing_helpers::nextUnlink, "unlink") (path);
}

extern "C" int unlinkat (int folder, const char* path, int flags) noexcept
{
    testing_helpers::noteRemoval (folder, path);
    return testing_helpers::next<int (*) (int, const char*, int)> (testing_helpers::nextUnlinkat, "unlinkat") (folder, path, flags);
}

// The C library's remove reaches its unlink inside the library, past the one above.
extern "C" int remove (const char* path) noexcept
{
    testing_helpers::noteRemoval (AT_FDCWD, path);
    return testing_helpers::next<int (*) (const char*)> (testing_helpers::nextRemove, "remove") (path);
}

extern "C" int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = testing_helpers::modeAfter (flags, arguments);
    va_end (arguments);

    testing_helpers::noteOpen (AT_FDCWD, path, flags);
    return testing_helpers::next<int (*) (const char*, int, ...)> (testing_helpers::nextOpen, "open") (path, flags, mode);
}

extern "C" int openat (int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = testing_helpers::modeAfter (flags, arguments);
    va_end (arguments);

    testing_helpers::noteOpen (folder, path, flags);

    if (testing_helpers::refusesSearch (folder, path))
    {
        errno = EACCES;
        return -1;
    }

    return testing_helpers::next<int (*) (int, const char*, int, ...)> (testing_helpers::nextOpenat, "openat") (folder, path, flags, mode);
}

extern "C" int fchmod (int fd, mode_t mode) noexcept
{
    int error = 0;

    if (const Visit visit; visit.state != nullptr)
        error = testing_helpers::modeChangeErrorFor (*visit.state, fd);

    if (error != 0)
    {
        errno = error;
        return -1;
    }

    return testing_helpers::next<int (*) (int, mode_t)> (testing_helpers::nextFchmod, "fchmod") (fd, mode);
}

extern "C" int fchown (int fd, uid_t owner, gid_t group) noexcept
{
    testing_helpers::OwnerChange change;

    if (const Visit visit; visit.state != nullptr)
        change = testing_helpers::ownerChangeFor (*visit.state, fd);

    if (change.error != 0)
    {
        errno = change.error;
        return -1;
    }

    if (change.groupKept)
        group = static_cast<gid_t> (-1);

    return testing_helpers::next<int (*) (int, uid_t, gid_t)> (testing_helpers::nextFchown, "fchown") (fd, owner, group);
}

extern "C" ssize_t getxattr (const char* path, const char* name, void* value, size_t size) noexcept
{
    if (testing_helpers::hidesProc (path))
    {
        errno = ENOENT;
        return -1;
    }

    return testing_helpers::next<ssize_t (*) (const char*, const char*, void*, size_t)> (testing_helpers::nextGetxattr, "getxattr") (path, name, value, size);
}

extern "C" ssize_t lgetxattr (const char* path, const char* name, void* value, size_t size) noexcept
{
    if (testing_helpers::hidesProc (path))
    {
        errno = ENOENT;
        return -1;
    }

    return testing_helpers::next<ssize_t (*) (const char*, const char*, void*, size_t)> (testing_helpers::nextLgetxattr, "lgetxattr") (path, name, value, size);
}

extern "C" int fstatat (int folder, const char* path, struct stat* info, int flags) noexcept
{
    if (testing_helpers::refusesSearch (folder, path))
    {
        errno = EACCES;
        return -1;
    }

    return testing_helpers::next<int (*) (int, const char*, struct stat*, int)> (testing_helpers::nextFstatat, "fstatat") (folder, path, info, flags);
}

extern "C" int fstatat64 (int folder, const char* path, struct stat64* info, int flags) noexcept
{
    if (testing_helpers::refusesSearch (folder, path))
    {
        errno = EACCES;
        return -1;
    }

    return testing_helpers::next<int (*) (int, const char*, struct stat64*, int)> (testing_helpers::nextFstatat64, "fstatat64") (folder, path, info, flags);
}

extern "C" ssize_t getdents64 (int listed, void* entries, size_t size) noexcept
{
    const auto got = testing_helpers::next<ssize_t (*) (int, void*, size_t)> (testing_helpers::nextGetdents64, "getdents64") (listed, entries, size);
    testing_helpers::hideKinds (listed, entries, got);
    return got;
}
