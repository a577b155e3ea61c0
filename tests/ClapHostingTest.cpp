/*
 * Acts as a small CLAP host that loads the built plug-in file with dlopen and works it only
 * through the CLAP entry, factory and plug-in extension tables. SetUp initialises the entry,
 * fetches the factory, fills a host struct whose callbacks count requests in a HostRecord, builds
 * an in-process reference processor, and opens a host X11 window. Tests call createPlugin and
 * then, when they process, activate; TearDown deactivates and destroys whatever is live and
 * deinitialises the entry. Input, output and stream helpers keep host-side data that the plug-in
 * reaches through each table's ctx pointer. The reference processor supplies the expected counts,
 * names, sizes and layouts.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "AllocationCounter.h"
#include "TestHelpers.h"
#include "formats/PluginIdentity.h"
#include "formats/clap/ClapAbi.h"

// Factory of the in-process processor that SetUp uses as the reference for what the loaded plug-in
// should report.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

// A small CLAP host: loads the built Vexa.clap with dlopen, as a host does, and
// drives it only through the CLAP interface. The processor built in-process
// (the same sources) tells what the plug-in should report.
namespace
{
// Counts the calls the plug-in makes back into the host; rescans keeps the flags of each params
// rescan in call order.
struct HostRecord
{
    int restartRequests = 0;
    int callbackRequests = 0;
    int flushRequests = 0;
    int latencyChanges = 0;
    int dirtyMarks = 0;
    std::vector<uint32_t> rescans;
};

// host_data points at the fixture's hostRecord, as set in SetUp, so every callback below can
// update it.
HostRecord& record (const clap_host_t* host) { return *static_cast<HostRecord*> (host->host_data); }

// Host params table: a rescan records its flags, clear is ignored, and request_flush is counted.
const clap_host_params_t hostParams {
    [] (const clap_host_t* h, uint32_t flags) { record (h).rescans.push_back (flags); },
    [] (const clap_host_t*, clap_id, uint32_t) {},
    [] (const clap_host_t* h) { ++record (h).flushRequests; }
};

const clap_host_latency_t hostLatency { [] (const clap_host_t* h) { ++record (h).latencyChanges; } };
const clap_host_state_t hostState { [] (const clap_host_t* h) { ++record (h).dirtyMarks; } };

// Events handed to the plug-in, in time order.
struct InputEvents
{
    // Each event is kept as its own byte copy, so events of different types and sizes share one
    // list.
    std::vector<std::vector<char>> events;

    // Copies sizeof (Event) bytes; the caller must set header.size to match, because the plug-in
    // reads by that field.
    template <typename Event>
    void add (const Event& event)
    {
        std::vector<char> bytes (sizeof (Event));
        std::memcpy (bytes.data(), &event, sizeof (Event));
        events.push_back (std::move (bytes));
    }

    // The returned table points back at this object, so it is valid only while this object lives;
    // an index past the end yields nullptr.
    clap_input_events_t list()
    {
        return { this,
                 [] (const clap_input_events_t* l) { return static_cast<uint32_t> (static_cast<InputEvents*> (l->ctx)->events.size()); },
                 [] (const clap_input_events_t* l, uint32_t i)
                 {
                     auto& all = static_cast<InputEvents*> (l->ctx)->events;
                     return i < all.size() ? reinterpret_cast<const clap_event_header_t*> (all[i].data()) : nullptr;
                 } };
    }
};

// Records what the plug-in pushes: headers allow quick type checks, and events keeps each whole
// event.
struct OutputEvents
{
    std::vector<clap_event_header_t> headers;
    std::vector<std::vector<char>> events; // each whole event

    clap_output_events_t list()
    {
        return { this, [] (const clap_output_events_t* l, const clap_event_header_t* e)
                 {
                     auto& self = *static_cast<OutputEvents*> (l->ctx);
                     self.headers.push_back (*e);
                     // Copies e->size bytes, so the whole event is kept whatever its type.
                     self.events.emplace_back (reinterpret_cast<const char*> (e), reinterpret_cast<const char*> (e) + e->size);
                     // Every push is accepted.
                     return true;
                 } };
    }

    // Copies at most the stored size into a zeroed Event, so reading as a larger type leaves the
    // extra fields at zero.
    template <typename Event>
    Event get (size_t index) const
    {
        Event event {};
        std::memcpy (&event, events[index].data(), std::min (sizeof (Event), events[index].size()));
        return event;
    }
};

// Streams that move at most a few bytes per call, as a host's streams may.
struct ByteSink
{
    // Takes at most mostPerCall bytes per write, so the plug-in must loop until its data is
    // written; when fail is set, every write returns -1.
    std::vector<char> bytes;
    uint64_t mostPerCall = 7;
    bool fail = false;

    clap_ostream_t stream()
    {
        return { this, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
                 {
                     auto& self = *static_cast<ByteSink*> (s->ctx);

                     if (self.fail)
                         return -1;

                     // A 20-byte write takes 7; the plug-in must then write the remaining 13,
                     // which takes 7, and then 6.
                     const auto n = std::min (size, self.mostPerCall);
                     self.bytes.insert (self.bytes.end(), static_cast<const char*> (data), static_cast<const char*> (data) + n);
                     return static_cast<int64_t> (n);
                 } };
    }
};

// Hands out at most mostPerCall bytes per read. At the end it returns 0, meaning end of stream, or
// -1 when failAtEnd is set, so a reader sees an error only after it has every byte.
struct ByteSource
{
    std::vector<char> bytes;
    size_t position = 0;
    uint64_t mostPerCall = 3;
    bool failAtEnd = false;

    clap_istream_t stream()
    {
        return { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t
                 {
                     auto& self = *static_cast<ByteSource*> (s->ctx);
                     const auto left = static_cast<uint64_t> (self.bytes.size() - self.position);

                     if (left == 0)
                         return self.failAtEnd ? -1 : 0;

                     // For 10 bytes and a 64-byte request, the reads give 3, 3, 3 and 1, then 0.
                     const auto n = std::min ({ size, left, self.mostPerCall });
                     std::memcpy (data, self.bytes.data() + self.position, n);
                     self.position += n;
                     return static_cast<int64_t> (n);
                 } };
    }
};

// A top-level X11 window made through libX11 directly, the way a host makes
// the window it embeds an editor in.
struct HostX11Window
{
    using Display = void;
    using Window = unsigned long;

    // Binds libX11 at run time through dlopen and dlsym. If the library, a symbol or the display
    // is missing, construction stops early and isOpen stays false.
    HostX11Window (uint32_t width, uint32_t height)
    {
        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr || ! load())
            return;

        display = openDisplay (nullptr);

        if (display == nullptr)
            return;

        // A window manager makes these atoms; the virtual display of the tests
        // runs without one, and JUCE sets and reads window properties through
        // them. They must exist before a plug-in opens its display.
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);

        // A window at 0,0 of the requested size, with zero border width, border pixel and
        // background.
        window = createSimpleWindow (display, defaultRootWindow (display), 0, 0, width, height, 0, 0, 0);
        mapWindow (display, window);
        // XSync makes the server create and map the window before the plug-in is handed its id.
        sync (display, 0);
    }

    // Destroys the window before closing the display that owns it.
    ~HostX11Window()
    {
        if (display != nullptr)
        {
            if (window != 0)
                destroyWindow (display, window);

            closeDisplay (display);
        }
    }

    bool isOpen() const { return display != nullptr && window != 0; }

    // Counts the window's direct children after an XSync. A failed query counts as 0, and the
    // child array X returns is freed.
    unsigned int numChildren()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        sync (display, 0);

        if (queryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            xFree (children);

        return count;
    }

    // Polls up to 200 times at 10 ms intervals, about two seconds, because the editor's window
    // appears and goes away on the server after the calls that cause it.
    bool waitForChildren (unsigned int expected)
    {
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            if (numChildren() == expected)
                return true;

            juce::Thread::sleep (10);
        }

        return false;
    }

    // Looks up one symbol and casts it to the field's function-pointer type; returns false when it
    // is absent.
    template <typename Function>
    bool find (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
        return function != nullptr;
    }

    // Stops at the first missing symbol, leaving the later pointers null.
    bool load()
    {
        return find (openDisplay, "XOpenDisplay") && find (closeDisplay, "XCloseDisplay")
            && find (defaultRootWindow, "XDefaultRootWindow") && find (createSimpleWindow, "XCreateSimpleWindow")
            && find (mapWindow, "XMapWindow") && find (destroyWindow, "XDestroyWindow")
            && find (sync, "XSync") && find (queryTree, "XQueryTree") && find (xFree, "XFree")
            && find (internAtom, "XInternAtom");
    }

    // Stays loaded after destruction, since dlclose is never called.
    void* library = nullptr;
    Display* display = nullptr;
    Window window = 0;

    Display* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (Display*) = nullptr;
    Window (*defaultRootWindow) (Display*) = nullptr;
    Window (*createSimpleWindow) (Display*, Window, int, int, unsigned int, unsigned int, unsigned int, unsigned long, unsigned long) = nullptr;
    int (*mapWindow) (Display*, Window) = nullptr;
    int (*destroyWindow) (Display*, Window) = nullptr;
    int (*sync) (Display*, int) = nullptr;
    int (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*xFree) (void*) = nullptr;
    unsigned long (*internAtom) (Display*, const char*, int) = nullptr;
};

// Fixture holding the loaded library, the host struct and the current plug-in with its extension
// tables.
class ClapHosting : public testing::Test
{
protected:
    // A failed ASSERT ends SetUp and skips the test body. initialised is set only after
    // entry->init succeeds, so TearDown calls deinit only then.
    void SetUp() override
    {
        handle = dlopen (VEXA_CLAP_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
        ASSERT_NE (entry, nullptr);
        ASSERT_TRUE (entry->init (VEXA_CLAP_FILE));
        initialised = true;

        // Only the plug-in factory is asked for; the other factory ids are checked in
        // EntryAndDescriptor.
        factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE (factory, nullptr);

        host.clap_version = CLAP_VERSION;
        host.host_data = &hostRecord;
        host.name = "Vexa test host";
        host.vendor = "";
        host.url = "";
        host.version = "1";
        // Offers the host params, latency and state extensions; any other id gets nullptr.
        host.get_extension = [] (const clap_host_t*, const char* id) -> const void*
        {
            if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)  return &hostParams;
            if (std::strcmp (id, CLAP_EXT_LATENCY) == 0) return &hostLatency;
            if (std::strcmp (id, CLAP_EXT_STATE) == 0)   return &hostState;
            return nullptr;
        };
        host.request_restart = [] (const clap_host_t* h) { ++record (h).restartRequests; };
        // Process requests are ignored; tests drive process themselves.
        host.request_process = [] (const clap_host_t*) {};
        host.request_callback = [] (const clap_host_t* h) { ++record (h).callbackRequests; };

        // Built before any plug-in instance exists and kept for the whole test.
        reference.reset (createPluginFilter());

        // The host's window, open before any plug-in opens the display.
        hostWindow = std::make_unique<HostX11Window> (400, 200);
    }

    // Tests that destroy the plug-in themselves set plugin to nullptr, so it is not destroyed
    // twice here.
    void TearDown() override
    {
        if (plugin != nullptr)
        {
            if (active)
                plugin->deactivate (plugin);

            plugin->destroy (plugin);
        }

        if (initialised)
            entry->deinit();

        // The library stays loaded: JUCE keeps process-wide objects in it.
    }

    // Each test that touches ports, configs, params, state or latency must call this first, since
    // those pointers stay null until it runs.
    void createPlugin()
    {
        plugin = factory->create_plugin (factory, &host, PluginIdentity::pluginIdentifier);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));

        // The extension tables are fetched once and used through the fixture's fields.
        ports = static_cast<const clap_plugin_audio_ports_t*> (plugin->get_extension (plugin, CLAP_EXT_AUDIO_PORTS));
        configs = static_cast<const clap_plugin_audio_ports_config_t*> (plugin->get_extension (plugin, CLAP_EXT_AUDIO_PORTS_CONFIG));
        params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
        state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
        latency = static_cast<const clap_plugin_latency_t*> (plugin->get_extension (plugin, CLAP_EXT_LATENCY));

        ASSERT_NE (ports, nullptr);
        ASSERT_NE (configs, nullptr);
        ASSERT_NE (params, nullptr);
        ASSERT_NE (state, nullptr);
        ASSERT_NE (latency, nullptr);
    }

    // Activates with a minimum of one frame per block and starts processing. active is set before
    // start_processing, so TearDown deactivates even if starting fails.
    void activate (double sampleRate = 48000.0, uint32_t maxFrames = 512)
    {
        ASSERT_TRUE (plugin->activate (plugin, sampleRate, 1, maxFrames));
        active = true;
        ASSERT_TRUE (plugin->start_processing (plugin));
    }

    // Saves through a 7-byte-per-call sink, so the plug-in's write loop is exercised on every
    // save.
    std::vector<char> saveState()
    {
        ByteSink sink;
        auto stream = sink.stream();
        EXPECT_TRUE (state->save (plugin, &stream));
        return sink.bytes;
    }

    // Runs one block of a stereo sine through the plug-in; returns the output.
    juce::AudioBuffer<float> processSine (uint32_t frames, InputEvents* events = nullptr,
                                          const clap_event_transport_t* transport = nullptr, int inputChannels = 2)
    {
        // Runs on the fixture's own plug-in.
        return processSineOn (plugin, frames, events, transport, inputChannels);
    }

    // The same on any plug-in instance of this host.
    juce::AudioBuffer<float> processSineOn (const clap_plugin_t* target, uint32_t frames, InputEvents* events = nullptr,
                                            const clap_event_transport_t* transport = nullptr, int inputChannels = 2)
    {
        // Both buffers always have two channels; the input is a 440 Hz sine laid out at 48 kHz
        // whatever rate the instance runs at.
        juce::AudioBuffer<float> in (2, (int) frames), out (2, (int) frames);
        testing_helpers::fillSine (in, 440.0, 48000.0);
        out.clear();

        clap_audio_buffer_t input {}, output {};
        // inputChannels chooses how many of the two input channels the plug-in is told about; with
        // 0, no input buffer is listed at all.
        input.data32 = const_cast<float**> (in.getArrayOfWritePointers());
        input.channel_count = static_cast<uint32_t> (inputChannels);
        output.data32 = const_cast<float**> (out.getArrayOfWritePointers());
        output.channel_count = 2;

        InputEvents none;
        // A block with no events gets an empty list rather than a null pointer.
        auto inList = (events != nullptr ? events : &none)->list();
        OutputEvents sent;
        auto outList = sent.list();

        clap_process_t block {};
        // A steady_time of -1 tells the plug-in that no steady time is available.
        block.steady_time = -1;
        block.frames_count = frames;
        block.transport = transport;
        block.audio_inputs = &input;
        block.audio_outputs = &output;
        block.audio_inputs_count = inputChannels > 0 ? 1 : 0;
        block.audio_outputs_count = 1;
        block.in_events = &inList;
        block.out_events = &outList;

        // Every block run through this helper must return CLAP_PROCESS_CONTINUE.
        EXPECT_EQ (target->process (target, &block), CLAP_PROCESS_CONTINUE);
        return out;
    }

    void* handle = nullptr;
    bool initialised = false;
    bool active = false;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    clap_host_t host {};
    HostRecord hostRecord;
    // Null until createPlugin; tests that destroy it themselves reset it to null.
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_audio_ports_t* ports = nullptr;
    const clap_plugin_audio_ports_config_t* configs = nullptr;
    const clap_plugin_params_t* params = nullptr;
    const clap_plugin_state_t* state = nullptr;
    const clap_plugin_latency_t* latency = nullptr;
    // The in-process processor whose answers the loaded plug-in must match.
    std::unique_ptr<juce::AudioProcessor> reference;
    std::unique_ptr<HostX11Window> hostWindow;
};

// True only when every sample of every channel is finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return false;

    return true;
}
} // namespace

// Checks the entry and the only descriptor: the CLAP version fields, that other factory ids give
// nothing, and the descriptor's strings and features.
TEST_F (ClapHosting, EntryAndDescriptor)
{
    EXPECT_EQ (entry->clap_version.major, 1u);
    EXPECT_EQ (entry->clap_version.minor, 1u);
    EXPECT_EQ (entry->clap_version.revision, 8u);

    // Only the plug-in factory is offered; a preset-discovery or draft factory id gives null.
    EXPECT_EQ (entry->get_factory ("clap.preset-discovery-factory/2"), nullptr);
    EXPECT_EQ (entry->get_factory ("clap.plugin-factory.draft"), nullptr);

    ASSERT_EQ (factory->get_plugin_count (factory), 1u);
    // Index 1 is past the single plug-in and must give null.
    EXPECT_EQ (factory->get_plugin_descriptor (factory, 1), nullptr);

    const auto* d = factory->get_plugin_descriptor (factory, 0);
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->clap_version.major, 1u);
    EXPECT_EQ (d->clap_version.minor, 1u);
    EXPECT_EQ (d->clap_version.revision, 8u);
    EXPECT_STREQ (d->id, "com.Quillmoor.Vexa");
    EXPECT_STREQ (d->name, "Vexa");
    EXPECT_STREQ (d->vendor, "Quillmoor");
    EXPECT_STREQ (d->url, "");
    EXPECT_STREQ (d->manual_url, PluginIdentity::makerWebAddress);
    EXPECT_STREQ (d->support_url, PluginIdentity::makerWebAddress);
    // rfind with position 0 tests only whether the string starts with the prefix.
    EXPECT_EQ (std::string (d->manual_url).rfind ("www.", 0), 0u);
    EXPECT_STREQ (d->version, "1.1.0");
    EXPECT_STREQ (d->description, "");
    ASSERT_NE (d->features, nullptr);
    // The feature list has exactly one entry followed by its null terminator.
    EXPECT_STREQ (d->features[0], "audio-effect");
    EXPECT_EQ (d->features[1], nullptr);
}

TEST_F (ClapHosting, AnyOtherIdGivesNoPluginAndAWarningNamingBothIds)
{
    // The wrong ids include one that differs only in letter case and an empty one. Each must be
    // refused, with a stderr warning that quotes it and names the expected id.
    for (const char* wrong : { "com.Quillmoor.Other", "com.quillmoor.vexa", "" })
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ (factory->create_plugin (factory, &host, wrong), nullptr) << wrong;
        const auto warning = testing::internal::GetCapturedStderr();

        EXPECT_NE (warning.find (std::string ("\"") + wrong + "\""), std::string::npos) << warning;
        EXPECT_NE (warning.find ("com.Quillmoor.Vexa"), std::string::npos) << warning;
    }

    // A null id is refused too; no warning text is checked for it.
    EXPECT_EQ (factory->create_plugin (factory, &host, nullptr), nullptr);
}

TEST_F (ClapHosting, OffersTheExtensionsAnEffectNeeds)
{
    createPlugin();
    EXPECT_EQ (plugin->desc, factory->get_plugin_descriptor (factory, 0));
    // An effect without notes offers no note ports, and a null extension id gives null.
    EXPECT_EQ (plugin->get_extension (plugin, "clap.note-ports"), nullptr);
    EXPECT_EQ (plugin->get_extension (plugin, nullptr), nullptr);
    // The reported latency must equal the reference processor's latency in samples.
    EXPECT_EQ (latency->get (plugin), static_cast<uint32_t> (reference->getLatencySamples()));
}

TEST_F (ClapHosting, AudioPortsAndTheLayoutsTheBusRuleAccepts)
{
    createPlugin();

    ASSERT_EQ (ports->count (plugin, true), 1u);
    ASSERT_EQ (ports->count (plugin, false), 1u);

    // In each direction there is one stereo main port with id 0, paired in place with port 0, and
    // index 1 is refused.
    for (bool isInput : { true, false })
    {
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (plugin, 0, isInput, &info));
        EXPECT_EQ (info.id, 0u);
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        EXPECT_EQ (info.in_place_pair, 0u);
        EXPECT_FALSE (ports->get (plugin, 1, isInput, &info));
    }

    // Each configuration offered is one the processor's bus rule accepts, and
    // every accepted one of the three is offered.
    struct Candidate { uint32_t in, out; };
    // Filled in candidate order, and the configs below are compared by index against it, so the
    // plug-in must list its configurations in this same order.
    std::vector<Candidate> accepted;

    for (auto c : { Candidate { 2, 2 }, Candidate { 1, 1 }, Candidate { 1, 2 }, Candidate { 2, 1 } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet ((int) c.in));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet ((int) c.out));

        if (reference->checkBusesLayoutSupported (layout))
            accepted.push_back (c);
    }

    ASSERT_EQ (configs->count (plugin), accepted.size());
    std::set<clap_id> ids;
    clap_id monoId = CLAP_INVALID_ID;

    for (uint32_t i = 0; i < configs->count (plugin); ++i)
    {
        clap_audio_ports_config_t config {};
        ASSERT_TRUE (configs->get (plugin, i, &config));
        // insert's second field is false on a repeat, so each configuration id must be unique.
        EXPECT_TRUE (ids.insert (config.id).second);
        EXPECT_TRUE (config.has_main_input && config.has_main_output);
        EXPECT_EQ (config.main_input_channel_count, accepted[i].in);
        EXPECT_EQ (config.main_output_channel_count, accepted[i].out);
        EXPECT_STRNE (config.name, "");

        // Keeps the mono-to-mono configuration's id for the selection check below.
        if (config.main_input_channel_count == 1 && config.main_output_channel_count == 1)
            monoId = config.id;
    }

    clap_audio_ports_config_t none {};
    // An index equal to the count is past the end and must be refused.
    EXPECT_FALSE (configs->get (plugin, configs->count (plugin), &none));

    // Choosing a configuration changes the ports; an unknown id changes nothing.
    ASSERT_NE (monoId, CLAP_INVALID_ID);
    // An id no configuration has must be refused.
    EXPECT_FALSE (configs->select (plugin, 12345));
    // After the mono configuration is selected, the output port must report one channel of mono
    // type.
    ASSERT_TRUE (configs->select (plugin, monoId));

    clap_audio_port_info_t info {};
    ASSERT_TRUE (ports->get (plugin, 0, false, &info));
    EXPECT_EQ (info.channel_count, 1u);
    EXPECT_STREQ (info.port_type, CLAP_PORT_MONO);

    // Not while active.
    activate();
    // Selection is refused once the plug-in is active.
    EXPECT_FALSE (configs->select (plugin, 0));
}

// Each parameter must match its counterpart at the same index in the reference, with a unique id
// and a value inside its range.
TEST_F (ClapHosting, ParametersMatchTheProcessor)
{
    createPlugin();

    const auto& expected = reference->getParameters();
    ASSERT_EQ (params->count (plugin), static_cast<uint32_t> (expected.size()));

    std::set<clap_id> ids;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        SCOPED_TRACE (i);
        auto* p = expected[(int) i];

        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        EXPECT_TRUE (ids.insert (info.id).second) << "duplicate id";
        // The reference name is cut to CLAP_NAME_SIZE - 1 characters, leaving room for the
        // terminator in the fixed CLAP field.
        EXPECT_EQ (juce::String::fromUTF8 (info.name), p->getName (CLAP_NAME_SIZE - 1));
        EXPECT_LE (info.min_value, info.default_value);
        EXPECT_LE (info.default_value, info.max_value);
        // Only the reference's bypass parameter may carry the bypass flag.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, p == reference->getBypassParameter());

        double value = -1.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        EXPECT_GE (value, info.min_value);
        EXPECT_LE (value, info.max_value);

        char text[64] {};
        ASSERT_TRUE (params->value_to_text (plugin, info.id, info.default_value, text, sizeof (text)));
        // Only a prefix is checked, so the plug-in's text may add characters after the reference
        // text.
        EXPECT_TRUE (juce::String::fromUTF8 (text).startsWith (p->getText (p->getDefaultValue(), 63)));

        // A stepped value survives the trip to text and back exactly.
        if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
        {
            // Stepped values go up in whole steps; a range from 0 to 4 checks 0, 1, 2, 3 and 4.
            for (double step = info.min_value; step <= info.max_value; step += 1.0)
            {
                double back = -1.0;
                ASSERT_TRUE (params->value_to_text (plugin, info.id, step, text, sizeof (text)));
                ASSERT_TRUE (params->text_to_value (plugin, info.id, text, &back));
                EXPECT_EQ (back, step) << text;
            }
        }
    }

    // A small text buffer gets a cut but terminated text.
    if (params->count (plugin) > 0)
    {
        clap_param_info_t info {};
        params->get_info (plugin, 0, &info);
        // The buffer starts with no terminator, so the strlen check below passes only if the
        // plug-in wrote one within the three bytes.
        char tiny[3] { 'x', 'x', 'x' };
        EXPECT_TRUE (params->value_to_text (plugin, info.id, info.default_value, tiny, sizeof (tiny)));
        EXPECT_LT (std::strlen (tiny), sizeof (tiny));
    }

    double value = 0.0;
    char text[16] {};
    // One past the largest id, which std::set keeps last; with no ids, 1 is used.
    const auto unknown = ids.empty() ? 1u : *ids.rbegin() + 1u;
    EXPECT_FALSE (params->get_value (plugin, unknown, &value));
    EXPECT_FALSE (params->value_to_text (plugin, unknown, 0.0, text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (plugin, unknown, "1", &value));
    clap_param_info_t info {};
    // An index equal to the count is past the end and must be refused.
    EXPECT_FALSE (params->get_info (plugin, params->count (plugin), &info));
}

// A value change must apply through flush while the plug-in is inactive, and through process at a
// sample inside a block once it is active.
TEST_F (ClapHosting, ParameterEventsTakeEffectThroughFlushAndProcess)
{
    createPlugin();

    if (params->count (plugin) == 0)
    {
        // Without parameters, there is nothing to change.
        GTEST_SKIP() << "the processor has no parameters yet";
    }

    // The last parameter of each kind: moved to its far end, then back.
    clap_param_info_t info {};
    ASSERT_TRUE (params->get_info (plugin, params->count (plugin) - 1, &info));

    double before = 0.0;
    ASSERT_TRUE (params->get_value (plugin, info.id, &before));
    // Targets the far end of the range; a parameter already at its maximum is sent to its minimum.
    const auto target = before == info.max_value ? info.min_value : info.max_value;

    clap_event_param_value_t change {};
    // The plug-in reads the event by header.size, so this must be the full event size.
    change.header.size = sizeof (change);
    change.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    change.header.type = CLAP_EVENT_PARAM_VALUE;
    change.param_id = info.id;
    change.note_id = -1;
    // CLAP uses -1 here to mean any port, channel and key rather than one note.
    change.port_index = change.channel = change.key = -1;
    change.value = target;

    InputEvents events;
    events.add (change);
    auto inList = events.list();
    // Flush outside processing, with no output list, must still apply the change at once.
    params->flush (plugin, &inList, nullptr);

    double after = 0.0;
    ASSERT_TRUE (params->get_value (plugin, info.id, &after));
    EXPECT_EQ (after, target);

    // In a block, at a sample inside it; the host's own change is not echoed.
    activate();
    // The change back to the earlier value lands at frame 100 of a 256-frame block.
    change.header.time = 100;
    change.value = before;
    InputEvents inBlock;
    inBlock.add (change);
    const auto out = processSine (256, &inBlock);
    EXPECT_TRUE (allFinite (out));
    ASSERT_TRUE (params->get_value (plugin, info.id, &after));
    EXPECT_EQ (after, before);
    // No flush request was made, so the host's own change was not sent back to it.
    EXPECT_EQ (hostRecord.flushRequests, 0);
}

// An event at a sample inside the block changes the audio from that sample on,
// not from the block's start: the output matches that of an instance without the
// event up to the event and departs from it there.
TEST_F (ClapHosting, EventsInsideABlockTakeEffectAtTheirSample)
{
    createPlugin();

    // Finds a parameter by exact name; when none matches it records a failure and returns a zeroed
    // info.
    const auto infoOf = [this] (const char* name)
    {
        for (uint32_t i = 0; i < params->count (plugin); ++i)
        {
            clap_param_info_t info {};

            if (params->get_info (plugin, i, &info) && std::strcmp (info.name, name) == 0)
                return info;
        }

        ADD_FAILURE() << "no parameter " << name;
        return clap_param_info_t {};
    };

    // Each instance comes from the same factory and host, active at 48 kHz with up to 512 frames,
    // so both share hostRecord.
    const auto makeInstance = [this]
    {
        const auto* instance = factory->create_plugin (factory, &host, PluginIdentity::pluginIdentifier);
        EXPECT_TRUE (instance != nullptr && instance->init (instance)
                     && instance->activate (instance, 48000.0, 1, 512) && instance->start_processing (instance));
        return instance;
    };

    // Undoes makeInstance in reverse order: stop, deactivate, destroy.
    const auto destroy = [] (const clap_plugin_t* instance)
    {
        instance->stop_processing (instance);
        instance->deactivate (instance);
        instance->destroy (instance);
    };

    struct Case
    {
        const char* parameter;
        bool toMaximum;
    };

    // A continuous gain, down and up, and a momentary switch.
    const Case cases[] = { { "Output", false }, { "Output", true }, { "Amp Hit", true } };
    constexpr uint32_t eventTime = 100, frames = 256;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter + juce::String (c.toMaximum ? " up" : " down"));
        const auto info = infoOf (c.parameter);

        // Two fresh instances fed alike; only one hears the event.
        const auto* withEvent = makeInstance();
        // Both instances take the same input, and only the first receives the event.
        const auto* without = makeInstance();
        ASSERT_TRUE (withEvent != nullptr && without != nullptr);

        // One 512-frame warm-up block each, so both reach the event block in the same state.
        processSineOn (withEvent, 512);
        processSineOn (without, 512);

        clap_event_param_value_t change {};
        change.header.size = sizeof (change);
        change.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        change.header.type = CLAP_EVENT_PARAM_VALUE;
        change.header.time = eventTime;
        change.param_id = info.id;
        change.note_id = -1;
        change.port_index = change.channel = change.key = -1;
        // Moves the parameter to the end of its range that this case asks for.
        change.value = c.toMaximum ? info.max_value : info.min_value;

        InputEvents events;
        events.add (change);
        const auto changed = processSineOn (withEvent, frames, &events);
        const auto unchanged = processSineOn (without, frames);

        // Before the event the two outputs must match exactly; ASSERT stops at the first sample
        // that differs.
        for (uint32_t i = 0; i < eventTime; ++i)
            ASSERT_EQ (changed.getSample (0, (int) i), unchanged.getSample (0, (int) i)) << "sample " << i;

        // The sample at the event's own time must already differ, so the change applies from that
        // sample and not from the next block.
        EXPECT_NE (changed.getSample (0, (int) eventTime), unchanged.getSample (0, (int) eventTime));

        double departure = 0.0;

        for (uint32_t i = eventTime; i < frames; ++i)
            departure = std::max (departure, (double) std::abs (changed.getSample (0, (int) i) - unchanged.getSample (0, (int) i)));

        // The largest difference after the event must exceed 0.01, so the change is audible and
        // not a rounding trace.
        EXPECT_GT (departure, 0.01);

        destroy (withEvent);
        destroy (without);
    }
}

// Runs twenty blocks under a playing 120 bpm, 4/4 transport, then checks odd inputs, and then a
// second activation.
TEST_F (ClapHosting, ActivatesAndProcessesAudio)
{
    createPlugin();
    activate (48000.0, 512);

    clap_event_transport_t transport {};
    transport.header.size = sizeof (transport);
    transport.header.type = CLAP_EVENT_TRANSPORT;
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                    | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = 120.0;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;

    for (int block = 0; block < 20; ++block)
    {
        const auto out = processSine (512, nullptr, &transport);
        ASSERT_TRUE (allFinite (out));

        if (block == 19)
        {
            // By the last block the output must carry signal of more than 0.01 peak.
            EXPECT_GT (out.getMagnitude (0, 512), 0.01f);
        }

        // Advances the beat position by one block: 512 / 48000 seconds at 2 beats per second is
        // about 0.0213 beats, in CLAP beat-time units.
        transport.song_pos_beats += static_cast<int64_t> (512.0 / 48000.0 * 2.0 * CLAP_BEATTIME_FACTOR);
    }

    // No host transport, a mono input on the stereo port and no input at all are
    // all processed without fault.
    EXPECT_TRUE (allFinite (processSine (300)));
    // Only one of the two input channels is offered.
    EXPECT_TRUE (allFinite (processSine (64, nullptr, nullptr, 1)));
    // No input buffer is offered at all.
    EXPECT_TRUE (allFinite (processSine (64, nullptr, nullptr, 0)));

    // Resets and stops the plug-in, then deactivates it; active is cleared so TearDown does not
    // deactivate it twice.
    plugin->reset (plugin);
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;

    // A second activation at another rate.
    activate (44100.0, 128);
    // Reactivated at 44.1 kHz with blocks of up to 128 frames, the plug-in must still give finite
    // output.
    EXPECT_TRUE (allFinite (processSine (128)));
}

// Process before activation must report an error, and activating with a zero sample rate must be
// refused.
TEST_F (ClapHosting, RefusesToProcessWhileInactive)
{
    createPlugin();
    clap_process_t block {};
    EXPECT_EQ (plugin->process (plugin, &block), CLAP_PROCESS_ERROR);
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 512));
}

// The saved size must equal the reference state's size; the bytes themselves are compared only
// with a second save from the plug-in.
TEST_F (ClapHosting, StateSavesAndLoadsThroughShortStreams)
{
    createPlugin();

    const auto saved = saveState();

    juce::MemoryBlock expected;
    reference->getStateInformation (expected);
    EXPECT_EQ (saved.size(), expected.getSize());

    ByteSource source;
    source.bytes = saved;
    auto in = source.stream();
    // Loads through a source that gives at most 3 bytes per read, so the plug-in must keep
    // reading.
    EXPECT_TRUE (state->load (plugin, &in));
    // The load must consume every saved byte.
    EXPECT_EQ (source.position, saved.size());
    EXPECT_EQ (saveState(), saved);

    // After a load the host rereads the values.
    ASSERT_FALSE (hostRecord.rescans.empty());
    // The last rescan must ask the host to reread values.
    EXPECT_NE (hostRecord.rescans.back() & CLAP_PARAM_RESCAN_VALUES, 0u);
}

// A stream error must be reported. A failed load must leave the saved state byte for byte as it
// was.
TEST_F (ClapHosting, FailingStreamsReportFailureAndLeaveTheStateAlone)
{
    createPlugin();
    const auto saved = saveState();

    ByteSource broken;
    broken.bytes = saved;
    // Every byte arrives, then the next read fails, so the failure is seen only after the full
    // state.
    broken.failAtEnd = true;
    auto in = broken.stream();
    EXPECT_FALSE (state->load (plugin, &in));
    EXPECT_EQ (saveState(), saved);

    ByteSink failing;
    failing.fail = true;
    auto out = failing.stream();
    // A sink that refuses every write must make save fail whenever there is any state to write.
    EXPECT_EQ (state->save (plugin, &out), ! saved.empty() ? false : true);
}

// Embeds the editor in a plain X11 window of this process and checks the GUI calls around
// creating, parenting, showing, resizing and destroying it.
TEST_F (ClapHosting, ShowsTheEditorInAHostWindow)
{
    if (! testing_helpers::hasDisplay())
        GTEST_SKIP() << testing_helpers::noDisplayMessage;

    // A plain X11 window of this host process stands for the host's window.
    ASSERT_TRUE (hostWindow->isOpen());

    createPlugin();

    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    ASSERT_NE (gui, nullptr);

    // Only embedded X11 is supported: not floating, and no other window API.
    EXPECT_TRUE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (plugin, "win32", false));

    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);

    // Nothing to size or show before the editor is created.
    uint32_t width = 0, height = 0;
    // Before create there is no editor, so size and show both fail.
    EXPECT_FALSE (gui->get_size (plugin, &width, &height));
    EXPECT_FALSE (gui->show (plugin));
    // A floating editor is refused.
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, true));

    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    // A second create while one editor exists must fail.
    EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false)) << "one editor at a time";

    // The editor's size is the one the processor's own editor takes.
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    {
        // Scoped so that the reference editor is destroyed before the plug-in's editor is
        // parented.
        std::unique_ptr<juce::AudioProcessorEditor> expected (reference->createEditor());
        ASSERT_NE (expected, nullptr);
        EXPECT_EQ (width, static_cast<uint32_t> (expected->getWidth()));
        EXPECT_EQ (height, static_cast<uint32_t> (expected->getHeight()));
    }

    // No editor window sits in the host's window until set_parent.
    EXPECT_EQ (hostWindow->numChildren(), 0u);

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = hostWindow->window;

    clap_window_t noWindow {};
    noWindow.api = CLAP_WINDOW_API_X11;
    // A window id of 0 is refused as a parent.
    EXPECT_FALSE (gui->set_parent (plugin, &noWindow));

    ASSERT_TRUE (gui->set_parent (plugin, &window));
    // Waits because the editor's window appears on the X server only after the call returns.
    EXPECT_TRUE (hostWindow->waitForChildren (1)) << "the editor's window is not inside the host's";
    EXPECT_TRUE (gui->show (plugin));
    EXPECT_TRUE (gui->hide (plugin));
    EXPECT_TRUE (gui->show (plugin));

    // A size the editor cannot take is refused; its own size is accepted.
    if (! gui->can_resize (plugin))
    {
        // Only checked when the editor is fixed-size: another size is refused and its own size is
        // accepted.
        EXPECT_FALSE (gui->set_size (plugin, width + 10, height));
        EXPECT_TRUE (gui->set_size (plugin, width, height));

        uint32_t w = width * 2, h = height * 2;
        // Any size asked for is pulled back to the editor's fixed size.
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        EXPECT_EQ (w, width);
        EXPECT_EQ (h, height);
    }

    // After destroy there is no size, and the editor's window must leave the host's window.
    gui->destroy (plugin);
    EXPECT_FALSE (gui->get_size (plugin, &width, &height));
    EXPECT_TRUE (hostWindow->waitForChildren (0)) << "the editor's window outlives the editor";

    // And again: a host may close and reopen the editor.
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    // A second create and set_parent after destroy must work, as hosts reopen editors.
    ASSERT_TRUE (gui->set_parent (plugin, &window));
    EXPECT_TRUE (gui->show (plugin));
    gui->destroy (plugin);
}

// Destroying the plug-in with an editor created must succeed; plugin is cleared so TearDown does
// not destroy it again.
TEST_F (ClapHosting, DestroyingThePluginClosesAnOpenEditor)
{
    createPlugin();
    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    ASSERT_NE (gui, nullptr);
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));

    plugin->destroy (plugin);
    plugin = nullptr;
}

// Loading a state sets every parameter inside a gesture. Outside processing this makes the plug-in
// ask for a flush, and the flush then sends each change to the host exactly once.
TEST_F (ClapHosting, ChangesThePluginMakesReachTheHostThroughFlush)
{
    createPlugin();
    const auto numParameters = params->count (plugin);
    ASSERT_GT (numParameters, 0u);

    // Applying a state moves every parameter inside a gesture, as the editor
    // does; outside processing the plug-in asks the host for a flush.
    const auto saved = saveState();
    ByteSource source;
    source.bytes = saved;
    auto in = source.stream();
    ASSERT_TRUE (state->load (plugin, &in));
    EXPECT_GT (hostRecord.flushRequests, 0);

    OutputEvents sent;
    auto out = sent.list();
    // No input events; only what the plug-in queued comes out.
    params->flush (plugin, nullptr, &out);

    // Per parameter: gesture begin, value, gesture end, in the host's order.
    ASSERT_EQ (sent.headers.size(), 3u * numParameters);

    for (uint32_t i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (sent.headers[3 * i].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (sent.headers[3 * i + 1].type, CLAP_EVENT_PARAM_VALUE);
        // The value event must have the full CLAP value-event size.
        EXPECT_EQ (sent.headers[3 * i + 1].size, sizeof (clap_event_param_value_t));
        EXPECT_EQ (sent.headers[3 * i + 2].type, CLAP_EVENT_PARAM_GESTURE_END);

        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        // Both gesture events must name the parameter at index i, so events come out in parameter
        // order.
        EXPECT_EQ (sent.get<clap_event_param_gesture_t> (3 * i).param_id, info.id);
        EXPECT_EQ (sent.get<clap_event_param_gesture_t> (3 * i + 2).param_id, info.id);

        const auto change = sent.get<clap_event_param_value_t> (3 * i + 1);
        double value = -1.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        EXPECT_EQ (change.param_id, info.id);
        // The sent value must equal what get_value now reports.
        EXPECT_EQ (change.value, value);
    }

    // Everything was sent once.
    OutputEvents again;
    auto outAgain = again.list();
    params->flush (plugin, nullptr, &outAgain);
    // The queue is drained by the first flush, so a second one sends nothing.
    EXPECT_TRUE (again.headers.empty());
}

// After a few warm-up blocks, twenty blocks that each carry a value event and a moving transport
// must allocate nothing.
TEST_F (ClapHosting, ProcessingAllocatesNothing)
{
    createPlugin();
    activate (48000.0, 256);

    clap_event_transport_t transport {};
    transport.header.size = sizeof (transport);
    transport.header.type = CLAP_EVENT_TRANSPORT;
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = 128.0;

    // A value event for a continuous parameter inside each block, so that the
    // block is processed in two sections.
    clap_event_param_value_t change {};
    change.header.size = sizeof (change);
    change.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    change.header.type = CLAP_EVENT_PARAM_VALUE;
    change.header.time = 100;
    change.note_id = -1;
    change.port_index = change.channel = change.key = -1;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info_t info {};
        params->get_info (plugin, i, &info);

        // Picks the first parameter that is neither stepped nor bypass.
        if ((info.flags & (CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS)) == 0)
        {
            change.param_id = info.id;
            break;
        }
    }

    // The host's buffers and lists exist before the blocks run.
    juce::AudioBuffer<float> in (2, 256), out (2, 256);
    testing_helpers::fillSine (in, 440.0, 48000.0);
    clap_audio_buffer_t input {}, output {};
    input.data32 = const_cast<float**> (in.getArrayOfWritePointers());
    input.channel_count = 2;
    output.data32 = const_cast<float**> (out.getArrayOfWritePointers());
    output.channel_count = 2;

    InputEvents events;
    events.add (change);
    auto inList = events.list();
    OutputEvents sent;
    // Reserved so the host's own recording of output events does not allocate while the counter
    // runs.
    sent.headers.reserve (1024);
    sent.events.reserve (1024);
    auto outList = sent.list();

    clap_process_t block {};
    block.frames_count = 256;
    block.transport = &transport;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = &inList;
    block.out_events = &outList;

    auto runBlocks = [&] (int count)
    {
        for (int b = 0; b < count; ++b)
        {
            // Alternates between two values, so every block carries a real change.
            change.value = (b % 2) == 0 ? 0.25 : 0.75;
            // Rewrites the stored event bytes in place, so the list sees the new value without
            // building a new event.
            std::memcpy (events.events[0].data(), &change, sizeof (change));
            ASSERT_EQ (plugin->process (plugin, &block), CLAP_PROCESS_CONTINUE);
            // Moves the transport a quarter beat per block.
            transport.song_pos_beats += CLAP_BEATTIME_FACTOR / 4;
        }
    };

    // These blocks run before the counter exists, so anything they set up is not counted.
    runBlocks (4); // settles whatever the first blocks set up

    // Counts allocations made while it exists, which covers only the twenty blocks below.
    const testing_helpers::ScopedAllocationCounter counter;
    runBlocks (20);
    EXPECT_EQ (counter.getAllocations(), 0);
}
