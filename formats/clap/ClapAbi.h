/*
 * Declares the C structs, constants and function-pointer tables through which a CLAP host and this
 * plug-in call each other. A host reads clap_plugin_entry, calls its init, asks get_factory for
 * CLAP_PLUGIN_FACTORY_ID and creates a clap_plugin through that factory. Every extension is a
 * table of function pointers, found by its id string through get_extension on the plug-in or the
 * host. Audio, events and transport reach the plug-in in one clap_process per block. Field order
 * and types must stay as declared, since hosts read these structs by layout.
 */
#pragma once

// The part of the CLAP 1.1.8 C ABI that this product's CLAP plug-in uses,
// declared here from the published CLAP documentation: the entry, the plug-in
// factory, the plug-in and host objects, processing and events, and the
// extensions an effect needs (audio ports and their configurations, parameters,
// state, latency, the editor window on X11). Names follow the CLAP documentation so that the code reads
// against it; every struct is plain C layout.

#include <cstddef>
#include <cstdint>

// C linkage gives the declarations the form a C host uses; the inline helper inside also gets C
// linkage.
extern "C"
{
//==============================================================================
typedef uint32_t clap_id;
// The reserved id meaning no id, for instance for a port without an in-place partner.
static constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

enum
{
    // The sizes of the fixed char arrays below; a written string and its terminator must fit, so a
    // name holds at most 255 characters.
    CLAP_NAME_SIZE = 256,
    CLAP_PATH_SIZE = 1024
};

typedef struct clap_version
{
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
} clap_version_t;

// The version this plug-in states in its entry and descriptors.
static constexpr clap_version_t CLAP_VERSION { 1, 1, 8 };

// A host accepts a plug-in built against any 1.x version.
inline bool clap_version_is_compatible (clap_version_t v) { return v.major >= 1; }

//==============================================================================
typedef struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    // The string a host later passes to create_plugin to ask for this plug-in.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
} clap_plugin_descriptor_t;

//==============================================================================
typedef struct clap_host
{
    clap_version_t clap_version;
    // Belongs to the host; the plug-in only passes the host pointer back.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // Returns null when the host lacks the extension, so each result must be checked before use.
    const void* (*get_extension) (const struct clap_host* host, const char* extension_id);
    void (*request_restart) (const struct clap_host* host);
    void (*request_process) (const struct clap_host* host);
    // Asks the host to call the plug-in's on_main_thread later, on the main thread.
    void (*request_callback) (const struct clap_host* host);
} clap_host_t;

//==============================================================================
// Events

typedef struct clap_event_header
{
    uint32_t size;     // of the whole event, header included
    uint32_t time;     // sample offset within the block
    // A type is only meaningful within its space; the core types below need space_id equal to
    // CLAP_CORE_EVENT_SPACE_ID.
    uint16_t space_id;
    uint16_t type;
    uint32_t flags;
} clap_event_header_t;

static constexpr uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

enum
{
    CLAP_EVENT_IS_LIVE = 1 << 0,
    CLAP_EVENT_DONT_RECORD = 1 << 1
};

enum
{
    // The numbers of the core event types, as read from header.type.
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    // A transport event can arrive inside a block and changes tempo or position from its time
    // onward.
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12
};

typedef struct clap_event_param_value
{
    clap_event_header_t header;
    clap_id param_id;
    // The cookie the plug-in gave in clap_param_info, passed back so the parameter can be found
    // without a lookup by id.
    void* cookie;
    // note_id, port_index, channel and key are -1 when the value applies to all notes, ports,
    // channels or keys.
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
} clap_event_param_value_t;

typedef struct clap_event_param_gesture
{
    clap_event_header_t header;
    clap_id param_id;
} clap_event_param_gesture_t;

typedef int64_t clap_beattime;
typedef int64_t clap_sectime;
// Fixed-point scale for beat and second times: 1.5 beats is stored as 1.5 × 2^31 = 3221225472.
static constexpr int64_t CLAP_BEATTIME_FACTOR = int64_t (1) << 31;
static constexpr int64_t CLAP_SECTIME_FACTOR = int64_t (1) << 31;

enum
{
    // Each HAS_ flag says whether the matching transport fields hold data; fields whose flag is
    // clear must be ignored.
    CLAP_TRANSPORT_HAS_TEMPO = 1 << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1 << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1 << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1 << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1 << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1 << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1 << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1 << 7
};

typedef struct clap_event_transport
{
    clap_event_header_t header;
    uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;
    // Tempo change per sample within the block.
    double tempo_inc;
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    // Beat position of the current bar's start, in the same fixed-point scale.
    clap_beattime bar_start;
    int32_t bar_number;
    uint16_t tsig_num;
    uint16_t tsig_denom;
} clap_event_transport_t;

typedef struct clap_input_events
{
    void* ctx;
    // Events are read by index from 0 up to size - 1 and come sorted by time.
    uint32_t (*size) (const struct clap_input_events* list);
    const clap_event_header_t* (*get) (const struct clap_input_events* list, uint32_t index);
} clap_input_events_t;

typedef struct clap_output_events
{
    void* ctx;
    // Returns false when the host could not take the event.
    bool (*try_push) (const struct clap_output_events* list, const clap_event_header_t* event);
} clap_output_events_t;

//==============================================================================
// Processing

typedef struct clap_audio_buffer
{
    // One pointer per channel; which of data32 and data64 holds audio depends on the sample size
    // used for the port.
    float** data32;
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    // Bit i set means channel i holds a single value throughout the block.
    uint64_t constant_mask;
} clap_audio_buffer_t;

typedef int32_t clap_process_status;

enum
{
    // ERROR reports a failed block and CONTINUE keeps processing. CONTINUE_IF_NOT_QUIET and TAIL
    // let the host stop calling once the output is quiet or the tail has ended, and SLEEP lets it
    // stop until new input or events arrive.
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
    CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2,
    CLAP_PROCESS_TAIL = 3,
    CLAP_PROCESS_SLEEP = 4
};

typedef struct clap_process
{
    // A running sample counter, or -1 when the host has none.
    int64_t steady_time;
    uint32_t frames_count;
    // Null when the host gives no transport for the block.
    const clap_event_transport_t* transport;
    // One buffer per port, with the counts given in audio_inputs_count and audio_outputs_count.
    const clap_audio_buffer_t* audio_inputs;
    clap_audio_buffer_t* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events_t* in_events;
    const clap_output_events_t* out_events;
} clap_process_t;

//==============================================================================
typedef struct clap_plugin
{
    // The host calls these in the order init, activate, start_processing, process once per block,
    // stop_processing, deactivate, destroy; activate and deactivate may repeat in between.
    const clap_plugin_descriptor_t* desc;
    // The plug-in's own data, through which the function pointers below find their object.
    void* plugin_data;
    bool (*init) (const struct clap_plugin* plugin);
    void (*destroy) (const struct clap_plugin* plugin);
    // Gives the sample rate and the range of frame counts that later process calls stay within.
    bool (*activate) (const struct clap_plugin* plugin, double sample_rate, uint32_t min_frames_count, uint32_t max_frames_count);
    void (*deactivate) (const struct clap_plugin* plugin);
    bool (*start_processing) (const struct clap_plugin* plugin);
    void (*stop_processing) (const struct clap_plugin* plugin);
    void (*reset) (const struct clap_plugin* plugin);
    clap_process_status (*process) (const struct clap_plugin* plugin, const clap_process_t* process);
    // Returns the extension table for an id, or null when the plug-in has none.
    const void* (*get_extension) (const struct clap_plugin* plugin, const char* id);
    // Called on the main thread after the plug-in asked for it through the host's
    // request_callback.
    void (*on_main_thread) (const struct clap_plugin* plugin);
} clap_plugin_t;

//==============================================================================
static constexpr const char CLAP_PLUGIN_FACTORY_ID[] = "clap.plugin-factory";

typedef struct clap_plugin_factory
{
    uint32_t (*get_plugin_count) (const struct clap_plugin_factory* factory);
    const clap_plugin_descriptor_t* (*get_plugin_descriptor) (const struct clap_plugin_factory* factory, uint32_t index);
    // Returns null when the id matches no descriptor; the host calls init on the returned plug-in
    // before anything else.
    const clap_plugin_t* (*create_plugin) (const struct clap_plugin_factory* factory, const clap_host_t* host, const char* plugin_id);
} clap_plugin_factory_t;

typedef struct clap_plugin_entry
{
    clap_version_t clap_version;
    // Called once with the path of the loaded file, before any other entry call; deinit closes the
    // entry.
    bool (*init) (const char* plugin_path);
    void (*deinit) (void);
    // Returns the factory table for an id, or null for an unknown id.
    const void* (*get_factory) (const char* factory_id);
} clap_plugin_entry_t;

//==============================================================================
// Audio ports

static constexpr const char CLAP_EXT_AUDIO_PORTS[] = "clap.audio-ports";
// Values for port_type, for one and two channels.
static constexpr const char CLAP_PORT_MONO[] = "mono";
static constexpr const char CLAP_PORT_STEREO[] = "stereo";

enum
{
    // Marks the main port of a direction; any others are extra ports.
    CLAP_AUDIO_PORT_IS_MAIN = 1 << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1 << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1 << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1 << 3
};

typedef struct clap_audio_port_info
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    // The id of the port on the other side that may share this port's buffer, or CLAP_INVALID_ID.
    clap_id in_place_pair;
} clap_audio_port_info_t;

typedef struct clap_plugin_audio_ports
{
    uint32_t (*count) (const clap_plugin_t* plugin, bool is_input);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, bool is_input, clap_audio_port_info_t* info);
} clap_plugin_audio_ports_t;

static constexpr const char CLAP_EXT_AUDIO_PORTS_CONFIG[] = "clap.audio-ports-config";

// Describes one selectable port arrangement, with only the main ports given in detail.
typedef struct clap_audio_ports_config
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    uint32_t input_port_count;
    uint32_t output_port_count;
    bool has_main_input;
    uint32_t main_input_channel_count;
    const char* main_input_port_type;
    bool has_main_output;
    uint32_t main_output_channel_count;
    const char* main_output_port_type;
} clap_audio_ports_config_t;

typedef struct clap_plugin_audio_ports_config
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get) (const clap_plugin_t* plugin, uint32_t index, clap_audio_ports_config_t* config);
    // Switches to the configuration with that id; hosts call it only while the plug-in is
    // deactivated.
    bool (*select) (const clap_plugin_t* plugin, clap_id config_id);
} clap_plugin_audio_ports_config_t;

//==============================================================================
// Parameters

static constexpr const char CLAP_EXT_PARAMS[] = "clap.params";

enum
{
    // Bits of clap_param_info.flags; a stepped parameter takes whole-number values only.
    CLAP_PARAM_IS_STEPPED = 1 << 0,
    CLAP_PARAM_IS_PERIODIC = 1 << 1,
    CLAP_PARAM_IS_HIDDEN = 1 << 2,
    CLAP_PARAM_IS_READONLY = 1 << 3,
    CLAP_PARAM_IS_BYPASS = 1 << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1 << 5,
    CLAP_PARAM_IS_MODULATABLE = 1 << 10,
    CLAP_PARAM_REQUIRES_PROCESS = 1 << 15
};

typedef struct clap_param_info
{
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // A slash-separated path the host uses to group parameters.
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
} clap_param_info_t;

typedef struct clap_plugin_params
{
    uint32_t (*count) (const clap_plugin_t* plugin);
    bool (*get_info) (const clap_plugin_t* plugin, uint32_t param_index, clap_param_info_t* param_info);
    bool (*get_value) (const clap_plugin_t* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text) (const clap_plugin_t* plugin, clap_id param_id, double value, char* out_buffer, uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin_t* plugin, clap_id param_id, const char* param_value_text, double* out_value);
    // Lets the plug-in take and emit parameter events while it is not processing audio.
    void (*flush) (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out);
} clap_plugin_params_t;

enum
{
    // Flags for the host's rescan: VALUES and TEXT ask it to refresh shown values, INFO to refresh
    // parameter info, and ALL to reread the whole list, which is allowed only while the plug-in is
    // deactivated.
    CLAP_PARAM_RESCAN_VALUES = 1 << 0,
    CLAP_PARAM_RESCAN_TEXT = 1 << 1,
    CLAP_PARAM_RESCAN_INFO = 1 << 2,
    CLAP_PARAM_RESCAN_ALL = 1 << 3
};

typedef struct clap_host_params
{
    void (*rescan) (const clap_host_t* host, uint32_t flags);
    void (*clear) (const clap_host_t* host, clap_id param_id, uint32_t flags);
    // Asks the host to call flush, or process, soon so that queued parameter events get through.
    void (*request_flush) (const clap_host_t* host);
} clap_host_params_t;

//==============================================================================
// State

static constexpr const char CLAP_EXT_STATE[] = "clap.state";

typedef struct clap_istream
{
    void* ctx;
    // Bytes read, 0 at the end, -1 on error.
    int64_t (*read) (const struct clap_istream* stream, void* buffer, uint64_t size);
} clap_istream_t;

typedef struct clap_ostream
{
    void* ctx;
    // Bytes written, -1 on error.
    int64_t (*write) (const struct clap_ostream* stream, const void* buffer, uint64_t size);
} clap_ostream_t;

typedef struct clap_plugin_state
{
    // A write may take fewer bytes than given, so saving keeps writing the rest until all is
    // written or -1 comes back.
    bool (*save) (const clap_plugin_t* plugin, const clap_ostream_t* stream);
    // A read may return fewer bytes than asked, so loading keeps reading until it has what it
    // needs or reaches the end.
    bool (*load) (const clap_plugin_t* plugin, const clap_istream_t* stream);
} clap_plugin_state_t;

typedef struct clap_host_state
{
    // Tells the host the state changed so it can mark the project unsaved.
    void (*mark_dirty) (const clap_host_t* host);
} clap_host_state_t;

//==============================================================================
// Latency

static constexpr const char CLAP_EXT_LATENCY[] = "clap.latency";

typedef struct clap_plugin_latency
{
    // The plug-in's latency in samples.
    uint32_t (*get) (const clap_plugin_t* plugin);
} clap_plugin_latency_t;

typedef struct clap_host_latency
{
    // Tells the host the latency changed so that it reads it again.
    void (*changed) (const clap_host_t* host);
} clap_host_latency_t;

//==============================================================================
// The editor window, embedded in a window of the host

static constexpr const char CLAP_EXT_GUI[] = "clap.gui";
static constexpr const char CLAP_WINDOW_API_X11[] = "x11";

// An X11 window id.
typedef unsigned long clap_xwnd;

typedef struct clap_window
{
    // Says which union member holds the window: for CLAP_WINDOW_API_X11 it is x11.
    const char* api;
    union
    {
        void* cocoa;
        clap_xwnd x11;
        void* win32;
        void* ptr;
    };
} clap_window_t;

typedef struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    // The preferred ratio of width to height, used when preserve_aspect_ratio is set.
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
} clap_gui_resize_hints_t;

typedef struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin_t* plugin, const char** api, bool* is_floating);
    // is_floating false asks for an editor embedded in a host window that is given later through
    // set_parent.
    bool (*create) (const clap_plugin_t* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin_t* plugin);
    // A scale factor such as 2.0 for a double-density display; false when the plug-in does not use
    // it.
    bool (*set_scale) (const clap_plugin_t* plugin, double scale);
    bool (*get_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*can_resize) (const clap_plugin_t* plugin);
    bool (*get_resize_hints) (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints);
    // Changes width and height in place to the nearest size the editor accepts.
    bool (*adjust_size) (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height);
    bool (*set_size) (const clap_plugin_t* plugin, uint32_t width, uint32_t height);
    bool (*set_parent) (const clap_plugin_t* plugin, const clap_window_t* window);
    bool (*set_transient) (const clap_plugin_t* plugin, const clap_window_t* window);
    void (*suggest_title) (const clap_plugin_t* plugin, const char* title);
    bool (*show) (const clap_plugin_t* plugin);
    bool (*hide) (const clap_plugin_t* plugin);
} clap_plugin_gui_t;

typedef struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host_t* host);
    // Asks the host to resize its window; false when the host refuses.
    bool (*request_resize) (const clap_host_t* host, uint32_t width, uint32_t height);
    bool (*request_show) (const clap_host_t* host);
    bool (*request_hide) (const clap_host_t* host);
    // When was_destroyed is true, the plug-in's editor is gone and the host must still call
    // destroy.
    void (*closed) (const clap_host_t* host, bool was_destroyed);
} clap_host_gui_t;
}
