#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// Moves a file into the user's trash the freedesktop way, so that the desktop's
// file manager lists it and can put it back: the file goes under "files" of the
// trash in the user's data folder ($XDG_DATA_HOME, else ~/.local/share), and a
// ".trashinfo" of the same name under "info" records where it came from and when.
// Nothing is ever deleted for good: when the file cannot be moved there, it stays
// where it was and the result says why.
class UserTrash
{
public:
    // The trash folder of the user's data home (UserFolders::dataHome), made
    // private to the user when it is missing. Nothing when there is no data home
    // (no $XDG_DATA_HOME from the root, and no home), or when the trash cannot be
    // had there.
    static juce::File getHomeTrash();

    // Moves the file (a link is moved as the link itself). A path that names
    // nothing counts as done.
    static juce::Result moveToTrash (const juce::File& file);

    // The trash info text for a file that lived at path and was deleted at time.
    static juce::String makeTrashInfo (const juce::String& path, juce::Time time);

    // A path written as the trash info wants it: every byte but letters, digits,
    // "/" and "-._~" as a percent escape of its UTF-8 code.
    static juce::String escapePath (const juce::String& path);
};
} // namespace vorel
