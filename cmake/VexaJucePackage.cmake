# JUCE comes from Debian's packages: its CMake functions and juceaide from
# juce-modules-source, its modules compiled from source by vexa_juce. The build
# compiles a copy of those modules in the build folder with the patches of
# cmake/juce-patches applied (each one's note is in that folder's README), so a
# fault that outside input reaches inside JUCE is mended once for every caller.

set(VEXA_JUCE_VERSION 7.0.5)
set(VEXA_JUCE_PACKAGE_MODULES /usr/share/juce/modules)
find_path(VEXA_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-${VEXA_JUCE_VERSION}
          /usr/lib/cmake/JUCE-${VEXA_JUCE_VERSION}
    NO_DEFAULT_PATH REQUIRED)
find_program(VEXA_JUCEAIDE juceaide
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/juce /usr/lib/juce
    NO_DEFAULT_PATH REQUIRED)
find_program(VEXA_PATCH patch REQUIRED)

file(GLOB VEXA_JUCE_PATCHES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch)
list(SORT VEXA_JUCE_PATCHES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VEXA_JUCE_PATCHES})

# The copy is made anew only when the patches change, so the modules keep their
# times and nothing recompiles on a plain re-configure.
set(_stamp_text "JUCE ${VEXA_JUCE_VERSION}")
foreach(_patch IN LISTS VEXA_JUCE_PATCHES)
    file(SHA256 ${_patch} _hash)
    string(APPEND _stamp_text "\n${_hash}")
endforeach()

set(_copy_root ${CMAKE_BINARY_DIR}/juce)
set(JUCE_MODULES_DIR ${_copy_root}/modules CACHE INTERNAL "The path to JUCE modules")
set(_stamp ${_copy_root}/patched.stamp)

set(_stamp_found "")
if(EXISTS ${_stamp})
    file(READ ${_stamp} _stamp_found)
endif()

if(NOT _stamp_found STREQUAL _stamp_text)
    message(STATUS "Copying JUCE's modules and applying ${CMAKE_CURRENT_LIST_DIR}/juce-patches")
    file(REMOVE_RECURSE ${_copy_root})
    file(COPY ${VEXA_JUCE_PACKAGE_MODULES} DESTINATION ${_copy_root})
    foreach(_patch IN LISTS VEXA_JUCE_PATCHES)
        execute_process(
            COMMAND ${VEXA_PATCH} --forward --batch --silent -p1 -d ${JUCE_MODULES_DIR} -i ${_patch}
            RESULT_VARIABLE _result)
        if(NOT _result EQUAL 0)
            message(FATAL_ERROR "${_patch} does not apply to JUCE ${VEXA_JUCE_VERSION} in ${VEXA_JUCE_PACKAGE_MODULES}")
        endif()
    endforeach()
    file(WRITE ${_stamp} "${_stamp_text}")
endif()

# What the package's JUCEConfig.cmake does, with the modules taken from the copy.
if(NOT TARGET juce::juceaide)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION ${VEXA_JUCEAIDE})
endif()

include(${VEXA_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake)
include(${VEXA_JUCE_CMAKE_DIR}/JUCEUtils.cmake)

foreach(_module
        juce_analytics juce_audio_basics juce_audio_devices juce_audio_formats
        juce_audio_plugin_client juce_audio_processors juce_audio_utils juce_box2d
        juce_core juce_cryptography juce_data_structures juce_dsp juce_events
        juce_graphics juce_gui_basics juce_gui_extra juce_opengl juce_osc
        juce_product_unlocking juce_video)
    juce_add_module(${JUCE_MODULES_DIR}/${_module} ALIAS_NAMESPACE juce)
endforeach()
