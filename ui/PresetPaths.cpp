#include "ui/PresetPaths.h"

#include <climits>
#include <cstdlib>

#include "core/FileNames.h"
#include "core/RegularFile.h"

namespace vorel
{
juce::String PresetPaths::getCanonicalPath (const juce::String& path)
{
    if (! FileNames::isAbsolutePath (path))
        return {};

    char resolved[PATH_MAX];

    if (realpath (path.toRawUTF8(), resolved) == nullptr)
        return {};

    return FileNames::fromNativePath (resolved).getFullPathName();
}

bool PresetPaths::isRegularFile (const juce::String& path)
{
    return RegularFile::isRegular (path);
}

bool PresetPaths::isInsideFolder (const juce::String& path, const juce::File& folder)
{
    const auto canonical = getCanonicalPath (path);
    const auto canonicalFolder = getCanonicalPath (folder.getFullPathName());

    if (canonical.isEmpty() || canonicalFolder.isEmpty())
        return false;

    const auto prefix = canonicalFolder.endsWithChar ('/') ? canonicalFolder : canonicalFolder + "/";
    return canonical.length() > prefix.length() && canonical.startsWith (prefix);
}

bool PresetPaths::isPresetInFolder (const juce::String& path, const juce::File& folder)
{
    return path.endsWith (getExtension())
        && getCanonicalPath (path).endsWith (getExtension())
        && isRegularFile (path)
        && isInsideFolder (path, folder);
}

juce::String PresetPaths::getDisplayName (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    const auto lastDot = name.lastIndexOfChar ('.');
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

juce::File PresetPaths::withPresetExtension (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    return path.endsWith (getExtension()) ? chosen : juce::File (path + getExtension());
}
} // namespace vorel
