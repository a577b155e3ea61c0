# The deliverables: each a shared module holding the whole program, built from
# vexa_core plus the entry glue of its format. Only the entry points are
# exported; JUCE and our own code stay hidden inside the module.

set(VEXA_PLUGIN_OUTPUT_DIR ${CMAKE_BINARY_DIR}/plugins)
set(JUCE_CLIENT_DIR ${JUCE_MODULES_DIR}/juce_audio_plugin_client)

# format: VST3, CLAP or AAX; the client sources are the entry glue of that format.
# exports: a linker version script naming the format's entry points.
# NO_JUCE_CLIENT: the format's glue is all our own (formats/<format>).
function(vexa_add_plugin_module target format)
    cmake_parse_arguments(ARG "NO_JUCE_CLIENT" "EXPORTS" "SOURCES" ${ARGN})
    if(ARG_NO_JUCE_CLIENT)
        add_library(${target} MODULE ${ARG_SOURCES})
    else()
        add_library(${target} MODULE ${ARG_SOURCES} ${JUCE_CLIENT_DIR}/juce_audio_plugin_client_utils.cpp)
    endif()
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

# Our own entry glue of a format: built with our warnings, linked whole into
# the plug-in (an object library, so that nothing is dropped for being unreferenced).
function(vexa_add_format_glue target folder)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/formats/${folder}/*.cpp)
    add_library(${target} OBJECT ${sources})
    target_link_libraries(${target} PRIVATE vexa_core)
    target_compile_options(${target} PRIVATE ${VEXA_WARNINGS})
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# VST3: a bundle folder with the module under the platform's architecture folder.
vexa_add_plugin_module(Vexa_VST3 VST3
    EXPORTS ${CMAKE_SOURCE_DIR}/formats/exports/vst3.map
    SOURCES ${JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp)
# JUCE's client builds its factory under another name; our GetPluginFactory
# wraps it (formats/vst3). The client reads the VST2 bank-chunk header from
# formats/vst2.
set_property(SOURCE ${JUCE_CLIENT_DIR}/juce_audio_plugin_client_VST3.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS GetPluginFactory=juceGetPluginFactory)
target_include_directories(Vexa_VST3 PRIVATE ${CMAKE_SOURCE_DIR}/formats/vst2)
vexa_add_format_glue(vexa_vst3_glue vst3)
# COM-style interfaces are released, never deleted through a base pointer.
target_compile_options(vexa_vst3_glue PRIVATE -Wno-non-virtual-dtor)
target_link_libraries(Vexa_VST3 PRIVATE vexa_vst3_glue)
set(VEXA_VST3_BUNDLE ${VEXA_PLUGIN_OUTPUT_DIR}/Vexa.vst3)
set_target_properties(Vexa_VST3 PROPERTIES
    SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_VST3_BUNDLE}/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux)
set(VEXA_VST3_BUNDLE ${VEXA_VST3_BUNDLE} CACHE INTERNAL "Path of the built VST3 bundle")

# CLAP: our own CLAP layer (formats/clap) around the processor; no JUCE client.
vexa_add_plugin_module(Vexa_CLAP CLAP NO_JUCE_CLIENT
    EXPORTS ${CMAKE_SOURCE_DIR}/formats/exports/clap.map)
vexa_add_format_glue(vexa_clap_glue clap)
target_link_libraries(Vexa_CLAP PRIVATE vexa_clap_glue)
set_target_properties(Vexa_CLAP PROPERTIES
    SUFFIX ".clap"
    LIBRARY_OUTPUT_DIRECTORY ${VEXA_PLUGIN_OUTPUT_DIR})
set(VEXA_CLAP_FILE ${VEXA_PLUGIN_OUTPUT_DIR}/Vexa.clap CACHE INTERNAL "Path of the built CLAP plug-in")
