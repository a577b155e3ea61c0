# JUCE is compiled exactly once, into one static library that every plug-in,
# test and tool links. Its definitions and include paths are re-exported so that
# every translation unit sees the same module configuration.

add_library(vexa_juce STATIC)

target_link_libraries(vexa_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS)

# Optimisation comes from the build type alone (JUCE's recommended flags would
# force -O0 on the test build, which runs the DSP with assertions on).

target_compile_definitions(vexa_juce
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_USE_CURL=1
        JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        $<$<BOOL:${VEXA_LOG_ASSERTIONS}>:JUCE_LOG_ASSERTIONS=1>
    INTERFACE
        $<TARGET_PROPERTY:vexa_juce,COMPILE_DEFINITIONS>)

target_include_directories(vexa_juce
    SYSTEM INTERFACE
        $<TARGET_PROPERTY:vexa_juce,INCLUDE_DIRECTORIES>)

# JUCE's own sources raise warnings with GCC 12; they are not ours to fix.
target_compile_options(vexa_juce PRIVATE -w)

set_target_properties(vexa_juce PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    VISIBILITY_INLINES_HIDDEN ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
