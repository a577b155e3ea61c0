# Our own code: one static library, shared by the plug-ins, the tests and the tools.
# Sources are picked up by folder so that a new class needs no build edit.

file(GLOB_RECURSE VEXA_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/core/*.cpp
    ${CMAKE_SOURCE_DIR}/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/formats/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp)
# Each plug-in's own entry glue is built into that plug-in only (cmake/VexaPlugins.cmake).
list(FILTER VEXA_SOURCES EXCLUDE REGEX "/formats/(vst3|clap)/")

add_library(vexa_core STATIC ${VEXA_SOURCES})

target_include_directories(vexa_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vexa_core PUBLIC vexa_juce vexa_resources)

# Every XML text from outside the program is read by expat (core/XmlReader).
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET GLOBAL expat)
target_link_libraries(vexa_core PRIVATE PkgConfig::EXPAT)

# Our code's warnings; errors only where the project checks itself, never in JUCE.
set(VEXA_WARNINGS_AS_ERRORS_FLAG "")
if(VEXA_WARNINGS_AS_ERRORS)
    set(VEXA_WARNINGS_AS_ERRORS_FLAG -Werror)
endif()
set(VEXA_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused
    -Woverloaded-virtual -Wdouble-promotion -Wformat=2 ${VEXA_WARNINGS_AS_ERRORS_FLAG})
target_compile_options(vexa_core PRIVATE ${VEXA_WARNINGS})

# The chain's loops over whole arrays pick between two values computed in full;
# the compiler turns them into vector code only if it may ignore that a
# comparison with a NaN could raise a floating-point exception flag (nothing
# reads those flags). Results are unchanged.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/VexaProcessorChain.cpp PROPERTIES COMPILE_OPTIONS -fno-trapping-math)
endif()

set_target_properties(vexa_core PROPERTIES
    VISIBILITY_INLINES_HIDDEN ON
    CXX_VISIBILITY_PRESET hidden)

include(cmake/VexaResources.cmake)
