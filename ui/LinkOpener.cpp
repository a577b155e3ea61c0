#include "ui/LinkOpener.h"

#include "core/FileNames.h"
#include "ui/NewsTexts.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace vorel
{
bool LinkOpener::isMakerPage (const juce::String& address)
{
    if (address.length() > 2048 || ! address.startsWith (NewsTexts::makerSiteAddress.toString()))
        return false;

    // Letters, digits, percent escapes and the few delimiters a page address needs;
    // no blanks, quotes, backslashes, brackets, user names or control characters.
    return address.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                 "-._~:/?#&+,;=%");
}

bool LinkOpener::open (const juce::String& address)
{
    if (! isMakerPage (address))
        return false;

    return currentLauncher() (address);
}

bool LinkOpener::openFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (! FileNames::isAbsolutePath (path) || ! folder.isDirectory())
        return false;

    return currentLauncher() (path);
}

LinkOpener::Launcher& LinkOpener::currentLauncher()
{
    static Launcher launcher { &LinkOpener::launchInBrowser };
    return launcher;
}

LinkOpener::ScopedLauncher::ScopedLauncher (Launcher replacement)
    : previous (std::exchange (currentLauncher(), std::move (replacement)))
{
}

LinkOpener::ScopedLauncher::~ScopedLauncher()
{
    currentLauncher() = std::move (previous);
}

bool LinkOpener::launchInBrowser (const juce::String& address)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE hands the address to /bin/sh here; start the desktop's opener directly
    // with the address as its one argument instead. The middle process exits at
    // once so that the opener is never left as our zombie.
    const juce::String opener ("xdg-open");
    const auto utf8Address = address.toStdString();
    const auto utf8Opener = opener.toStdString();
    char* const argv[] = { const_cast<char*> (utf8Opener.c_str()), const_cast<char*> (utf8Address.c_str()), nullptr };

    const auto middle = fork();

    if (middle < 0)
        return false;

    if (middle == 0)
    {
        setsid();

        if (fork() == 0)
        {
            execvp (argv[0], argv);
            _exit (127);
        }

        _exit (0);
    }

    int status = 0;
    pid_t waited = -1;

    do
        waited = waitpid (middle, &status, 0);
    while (waited < 0 && errno == EINTR);

    return waited == middle && WIFEXITED (status) && WEXITSTATUS (status) == 0;
   #else
    if (juce::File::isAbsolutePath (address))
    {
        juce::File (address).revealToUser();
        return true;
    }

    return juce::URL (address).launchInDefaultBrowser();
   #endif
}
} // namespace vorel
