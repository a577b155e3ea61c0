/*
 * Checks preset paths against the presets folder using canonical paths, and derives display names
 * and save targets.
 */
#include "ui/PresetPaths.h"

#include "core/RegularFile.h"

namespace vorel
{
bool PresetPaths::isInsideFolder (const juce::String& path, const juce::File& folder)
{
    const auto canonical = RegularFile::canonicalPath (path);
    const auto canonicalFolder = RegularFile::canonicalPath (folder.getFullPathName());

    if (canonical.isEmpty() || canonicalFolder.isEmpty())
        return false;

    // The trailing slash stops "/p/presets2/a" passing for "/p/presets", and the longer length
    // rejects the folder itself.
    const auto prefix = canonicalFolder.endsWithChar ('/') ? canonicalFolder : canonicalFolder + "/";
    return canonical.length() > prefix.length() && canonical.startsWith (prefix);
}

bool PresetPaths::isPresetInFolder (const juce::String& path, const juce::File& folder)
{
    // Both the raw and the canonical path must end in the extension, so a link named as a preset
    // must also lead to one.
    return path.endsWith (getExtension())
        && RegularFile::canonicalPath (path).endsWith (getExtension())
        && RegularFile::isRegular (path)
        && isInsideFolder (path, folder);
}

juce::String PresetPaths::getDisplayName (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    const auto lastDot = name.lastIndexOfChar ('.');
    // lastDot > 0 keeps ".qmp" whole; "Bass.v2.qmp" gives "Bass.v2".
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

juce::File PresetPaths::withPresetExtension (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName();
    // The check is case-sensitive, so "x.QMP" becomes "x.QMP.qmp".
    return path.endsWith (getExtension()) ? chosen : juce::File (path + getExtension());
}
} // namespace vorel
