#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ChainTestHelpers.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStore.h"
#include "editor/VexaEditor.h"
#include "editor/VexaPluginWindow.h"
#include "engine/VexaProcessor.h"

namespace editor_testing
{
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, int numberOfClicks = 1,
                                    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 1.0f, 0.0f,
                             0.0f, 0.0f, 0.0f, &component, &component, now, position, now, numberOfClicks, false);
}

// The system's mouse as a host window delivers it: the button state `buttons`
// (none for a release) at `position` of a component that is on the desktop,
// through its window's peer, so that JUCE's own mouse source sees the press.
inline void systemMouse (juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons)
{
    auto* peer = component.getPeer();
    jassert (peer != nullptr);
    const auto inPeer = peer->getComponent().getLocalPoint (&component, position);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

// A processor with its editor open, over a shared store kept out of the
// user's settings: the window the tests drive.
struct OpenEditor
{
    chain_testing::SharedStoreKeeper keeper;
    VexaProcessor processor;
    VexaEditor editor { processor };
    VexaPluginWindow& window = *editor.getWindow();
};

// Runs the message loop (timers, async messages) for a while.
inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// How much longer than normal a wait may take: scripts/sanitize.sh sets
// VEXA_TEST_TIME_SCALE, because a sanitized build decodes and tints pictures
// many times slower. Only deadlines stretch; no test waits longer when it passes.
inline double testTimeScale()
{
    const auto scale = juce::SystemStats::getEnvironmentVariable ("VEXA_TEST_TIME_SCALE", "1").getDoubleValue();
    return scale >= 1.0 ? scale : 1.0;
}

// Runs the message loop until the condition holds or the time is up.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounter()
                     + static_cast<juce::uint32> (timeoutMs * testTimeScale());

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pumpMessages (10);
    }

    return true;
}

// The zoom as the product settings file holds it; negative when it holds none.
inline double savedZoom()
{
    SettingsStore store;
    auto* xml = store.loadProductSettings();
    const auto key = SettingsKeys::uiScale.toString();
    return xml->hasAttribute (key) ? xml->getDoubleAttribute (key) : -1.0;
}

inline void removeProductSettings()
{
    SettingsStore().getProductSettingsFile().deleteFile();
}

// What a host hears from the processor: every change and every gesture edge, in order.
struct RecordingHost : juce::AudioProcessorListener
{
    struct Event
    {
        char kind; // 'b' begin, 'v' value, 'e' end
        juce::String name;
        float value;
    };

    explicit RecordingHost (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~RecordingHost() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ 'v', nameOf (index), value });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'b', nameOf (index), 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'e', nameOf (index), 0.0f });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::String nameOf (int index) const { return processor.getParameters()[index]->getName (50); }

    // The events as one line, e.g. "b:Mix v:Mix=0.25 e:Mix".
    juce::String describe() const
    {
        juce::StringArray parts;

        for (const auto& e : events)
            parts.add (e.kind == 'v' ? "v:" + e.name + "=" + juce::String (e.value, 4) : juce::String::charToString (e.kind) + ":" + e.name);

        return parts.joinIntoString (" ");
    }

    juce::AudioProcessor& processor;
    std::vector<Event> events;
};

// The editor drawn without any desktop window, as a host would show it.
inline juce::Image renderEditor (juce::Component& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
} // namespace editor_testing
