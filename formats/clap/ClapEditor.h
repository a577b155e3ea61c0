#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "formats/clap/ClapAbi.h"
#include "formats/clap/PluginMessageThread.h"

// The processor's editor inside a window of a CLAP host (X11, embedded). Every
// call reaches the editor on JUCE's message thread; a size the editor takes by
// itself (its zoom) is passed on to the host.
class ClapEditor final : private juce::ComponentListener
{
public:
    ClapEditor (juce::AudioProcessor& processor, const clap_host_t* host);
    ~ClapEditor() override;

    bool exists() const noexcept { return editor != nullptr; }

    bool getSize (uint32_t& width, uint32_t& height);
    bool canResize();
    bool getResizeHints (clap_gui_resize_hints_t& hints);
    bool adjustSize (uint32_t& width, uint32_t& height);
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (clap_xwnd parent);
    bool setVisible (bool shouldBeVisible);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    const clap_host_t* host = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    juce::SharedResourcePointer<PluginMessageThread> messageThread;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool settingSizeForHost = false;

    JUCE_DECLARE_NON_COPYABLE (ClapEditor)
};
