/*
 * Runs JUCE's message dispatch loop on a dedicated high-priority thread and lets other threads run
 * work on it synchronously; the constructor returns once the thread has claimed the message-thread
 * role.
 */
#include "formats/clap/PluginMessageThread.h"

namespace juce
{
// JUCE's Linux message queue: dispatches one message or window event.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

PluginMessageThread::PluginMessageThread()
    : juce::Thread ("Vexa message thread")
{
    startThread (juce::Thread::Priority::high);
    // Waits at most ten seconds for run to signal; the constructor returns either way.
    started.wait (10000);
}

PluginMessageThread::~PluginMessageThread()
{
    signalThreadShouldExit();
    stopThread (10000);
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void PluginMessageThread::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    started.signal();

    // The dispatch call returns false when nothing is pending, so the loop sleeps a millisecond
    // instead of spinning.
    while (! threadShouldExit())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

void PluginMessageThread::call (const std::function<void()>& function)
{
    auto* messageManager = juce::MessageManager::getInstance();

    // Running inline avoids the message thread posting to itself and then waiting on itself.
    if (messageManager->isThisTheMessageThread())
    {
        function();
        return;
    }

    messageManager->callFunctionOnMessageThread ([] (void* data) -> void*
                                                 {
                                                     (*static_cast<const std::function<void()>*> (data)) ();
                                                     return nullptr;
                                                 },
                                                 const_cast<std::function<void()>*> (&function));
}
