# The deliverables: each a shared module holding the whole program, built from
# vexa_core plus the entry glue of its format. Only the entry points are
# exported; JUCE and our own code stay hidden inside the module.

set(VEXA_PLUGIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugins)
set(JUCE_CLIENT_DIR ${JUCE_MODULES_DIR}/juce_audio_plugin_client)

# format: VST3, CLAP or AAX; the client sources are the entry glue of that format.
# exports: a linker version script naming the format's entry points.
function(vexa_add_plugin_module target format)
    cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES} ${JUCE_CLIENT_DIR}/juce_audio_plugin_client_utils.cpp)
    target_link_libraries(${target} PRIVATE vexa_core)
    target_compile_definitions(${target} PRIVATE JucePlugin_Build_${format}=1)
    # The identity every JUCE client reads through its JucePlugin_ macros.
    target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/formats/JucePluginDefines.h -w)
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined
        -Wl,--version-script=${ARG_EXPORTS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME Vexa
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# VST3: a bundle folder with the module under the platform's architecture folder.
vexa_add_plugin_module(Vexa_VST3 VST3
    EXPORTS ${CMAKE_SOURCE_DIR}/formats/exports/vst3.map
    SOURCES ${JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp)
set(VEXA_VST3_BUNDLE ${VEXA_PLUGIN_OUTPUT_DIR}/Vexa.vst3)
set_target_properties(Vexa_VST3 PROPERTIES
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_VST3_BUNDLE}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux)
set(VEXA_VST3_BUNDLE ${VEXA_VST3_BUNDLE} CACHE INTERNAL "Path of the built VST3 bundle")
