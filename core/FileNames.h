#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// Paths made of a folder and a name. A name that comes from disk (a listing, a
// preset's path) or from the user names one entry of its folder, whatever it
// holds. juce::File::getChildFile and getSiblingFile read their argument as a
// path: a leading "~" is taken for a user's home folder and "../" climbs, so a
// preset called "~x.qmp" would be looked for wherever the process happens to
// run. They are kept for the program's own constant paths.
class FileNames
{
public:
    // True for a text that can name one entry of a folder: not empty, not "." or
    // "..", and without a "/".
    static bool isPlainName (const juce::String& name);

    // The entry called name inside folder, made without reading name as a path;
    // nothing (juce::File()) when name is not a plain name or folder is not an
    // absolute path.
    static juce::File childOf (const juce::File& folder, const juce::String& name);

    // True for a path that starts at the root. juce::File::isAbsolutePath also
    // takes "~" and "~user" texts, which only a shell expands.
    static bool isAbsolutePath (const juce::String& path);

    // True when the bytes are well-formed UTF-8, the only bytes a juce::String
    // holds as they are.
    static bool isUtf8 (const char* bytes);
};
} // namespace vorel
