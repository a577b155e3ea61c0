#include "common/StopSignals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>
#include <pthread.h>
#include <unistd.h>

namespace
{
// Nothing here has a destructor: the waiting thread runs on while the process
// exits.
pthread_mutex_t writing = PTHREAD_MUTEX_INITIALIZER;
sigset_t taken;
std::atomic<int> caught { 0 };

// Ends the process as the signal would have ended it had nothing blocked it.
[[noreturn]] void endBy (int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);
    sigaction (signal, &byDefault, nullptr);

    sigset_t only;
    sigemptyset (&only);
    sigaddset (&only, signal);
    pthread_sigmask (SIG_UNBLOCK, &only, nullptr);
    raise (signal);
    _exit (128 + signal); // the status a shell gives a death by it, were raise to return
}

void* waitForStops (void*)
{
    int signal = 0;

    if (sigwait (&taken, &signal) == 0)
    {
        caught = signal;
        pthread_mutex_lock (&writing);
        endBy (signal);
    }

    return nullptr;
}
} // namespace

void StopSignals::takeOver()
{
    sigemptyset (&taken);
    int count = 0;

    for (const auto signal : { SIGHUP, SIGINT, SIGTERM })
    {
        struct sigaction current {};

        if (sigaction (signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
        {
            sigaddset (&taken, signal);
            ++count;
        }
    }

    if (count == 0 || pthread_sigmask (SIG_BLOCK, &taken, nullptr) != 0)
        return;

    // Without a thread to wait for them, the stops are left to end the tool at once.
    if (pthread_t waiter; pthread_create (&waiter, nullptr, waitForStops, nullptr) == 0)
        pthread_detach (waiter);
    else
        pthread_sigmask (SIG_UNBLOCK, &taken, nullptr);
}

StopSignals::HeldBack::HeldBack()
{
    pthread_mutex_lock (&writing);
}

StopSignals::HeldBack::~HeldBack()
{
    // A stop that came during the write ends the process here; one that comes
    // from now on ends it in the waiting thread, as soon as the lock is free.
    if (const auto signal = caught.load(); signal != 0)
        endBy (signal);

    pthread_mutex_unlock (&writing);
}
