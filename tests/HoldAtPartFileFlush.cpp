// Preloaded into a tool (LD_PRELOAD) by the tests that stop it in the middle of
// writing its output. The first time the tool flushes a part file (a hidden
// ".vexa-" file) in the folder VEXA_HOLD_FOLDER names, it stops itself with
// SIGSTOP just before the flush: the part file is there and full, and the rest
// of the write (the flush, the read-back, the rename) is still to come, however
// fast or slow the machine is. The test sends its signal there and lets it go on.

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
bool isPartFileIn (int fd, const char* folder)
{
    char link[64];
    char path[PATH_MAX];
    std::snprintf (link, sizeof (link), "/proc/self/fd/%d", fd);
    const auto length = ::readlink (link, path, sizeof (path) - 1);

    if (length <= 0)
        return false;

    path[length] = '\0';
    const auto folderLength = std::strlen (folder);
    return std::strncmp (path, folder, folderLength) == 0 && std::strncmp (path + folderLength, "/.vexa-", 7) == 0;
}
} // namespace

extern "C" int fsync (int fd)
{
    using Fsync = int (*) (int);
    static const auto next = reinterpret_cast<Fsync> (::dlsym (RTLD_NEXT, "fsync"));
    static bool held = false;

    if (const auto* folder = std::getenv ("VEXA_HOLD_FOLDER"); ! held && folder != nullptr && isPartFileIn (fd, folder))
    {
        held = true;
        const auto error = errno;
        ::raise (SIGSTOP);
        errno = error;
    }

    if (next == nullptr)
    {
        errno = ENOSYS;
        return -1;
    }

    return next (fd);
}
