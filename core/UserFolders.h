#pragma once

#include <juce_core/juce_core.h>

namespace vorel
{
// The folders the environment names for this user: the home, the folders for
// configuration and data, and the temporary folder. Each is taken only as a
// path from the root in UTF-8 and resolved as the system resolves it (links
// followed as WalkedPath follows them), never cleaned as text: juce::File folds
// a ".." by its text, which after a link names another folder than the system
// does, and above the root drops the leading "/" so that the path starts
// wherever the host happens to run.
class UserFolders
{
public:
    // $HOME, or the password entry's home when HOME is not set, as the folder it
    // resolves to; nothing when it is not a path from the root, is not UTF-8 or
    // names no folder.
    static juce::File home();

    // Where the user's configuration and data live: $XDG_CONFIG_HOME and
    // $XDG_DATA_HOME when they are paths from the root, otherwise ~/.config and
    // ~/.local/share; empty when neither can be had. These are texts still to be
    // walked with whatever the caller puts behind them, since they need not exist.
    static juce::String configHome();
    static juce::String dataHome();

    // $TMPDIR when it is a path from the root that resolves to a folder,
    // otherwise /tmp.
    static juce::File temporary();

    // A folder of this name in the temporary folder that belongs to this
    // process's user and that no one else may write, made private (0700) when it
    // is missing; nothing when something else is there, such as another user's
    // folder or a link anyone could have planted.
    static juce::File privateTemporary (const juce::String& name);
};
} // namespace vorel
