#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "formats/clap/ClapAbi.h"
#include "formats/clap/ClapEditor.h"
#include "formats/ClapPlayHead.h"

// One CLAP plug-in instance: the processor from createPluginFilter behind the
// CLAP plug-in object and the extensions a host needs to run an effect.
//
// Parameters and state go through juce::AudioProcessor's generic interfaces.
// Parameter values cross the CLAP interface as the normalised value for
// continuous parameters and as the step index for stepped ones; ids are a hash
// of the parameter's ID text, so they stay put when parameters are added.
//
// Blocks are processed without the processor's callback lock.
class ClapPlugin final : private juce::AudioProcessorListener
{
public:
    ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~ClapPlugin() override;

    const clap_plugin_t* getClapPlugin() const noexcept { return &plugin; }

private:
    struct Parameter
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        clap_id id = CLAP_INVALID_ID;
        int numSteps = 0; // 0 for continuous parameters
    };

    // Pending outgoing news of one parameter, set by any thread and sent to the
    // host by the next process or flush call.
    enum PendingBits : std::uint32_t
    {
        pendingGestureBegin = 1,
        pendingValue = 2,
        pendingGestureEnd = 4
    };

    static ClapPlugin& from (const clap_plugin_t* p) { return *static_cast<ClapPlugin*> (p->plugin_data); }

    // clap_plugin
    bool init();
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t& process) noexcept;
    const void* getExtension (const char* id) const;
    void onMainThread();

    // audio ports and their configurations
    uint32_t audioPortCount (bool isInput) const;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const;
    bool audioPortsConfig (uint32_t index, clap_audio_ports_config_t& config) const;
    bool selectAudioPortsConfig (clap_id configId);

    // parameters
    const Parameter* findParameter (clap_id id) const noexcept;
    double toClapValue (const Parameter&, float normalised) const noexcept;
    float toNormalised (const Parameter&, double clapValue) const noexcept;
    bool parameterInfo (uint32_t index, clap_param_info_t& info) const;
    bool parameterValue (clap_id id, double& value) const;
    bool valueToText (clap_id id, double value, char* text, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& value) const;
    void applyEvent (const clap_event_header_t& event) noexcept;
    void sendPendingEvents (const clap_output_events_t* out) noexcept;

    // state
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);

    // juce::AudioProcessorListener
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void markPending (int index, std::uint32_t bits);

    void processSection (const clap_process_t& process, int start, int numSamples) noexcept;

    template <typename Extension>
    const Extension* hostExtension (const char* id) const;

    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_audio_ports_config_t audioPortsConfigExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_gui_t guiExtension;

    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    clap_plugin_t plugin {};
    const clap_host_t* host = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_latency_t* hostLatency = nullptr;
    const clap_host_state_t* hostState = nullptr;

    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapEditor> editor;             // while the host shows the editor
    std::vector<Parameter> parameters;            // in the processor's order
    std::vector<std::pair<clap_id, int>> byId;    // sorted by id
    std::unique_ptr<std::atomic<std::uint32_t>[]> pending;

    struct PortsConfig
    {
        clap_id id;
        const char* name;
        juce::AudioChannelSet input, output;
    };
    std::vector<PortsConfig> portsConfigs;

    ClapPlayHead playHead;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> scratch;
    std::vector<float*> channels;

    std::atomic<bool> active { false };
    std::atomic<bool> inProcess { false };
    std::atomic<bool> latencyChanged { false };
    std::atomic<bool> stateChanged { false };
    std::atomic<bool> parameterTextsChanged { false };
    int reportedLatency = 0;

    JUCE_DECLARE_NON_COPYABLE (ClapPlugin)
};
