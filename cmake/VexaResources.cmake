# Fonts, pictures and drawings compiled into every deliverable.
# The fonts come from Debian's packages; everything else lives in resources/.

set(VEXA_FONT_DIR /usr/share/fonts/truetype)
file(GLOB_RECURSE VEXA_RESOURCE_FILES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/resources/*.png
    ${CMAKE_SOURCE_DIR}/resources/*.svg)

set(VEXA_RESOURCE_INPUTS
    ${VEXA_FONT_DIR}/open-sans/OpenSans-Regular.ttf
    ${VEXA_FONT_DIR}/open-sans/OpenSans-Bold.ttf
    ${VEXA_FONT_DIR}/dseg/DSEG7Classic-Regular.ttf
    ${VEXA_RESOURCE_FILES})

juce_add_binary_data(vexa_resources
    NAMESPACE VexaBinary
    HEADER_NAME VexaBinaryData.h
    SOURCES ${VEXA_RESOURCE_INPUTS})

set_target_properties(vexa_resources PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE regenerates the binary data only when the list of files changes; make a
# changed picture or font rebuild it too.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_vexa_resources/JuceLibraryCode/BinaryData1.cpp
    APPEND
    DEPENDS ${VEXA_RESOURCE_INPUTS})
