#pragma once

#include <juce_events/juce_events.h>

// JUCE's message loop on a thread of the plug-in's own, for as long as an
// editor is open: a CLAP host drives no JUCE event loop, and on Linux the
// editor's window events, timers and repaints need one. While it runs it is
// JUCE's message thread; when it ends, the thread that ends it becomes the
// message thread again, as it was before.
class PluginMessageThread final : private juce::Thread
{
public:
    PluginMessageThread();
    ~PluginMessageThread() override;

    // Runs the function on the message thread and waits for it.
    static void call (const std::function<void()>& function);

private:
    void run() override;

    juce::WaitableEvent started;

    JUCE_DECLARE_NON_COPYABLE (PluginMessageThread)
};
