/*
 * Adapts a JUCE AudioProcessor to the CLAP plug-in interface. Static tables of lambdas serve each
 * CLAP extension and forward every host call through from (p) to the ClapPlugin stored in
 * plugin_data. init creates the processor, a parameter table with CLAP ids and a sorted id index,
 * and the port layouts the processor accepts; activate prepares buffers and the processor, and
 * process splits each block at its event times. Parameter changes and gestures from the processor
 * are kept as atomic bits until process ends or a params flush comes, while other processor
 * changes wait for onMainThread after a callback request.
 */
#include "formats/clap/ClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The processor's factory function; init calls it once for each plug-in instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Writes at most capacity - 1 bytes plus a terminator; a null destination or zero capacity leaves
// everything untouched.
void copyText (char* destination, size_t capacity, const juce::String& text)
{
    if (destination == nullptr || capacity == 0)
        return;

    // Cut at a character boundary, never inside a UTF-8 sequence.
    const auto* utf8 = text.toRawUTF8();
    auto length = std::min (std::strlen (utf8), capacity - 1);

    // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so the cut moves back past them.
    // Example: "né" is n, 0xC3, 0xA9; with capacity 3 the length is 2, byte 2 is 0xA9, so only "n"
    // is kept.
    while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xC0) == 0x80)
        --length;

    std::memcpy (destination, utf8, length);
    destination[length] = 0;
}

// Any layout other than mono or stereo leaves the port type null.
const char* portType (const juce::AudioChannelSet& set)
{
    if (set == juce::AudioChannelSet::mono())   return CLAP_PORT_MONO;
    if (set == juce::AudioChannelSet::stereo()) return CLAP_PORT_STEREO;
    return nullptr;
}

// Ids from the parameters' ID texts when every parameter has a distinct one,
// else the parameters' indices.
std::vector<clap_id> parameterIds (const juce::Array<juce::AudioProcessorParameter*>& all)
{
    std::vector<clap_id> ids;

    for (auto* parameter : all)
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

        // One parameter without an ID text ends the loop, leaving ids shorter than the list and
        // forcing the index fallback below.
        if (withId == nullptr)
            break;

        // Clearing the top bit keeps every hashed id below CLAP_INVALID_ID.
        ids.push_back (static_cast<clap_id> (withId->paramID.hashCode()) & 0x7fffffffu);
    }

    // The sorted copy only detects duplicates; ids stays in the processor's parameter order.
    auto sorted = ids;
    std::sort (sorted.begin(), sorted.end());

    // Example: if two ID texts hash to the same value, the duplicates sit next to each other after
    // sorting, and all parameters get the ids 0 to n - 1 instead.
    if (ids.size() != static_cast<size_t> (all.size()) || std::adjacent_find (sorted.begin(), sorted.end()) != sorted.end())
    {
        ids.clear();

        for (int i = 0; i < all.size(); ++i)
            ids.push_back (static_cast<clap_id> (i));
    }

    return ids;
}
} // namespace

//==============================================================================
const clap_plugin_audio_ports_t ClapPlugin::audioPortsExtension {
    [] (const clap_plugin_t* p, bool isInput) { return from (p).audioPortCount (isInput); },
    [] (const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info)
    {
        // The lambdas in these tables check the host's pointers for null before passing references
        // on.
        return info != nullptr && from (p).audioPortInfo (index, isInput, *info);
    }
};

const clap_plugin_audio_ports_config_t ClapPlugin::audioPortsConfigExtension {
    [] (const clap_plugin_t* p) { return static_cast<uint32_t> (from (p).portsConfigs.size()); },
    [] (const clap_plugin_t* p, uint32_t index, clap_audio_ports_config_t* config)
    {
        return config != nullptr && from (p).audioPortsConfig (index, *config);
    },
    [] (const clap_plugin_t* p, clap_id id) { return from (p).selectAudioPortsConfig (id); }
};

const clap_plugin_params_t ClapPlugin::paramsExtension {
    [] (const clap_plugin_t* p) { return static_cast<uint32_t> (from (p).parameters.size()); },
    [] (const clap_plugin_t* p, uint32_t index, clap_param_info_t* info)
    {
        return info != nullptr && from (p).parameterInfo (index, *info);
    },
    [] (const clap_plugin_t* p, clap_id id, double* value)
    {
        return value != nullptr && from (p).parameterValue (id, *value);
    },
    [] (const clap_plugin_t* p, clap_id id, double value, char* text, uint32_t capacity)
    {
        return from (p).valueToText (id, value, text, capacity);
    },
    [] (const clap_plugin_t* p, clap_id id, const char* text, double* value)
    {
        return text != nullptr && value != nullptr && from (p).textToValue (id, text, *value);
    },
    [] (const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        // A flush outside processing applies every incoming event at once, with no sample
        // position, and then sends whatever the processor has marked as pending.
        auto& self = from (p);

        if (in != nullptr)
            for (uint32_t i = 0, n = in->size (in); i < n; ++i)
                if (const auto* event = in->get (in, i))
                    self.applyEvent (*event);

        self.sendPendingEvents (out);
    }
};

const clap_plugin_state_t ClapPlugin::stateExtension {
    [] (const clap_plugin_t* p, const clap_ostream_t* stream) { return stream != nullptr && from (p).saveState (*stream); },
    [] (const clap_plugin_t* p, const clap_istream_t* stream) { return stream != nullptr && from (p).loadState (*stream); }
};

const clap_plugin_latency_t ClapPlugin::latencyExtension {
    [] (const clap_plugin_t* p)
    {
        const auto& self = from (p);
        // A negative latency from the processor is reported as 0.
        return self.processor != nullptr ? static_cast<uint32_t> (std::max (0, self.processor->getLatencySamples())) : 0u;
    }
};

namespace
{
bool isEmbeddedX11 (const char* api, bool isFloating)
{
    // Only X11 embedded in a host window is supported; floating windows are refused.
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}
} // namespace

// The editor is offered embedded in a host window on X11; it is created on
// request and lives until the host destroys it.
const clap_plugin_gui_t ClapPlugin::guiExtension {
    [] (const clap_plugin_t* p, const char* api, bool isFloating)
    {
        // The API is offered only when a processor exists and has an editor.
        return isEmbeddedX11 (api, isFloating) && from (p).processor != nullptr && from (p).processor->hasEditor();
    },
    [] (const clap_plugin_t*, const char** api, bool* isFloating)
    {
        if (api == nullptr || isFloating == nullptr)
            return false;

        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin_t* p, const char* api, bool isFloating)
    {
        auto& self = from (p);

        // A second create while an editor exists fails; the host has to destroy the first.
        if (! isEmbeddedX11 (api, isFloating) || self.processor == nullptr || self.editor != nullptr)
            return false;

        self.editor = std::make_unique<ClapEditor> (*self.processor, self.host);

        // If the processor produced no editor, the empty wrapper is discarded and create reports
        // failure.
        if (! self.editor->exists())
            self.editor.reset();

        return self.editor != nullptr;
    },
    [] (const clap_plugin_t* p) { from (p).editor.reset(); },
    [] (const clap_plugin_t*, double) { return false; }, // JUCE follows the display's scale itself
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto& gui = from (p).editor;
        // This and the following size calls fail when no editor was created or the host passes
        // null pointers.
        return gui != nullptr && width != nullptr && height != nullptr && gui->getSize (*width, *height);
    },
    [] (const clap_plugin_t* p)
    {
        auto& gui = from (p).editor;
        return gui != nullptr && gui->canResize();
    },
    [] (const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        auto& gui = from (p).editor;
        return gui != nullptr && hints != nullptr && gui->getResizeHints (*hints);
    },
    [] (const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        auto& gui = from (p).editor;
        return gui != nullptr && width != nullptr && height != nullptr && gui->adjustSize (*width, *height);
    },
    [] (const clap_plugin_t* p, uint32_t width, uint32_t height)
    {
        auto& gui = from (p).editor;
        return gui != nullptr && gui->setSize (width, height);
    },
    [] (const clap_plugin_t* p, const clap_window_t* window)
    {
        auto& gui = from (p).editor;
        // The window's API is checked again before its X11 id is used as the parent.
        return gui != nullptr && window != nullptr && isEmbeddedX11 (window->api, false) && gui->setParent (window->x11);
    },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* p)
    {
        auto& gui = from (p).editor;
        // Show and hide both map to setVisible on the editor.
        return gui != nullptr && gui->setVisible (true);
    },
    [] (const clap_plugin_t* p)
    {
        auto& gui = from (p).editor;
        return gui != nullptr && gui->setVisible (false);
    }
};

//==============================================================================
ClapPlugin::ClapPlugin (const clap_host_t* hostToUse, const clap_plugin_descriptor_t* descriptor)
    : host (hostToUse)
{
    plugin.desc = descriptor;
    // Every callback finds this object again through plugin_data.
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin_t* p) { return from (p).init(); };
    // Destroy deletes the object the factory created with new; the host must not use the pointer
    // afterwards.
    plugin.destroy = [] (const clap_plugin_t* p) { delete &from (p); };
    plugin.activate = [] (const clap_plugin_t* p, double sampleRate, uint32_t minFrames, uint32_t maxFrames)
    {
        return from (p).activate (sampleRate, minFrames, maxFrames);
    };
    plugin.deactivate = [] (const clap_plugin_t* p) { from (p).deactivate(); };
    // Starting and stopping processing need no work here, since the processor is prepared in
    // activate.
    plugin.start_processing = [] (const clap_plugin_t*) { return true; };
    plugin.stop_processing = [] (const clap_plugin_t*) {};
    plugin.reset = [] (const clap_plugin_t* p)
    {
        if (auto* owned = from (p).processor.get())
            owned->reset();
    };
    plugin.process = [] (const clap_plugin_t* p, const clap_process_t* process) -> clap_process_status
    {
        // A null process structure is reported as an error rather than dereferenced.
        return process != nullptr ? from (p).process (*process) : CLAP_PROCESS_ERROR;
    };
    plugin.get_extension = [] (const clap_plugin_t* p, const char* id) { return from (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin_t* p) { from (p).onMainThread(); };
}

ClapPlugin::~ClapPlugin()
{
    // The editor goes first, while the processor it refers to still exists.
    editor.reset();

    if (processor != nullptr)
    {
        processor->removeListener (this);

        // Resources are released only when an activation has not yet been undone by deactivate.
        if (active)
            processor->releaseResources();

        // The play head is detached so the processor keeps no pointer to this object's member.
        processor->setPlayHead (nullptr);
    }
}

template <typename Extension>
const Extension* ClapPlugin::hostExtension (const char* id) const
{
    // Without a host or its get_extension, every host extension is null.
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;

    return static_cast<const Extension*> (host->get_extension (host, id));
}

bool ClapPlugin::init()
{
    // Each host extension may come back null; every later use checks it.
    hostParams = hostExtension<clap_host_params_t> (CLAP_EXT_PARAMS);
    hostLatency = hostExtension<clap_host_latency_t> (CLAP_EXT_LATENCY);
    hostState = hostExtension<clap_host_state_t> (CLAP_EXT_STATE);

    // If no processor is created, init fails, and later calls find processor null.
    processor.reset (createPluginFilter());

    if (processor == nullptr)
        return false;

    const auto& all = processor->getParameters();
    const auto ids = parameterIds (all);

    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = all[i];
        const auto steps = parameter->getNumSteps();
        // Only discrete parameters with at least two steps, and fewer than JUCE's default step
        // count, are stepped. Example: a choice of 3 gets numSteps 3 and host values 0 to 2; a
        // continuous parameter gets 0 and host values 0 to 1.
        const auto stepped = parameter->isDiscrete() && steps >= 2 && steps < juce::AudioProcessor::getDefaultNumParameterSteps();

        // Entry i matches processor index i, which markPending relies on when the listener reports
        // an index.
        parameters.push_back ({ parameter, ids[(size_t) i], stepped ? steps : 0 });
        byId.emplace_back (ids[(size_t) i], i);
    }

    // findParameter relies on this sort for its binary search.
    std::sort (byId.begin(), byId.end());
    // One atomic per parameter plus one more, all starting at zero.
    pending.reset (new std::atomic<std::uint32_t>[parameters.size() + 1]);

    for (size_t i = 0; i <= parameters.size(); ++i)
        pending[i] = 0;

    // The layouts a host may pick, by stable id; only those the processor's
    // bus rule accepts are offered.
    const PortsConfig candidates[] {
        { 0, "Stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
        { 1, "Mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
        { 2, "Mono to Stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
    };

    for (const auto& candidate : candidates)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (candidate.input);
        layout.outputBuses.add (candidate.output);

        // Each candidate is tried as a layout of one input and one output bus; rejected ones are
        // never offered.
        if (processor->checkBusesLayoutSupported (layout))
            portsConfigs.push_back (candidate);
    }

    processor->setPlayHead (&playHead);
    // The listener is added only after the tables exist, so no change can be marked before they
    // are ready.
    processor->addListener (this);
    // This is the baseline that activate and onMainThread compare against before telling the host.
    reportedLatency = processor->getLatencySamples();
    return true;
}

bool ClapPlugin::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    // A null processor, a non-positive rate or a zero maximum block refuses activation.
    if (processor == nullptr || sampleRate <= 0.0 || maxFrames == 0)
        return false;

    // The maximum block is capped at 1 << 20 frames: 4096 stays 4096, while 2,000,000 becomes
    // 1,048,576.
    const auto maxBlock = static_cast<int> (std::min<uint32_t> (maxFrames, 1u << 20));
    // At least two channels are prepared, even for a mono processor.
    const auto numChannels = std::max ({ 2, processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels() });

    scratch.setSize (numChannels, maxBlock);
    channels.assign ((size_t) numChannels, nullptr);
    // The MIDI buffer is only reserved; nothing fills it, and it is cleared after each section.
    midi.ensureSize (256);
    playHead.setSampleRate (sampleRate);

    processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
    processor->prepareToPlay (sampleRate, maxBlock);
    active = true;

    // The host may hear of a new latency only now or while inactive.
    latencyChanged = false;
    // The host is told only if the latency differs from the last value it was given.
    const auto latency = processor->getLatencySamples();

    if (latency != reportedLatency)
    {
        reportedLatency = latency;

        if (hostLatency != nullptr)
            hostLatency->changed (host);
    }

    return true;
}

void ClapPlugin::deactivate()
{
    // The exchange makes deactivate release resources only once, however often it is called.
    if (processor != nullptr && active.exchange (false))
        processor->releaseResources();
}

const void* ClapPlugin::getExtension (const char* id) const
{
    if (id == nullptr)
        return nullptr;

    const std::string name (id);

    if (name == CLAP_EXT_AUDIO_PORTS)        return &audioPortsExtension;
    if (name == CLAP_EXT_AUDIO_PORTS_CONFIG) return &audioPortsConfigExtension;
    if (name == CLAP_EXT_PARAMS)             return &paramsExtension;
    if (name == CLAP_EXT_STATE)              return &stateExtension;
    if (name == CLAP_EXT_LATENCY)            return &latencyExtension;
    if (name == CLAP_EXT_GUI)                return &guiExtension;
    return nullptr;
}

void ClapPlugin::onMainThread()
{
    if (processor == nullptr)
        return;

    // The flag is cleared before acting, so a change arriving during this call is kept for the
    // next callback.
    if (latencyChanged.exchange (false))
    {
        // A running plug-in may change its latency only through a restart.
        if (active)
        {
            // reportedLatency keeps its old value here, so the activate that follows the restart
            // sees the difference and notifies the host.
            if (host != nullptr && host->request_restart != nullptr)
                host->request_restart (host);
        }
        else if (hostLatency != nullptr)
        {
            reportedLatency = processor->getLatencySamples();
            hostLatency->changed (host);
        }
    }

    // Changed names or value texts make the host reread both values and texts.
    if (parameterTextsChanged.exchange (false) && hostParams != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT);

    // Non-parameter state or program changes mark the host's project as changed.
    if (stateChanged.exchange (false) && hostState != nullptr)
        hostState->mark_dirty (host);
}

//==============================================================================
uint32_t ClapPlugin::audioPortCount (bool isInput) const
{
    return processor != nullptr ? static_cast<uint32_t> (processor->getBusCount (isInput)) : 0u;
}

bool ClapPlugin::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t& info) const
{
    const auto* bus = processor != nullptr ? processor->getBus (isInput, static_cast<int> (index)) : nullptr;

    if (bus == nullptr)
        return false;

    // The struct is zeroed first, so fields not set below are 0.
    std::memset (&info, 0, sizeof (info));
    info.id = index;
    copyText (info.name, sizeof (info.name), bus->getName());
    // Bus 0 on each side is the main port.
    info.flags = index == 0 ? static_cast<uint32_t> (CLAP_AUDIO_PORT_IS_MAIN) : 0u;
    info.channel_count = static_cast<uint32_t> (bus->getNumberOfChannels());
    info.port_type = portType (bus->getCurrentLayout());
    // A port is paired for in-place processing with the bus of the same index on the other side,
    // when such a bus exists.
    info.in_place_pair = processor->getBus (! isInput, static_cast<int> (index)) != nullptr ? index : CLAP_INVALID_ID;
    return true;
}

bool ClapPlugin::audioPortsConfig (uint32_t index, clap_audio_ports_config_t& config) const
{
    // Indices beyond the accepted layouts fail.
    if (index >= portsConfigs.size())
        return false;

    const auto& candidate = portsConfigs[index];
    std::memset (&config, 0, sizeof (config));
    config.id = candidate.id;
    copyText (config.name, sizeof (config.name), candidate.name);
    // Each layout has exactly one main input port and one main output port.
    config.input_port_count = 1;
    config.output_port_count = 1;
    config.has_main_input = true;
    config.main_input_channel_count = static_cast<uint32_t> (candidate.input.size());
    config.main_input_port_type = portType (candidate.input);
    config.has_main_output = true;
    config.main_output_channel_count = static_cast<uint32_t> (candidate.output.size());
    config.main_output_port_type = portType (candidate.output);
    return true;
}

bool ClapPlugin::selectAudioPortsConfig (clap_id configId)
{
    // The layout can only be changed while the plug-in is inactive.
    if (processor == nullptr || active)
        return false;

    for (const auto& candidate : portsConfigs)
    {
        // Layouts are matched by id, not position: if Stereo was rejected, Mono sits at position 0
        // but keeps id 1.
        if (candidate.id != configId)
            continue;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (candidate.input);
        layout.outputBuses.add (candidate.output);
        // Success depends on whether the processor accepts the layout.
        return processor->setBusesLayout (layout);
    }

    return false;
}

//==============================================================================
const ClapPlugin::Parameter* ClapPlugin::findParameter (clap_id id) const noexcept
{
    // The pair (id, 0) sorts at or before any entry with that id, so lower_bound lands on it if it
    // exists.
    const auto found = std::lower_bound (byId.begin(), byId.end(), std::make_pair (id, 0));

    if (found == byId.end() || found->first != id)
        return nullptr;

    // The second member of the pair indexes the parameter table.
    return &parameters[(size_t) found->second];
}

double ClapPlugin::toClapValue (const Parameter& p, float normalised) const noexcept
{
    // A continuous parameter uses the normalised value 0 to 1 unchanged.
    if (p.numSteps == 0)
        return static_cast<double> (normalised);

    // Example: with 5 steps, normalised 0.5 gives round (0.5 * 4) = 2.
    return std::round (static_cast<double> (normalised) * (p.numSteps - 1));
}

float ClapPlugin::toNormalised (const Parameter& p, double clapValue) const noexcept
{
    // NaN or infinite values from the host are treated as 0.
    if (! std::isfinite (clapValue))
        clapValue = 0.0;

    if (p.numSteps == 0)
        return static_cast<float> (juce::jlimit (0.0, 1.0, clapValue));

    // Example: with 5 steps, 2.6 rounds to 3 and gives 3 / 4 = 0.75; 9 is clamped to 4 and gives
    // 1.
    const auto step = juce::jlimit (0.0, static_cast<double> (p.numSteps - 1), std::round (clapValue));
    return static_cast<float> (step / (p.numSteps - 1));
}

bool ClapPlugin::parameterInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= parameters.size())
        return false;

    const auto& p = parameters[index];
    std::memset (&info, 0, sizeof (info));
    info.id = p.id;
    info.flags = 0;

    // Flags are built up from the processor's parameter: automatable, stepped, and bypass below.
    if (p.parameter->isAutomatable())
        info.flags |= CLAP_PARAM_IS_AUTOMATABLE;

    if (p.numSteps != 0)
        info.flags |= CLAP_PARAM_IS_STEPPED;

    // Only the processor's own bypass parameter is marked as bypass.
    if (p.parameter == processor->getBypassParameter())
        info.flags |= CLAP_PARAM_IS_BYPASS;

    // The name is asked for at the field's length and then cut at a character boundary by
    // copyText.
    copyText (info.name, sizeof (info.name), p.parameter->getName (CLAP_NAME_SIZE - 1));
    info.min_value = 0.0;
    // Stepped parameters span 0 to numSteps - 1, continuous ones 0 to 1.
    info.max_value = p.numSteps != 0 ? static_cast<double> (p.numSteps - 1) : 1.0;
    info.default_value = toClapValue (p, p.parameter->getDefaultValue());
    return true;
}

bool ClapPlugin::parameterValue (clap_id id, double& value) const
{
    const auto* p = findParameter (id);

    if (p == nullptr)
        return false;

    // The value is read now from the processor and converted to the host's range.
    value = toClapValue (*p, p->parameter->getValue());
    return true;
}

bool ClapPlugin::valueToText (clap_id id, double value, char* text, uint32_t capacity) const
{
    const auto* p = findParameter (id);

    // An unknown id, a null buffer or zero capacity fails.
    if (p == nullptr || text == nullptr || capacity == 0)
        return false;

    // Example: a value shown as "3.5" with label "dB" becomes "3.5 dB"; "3.5 dB" is left as it is.
    auto shown = p->parameter->getText (toNormalised (*p, value), static_cast<int> (capacity) - 1);
    const auto label = p->parameter->getLabel();

    // CLAP has no separate unit field: the unit follows the value.
    if (label.isNotEmpty() && ! shown.endsWith (label))
        shown << " " << label;

    // The appended label can be cut by the buffer's capacity.
    copyText (text, capacity, shown);
    return true;
}

bool ClapPlugin::textToValue (clap_id id, const char* text, double& value) const
{
    const auto* p = findParameter (id);

    if (p == nullptr)
        return false;

    // Surrounding spaces are removed before the processor parses the text.
    const auto normalised = p->parameter->getValueForText (juce::String::fromUTF8 (text).trim());
    value = toClapValue (*p, normalised);
    return true;
}

void ClapPlugin::applyEvent (const clap_event_header_t& event) noexcept
{
    // Events from other event spaces are ignored.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;

    // The size check comes before the cast, so a shorter event is never read as a parameter
    // change.
    if (event.type == CLAP_EVENT_PARAM_VALUE && event.size >= sizeof (clap_event_param_value_t))
    {
        const auto& change = reinterpret_cast<const clap_event_param_value_t&> (event);

        // The host's own change: set without telling the host back. The editor
        // polls the values, so no listener needs a message.
        if (const auto* p = findParameter (change.param_id))
            p->parameter->setValue (toNormalised (*p, change.value));
    }
    else if (event.type == CLAP_EVENT_TRANSPORT && event.size >= sizeof (clap_event_transport_t))
    {
        // Transport events update the play head mid-block, after process set it from the block.
        playHead.setTransport (&reinterpret_cast<const clap_event_transport_t&> (event));
    }
}

void ClapPlugin::sendPendingEvents (const clap_output_events_t* out) noexcept
{
    // With nowhere to send, the pending bits stay set for a later call.
    if (out == nullptr || out->try_push == nullptr || pending == nullptr)
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
    {
        // The relaxed load cheaply skips idle parameters; the exchange then clears the bits at
        // once, so bits set afterwards wait for the next call.
        if (pending[i].load (std::memory_order_relaxed) == 0)
            continue;

        const auto bits = pending[i].exchange (0);
        const auto& p = parameters[i];

        clap_event_param_gesture_t gesture {};
        gesture.header.size = sizeof (gesture);
        gesture.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        gesture.param_id = p.id;

        // Events go out as begin, value, end. The value is read when sent, so several changes
        // since the last send become one event with the latest value.
        if ((bits & pendingGestureBegin) != 0)
        {
            gesture.header.type = CLAP_EVENT_PARAM_GESTURE_BEGIN;
            out->try_push (out, &gesture.header);
        }

        if ((bits & pendingValue) != 0)
        {
            clap_event_param_value_t change {};
            change.header.size = sizeof (change);
            change.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
            change.header.type = CLAP_EVENT_PARAM_VALUE;
            change.param_id = p.id;
            // -1 for note, port, channel and key makes the change apply to the parameter as a
            // whole.
            change.note_id = -1;
            change.port_index = -1;
            change.channel = -1;
            change.key = -1;
            change.value = toClapValue (p, p.parameter->getValue());
            out->try_push (out, &change.header);
        }

        if ((bits & pendingGestureEnd) != 0)
        {
            gesture.header.type = CLAP_EVENT_PARAM_GESTURE_END;
            out->try_push (out, &gesture.header);
        }
    }
}

//==============================================================================
void ClapPlugin::markPending (int index, std::uint32_t bits)
{
    // Indices outside the table are ignored.
    if (index < 0 || static_cast<size_t> (index) >= parameters.size() || pending == nullptr)
        return;

    // fetch_or merges bits from separate calls, so a begin, a change and an end before the next
    // send all survive.
    pending[(size_t) index].fetch_or (bits);

    // Outside processing the host collects the news through a flush.
    if (! inProcess && hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    markPending (index, pendingValue);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    markPending (index, pendingGestureBegin);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    markPending (index, pendingGestureEnd);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    bool needsMainThread = false;

    if (details.latencyChanged)
    {
        latencyChanged = true;
        needsMainThread = true;
    }

    if (details.parameterInfoChanged)
    {
        parameterTextsChanged = true;
        needsMainThread = true;
    }

    if (details.nonParameterStateChanged || details.programChanged)
    {
        stateChanged = true;
        needsMainThread = true;
    }

    // One callback request covers all flags set in this call; onMainThread handles each flag.
    if (needsMainThread && host != nullptr && host->request_callback != nullptr)
        host->request_callback (host);
}

//==============================================================================
clap_process_status ClapPlugin::process (const clap_process_t& block) noexcept
{
    // A block before activation, or without a processor, is an error.
    if (! active || processor == nullptr)
        return CLAP_PROCESS_ERROR;

    const juce::ScopedNoDenormals noDenormals;
    // While this is set, markPending does not request a flush, because sendPendingEvents runs at
    // the end of this call.
    inProcess = true;

    playHead.setTransport (block.transport);

    const auto numFrames = static_cast<int> (block.frames_count);
    const auto* events = block.in_events;
    // A missing event list or size function means no events.
    const auto numEvents = events != nullptr && events->size != nullptr ? events->size (events) : 0u;

    // Events take effect at their sample: the block is processed in sections
    // between them, each section no longer than the prepared block size.
    int position = 0;
    uint32_t next = 0;

    // Example: 512 frames, events at times 0 and 100, a 256-sample scratch. The event at 0 is
    // applied, then 0 to 100 is processed; the event at 100 is applied, then 100 to 356 and 356 to
    // 512.
    while (position < numFrames || next < numEvents)
    {
        while (next < numEvents)
        {
            const auto* event = events->get (events, next);

            // Null events are skipped.
            if (event == nullptr)
            {
                ++next;
                continue;
            }

            // Events at or before the current position are applied now; once all frames are done,
            // any events left are applied too.
            if (static_cast<int> (event->time) > position && position < numFrames)
                break;

            applyEvent (*event);
            ++next;
        }

        if (position >= numFrames)
            break;

        auto end = numFrames;

        // The section ends at the next event's time, which the inner loop left later than
        // position.
        if (next < numEvents)
            if (const auto* event = events->get (events, next))
                end = std::min (end, static_cast<int> (event->time));

        // No section exceeds the scratch length, which is the prepared maximum block.
        const auto length = std::min (end - position, scratch.getNumSamples());
        processSection (block, position, length);
        position += length;
    }

    // Changes made by the processor during this block go out to the host now.
    sendPendingEvents (block.out_events);
    inProcess = false;
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::processSection (const clap_process_t& block, int start, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto* input = block.audio_inputs_count > 0 ? block.audio_inputs : nullptr;
    const auto* output = block.audio_outputs_count > 0 ? block.audio_outputs : nullptr;
    // Only the first port's 32-bit buffers are used; a port without them counts as having no
    // channels.
    const auto numIn = input != nullptr && input->data32 != nullptr ? static_cast<int> (input->channel_count) : 0;
    const auto numOut = output != nullptr && output->data32 != nullptr ? static_cast<int> (output->channel_count) : 0;

    const auto processorIn = processor->getTotalNumInputChannels();
    // The channel count is bounded by the pointer array sized in activate.
    const auto numChannels = std::min (static_cast<int> (channels.size()),
                                       std::max (processorIn, processor->getTotalNumOutputChannels()));

    // The processor works in place on the host's output channels; channels the
    // host has no output for use scratch space.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The host's output buffer is offset to the section start; channels without one use
        // scratch from its start.
        auto* destination = ch < numOut && output->data32[ch] != nullptr ? output->data32[ch] + start
                                                                        : scratch.getWritePointer (ch);
        channels[(size_t) ch] = destination;

        // Input is used only for channels the processor takes as input and the host provides.
        const auto* source = ch < processorIn && ch < numIn && input->data32[ch] != nullptr ? input->data32[ch] + start
                                                                                           : nullptr;
        // Missing input becomes silence; memmove copes with host buffers that overlap, and
        // identical pointers need no copy.
        if (source == nullptr)
            std::fill (destination, destination + numSamples, 0.0f);
        else if (source != destination)
            std::memmove (destination, source, sizeof (float) * (size_t) numSamples);
    }

    // The play head is told where this section starts within the block.
    playHead.setOffset (start);
    // The buffer refers to the channel pointers, so processing writes straight into the host's
    // outputs.
    juce::AudioBuffer<float> buffer (channels.data(), numChannels, numSamples);

    // A suspended processor produces silence.
    if (processor->isSuspended())
        buffer.clear();
    else
        processor->processBlock (buffer, midi);

    // Cleared after every section, so the processor always gets an empty MIDI buffer.
    midi.clear();

    // Host output channels beyond those the processor fills are set to silence.
    for (int ch = numChannels; ch < numOut; ++ch)
        if (output->data32[ch] != nullptr)
            std::fill (output->data32[ch] + start, output->data32[ch] + start + numSamples, 0.0f);
}

//==============================================================================
bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    // Without a processor or a write function, nothing is saved.
    if (processor == nullptr || stream.write == nullptr)
        return false;

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // A stream may take less than it is offered: write on until all is taken.
    const auto* data = static_cast<const char*> (state.getData());
    uint64_t written = 0;

    while (written < state.getSize())
    {
        const auto result = stream.write (&stream, data + written, state.getSize() - written);

        // A write of zero or less ends the save as a failure.
        if (result <= 0)
            return false;

        written += static_cast<uint64_t> (result);
    }

    return true;
}

bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    if (processor == nullptr || stream.read == nullptr)
        return false;

    // A stream may give less than asked for: read on until it reports the end.
    // A state larger than any this product writes is refused unread.
    constexpr uint64_t largestState = 64u << 20;
    juce::MemoryOutputStream state;
    char chunk[4096];

    for (;;)
    {
        // Each read asks for at most 4096 bytes.
        const auto result = stream.read (&stream, chunk, sizeof (chunk));

        // A negative result is a read error; zero marks the end of the stream.
        if (result < 0)
            return false;

        if (result == 0)
            break;

        state.write (chunk, static_cast<size_t> (result));

        // Once more than 64 MiB (67,108,864 bytes) has been read, loading fails and the
        // processor's state stays as it was.
        if (state.getDataSize() > largestState)
            return false;
    }

    processor->setStateInformation (state.getData(), static_cast<int> (state.getDataSize()));

    // The host rereads all parameter values, since the loaded state may have changed them.
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);

    return true;
}
