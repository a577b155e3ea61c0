#pragma once

#include <functional>
#include <utility>

#include <juce_core/juce_core.h>

namespace vorel
{
// Opens pages of the maker's web site in the user's browser. Only https addresses
// of that site are ever opened, and never through a shell, so that an address can
// never become a command. Local folders open the same way. Tests swap the
// launcher so that no browser starts.
class LinkOpener
{
public:
    using Launcher = std::function<bool (const juce::String& address)>;

    // True for an https address on the maker's site made only of characters that
    // may stand in an address.
    static bool isMakerPage (const juce::String& address);

    // Opens a page of the maker's site; false when the address was refused or the
    // browser could not be started.
    static bool open (const juce::String& address);

    // Shows a local folder in the desktop's file manager, through the same
    // launcher and likewise without a shell; false for anything but an existing
    // folder given by its absolute path.
    static bool openFolder (const juce::File& folder);

    // Routes every open to another launcher while it lives.
    class ScopedLauncher
    {
    public:
        explicit ScopedLauncher (Launcher replacement);
        ~ScopedLauncher();

    private:
        Launcher previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedLauncher)
    };

private:
    static Launcher& currentLauncher();
    static bool launchInBrowser (const juce::String& address);
};
} // namespace vorel
