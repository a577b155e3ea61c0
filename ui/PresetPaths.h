#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// What counts as a preset file, and the checks that a path from outside (a host's
// state, the preset box, a dialog) must pass before a preset action touches it.
// Every check works on canonical paths (RegularFile::canonicalPath), so ".."
// pieces and links cannot lead an action out of the presets folder.
class PresetPaths
{
public:
    // Preset files end in exactly this (the scan matches it case-sensitively).
    static juce::String getExtension() { return ".qmp"; }

    // True when the canonical path of file lies strictly inside the canonical path
    // of folder.
    static bool isInsideFolder (const juce::String& path, const juce::File& folder);

    // A regular file whose name ends in the preset extension and which lies inside
    // the folder: the only kind of file that saving over, deleting or stepping to
    // may touch.
    static bool isPresetInFolder (const juce::String& path, const juce::File& folder);

    // The name a preset is shown under: the file name without its last extension
    // (a name that is only an extension is kept whole).
    static juce::String getDisplayName (const juce::String& path);

    // The file a save dialog's answer names, with the preset extension added when
    // the name does not end in it.
    static juce::File withPresetExtension (const juce::File& chosen);
};
} // namespace vorel
