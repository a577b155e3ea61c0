#include "core/FileNames.h"

#include <cstring>

namespace vorel
{
bool FileNames::isPlainName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsChar ('/');
}

bool FileNames::isAbsolutePath (const juce::String& path)
{
    return path.startsWithChar ('/');
}

juce::File FileNames::childOf (const juce::File& folder, const juce::String& name)
{
    const auto& folderPath = folder.getFullPathName();

    if (! isPlainName (name) || ! isAbsolutePath (folderPath))
        return {};

    // A File's path has no trailing separator but the root's own.
    return juce::File::createFileWithoutCheckingPath (folderPath.endsWithChar ('/') ? folderPath + name
                                                                                  : folderPath + "/" + name);
}

bool FileNames::isUtf8 (const char* bytes)
{
    // JUCE's strings keep well-formed UTF-8 byte for byte and nothing else.
    return bytes != nullptr && std::strcmp (juce::String::fromUTF8 (bytes).toRawUTF8(), bytes) == 0;
}
} // namespace vorel
