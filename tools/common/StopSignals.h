#pragma once

// How a tool told to stop (Ctrl-C, SIGTERM, SIGHUP) stops: at once, by the
// signal, as if nothing handled it, except while it writes a file. A stop in
// the middle of a write would leave the replacement's part file beside the
// output; instead the write finishes (or cleans up after a failure) and then
// the process ends by the signal, with the status a shell expects of it.
//
// JUCE and a loaded plug-in start threads of their own, and a signal sent to
// the process goes to any thread that does not block it, so no handler could
// hold a stop back reliably. The signals are blocked in every thread instead
// and one thread of this class's own waits for them.
class StopSignals
{
public:
    // Call first in main, before any thread starts: the threads started later
    // inherit the signals blocked. A signal the tool was started ignoring (as
    // nohup starts it ignoring SIGHUP) stays ignored.
    static void takeOver();

    // Runs write and returns what it returns; a stop meanwhile waits for it,
    // and then ends the process before the tool says anything of the write.
    template <typename Write>
    static auto heldBackDuring (Write&& write)
    {
        const HeldBack held;
        return write();
    }

private:
    class HeldBack
    {
    public:
        HeldBack();
        ~HeldBack();

        HeldBack (const HeldBack&) = delete;
        HeldBack& operator= (const HeldBack&) = delete;
    };
};
