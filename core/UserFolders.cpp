/*
 * Finds this user's home, configuration, data and temporary folders from the environment, or from
 * the password entry when HOME is unset. Every path is taken only when it starts at the root and
 * is UTF-8, then walked by WalkedPath instead of being cleaned as text. configHome and dataHome
 * fall back to texts built on home(), and privateTemporary builds on temporary() and then checks
 * who owns the folder it finds or makes.
 */
#include "core/UserFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "core/FileNames.h"
#include "core/WalkedPath.h"

namespace vorel
{
namespace
{
// The variable's text when it is a path from the root in UTF-8; empty otherwise.
juce::String pathFromEnvironment (const char* variable)
{
    const auto* text = std::getenv (variable);

    if (text == nullptr || text[0] != '/' || ! FileNames::isUtf8 (text))
        return {};

    return juce::String::fromUTF8 (text);
}

juce::File folderAt (const juce::String& path)
{
    if (path.isEmpty())
        return {};

    const WalkedPath walked (path);
    return walked.isFolder() ? walked.file() : juce::File();
}

juce::String inHome (const juce::String& subPath)
{
    const auto folder = UserFolders::home();
    // Without a home this stays empty, so a caller never gets a path from the root such as
    // "/.config".
    return folder == juce::File() ? juce::String() : folder.getFullPathName() + subPath;
}
} // namespace

juce::File UserFolders::home()
{
    // A HOME that is set but unusable gives nothing; the password entry is consulted only when
    // HOME is unset.
    if (std::getenv ("HOME") != nullptr)
        return folderAt (pathFromEnvironment ("HOME"));

    const auto* entry = ::getpwuid (::getuid());

    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/' || ! FileNames::isUtf8 (entry->pw_dir))
        return {};

    return folderAt (juce::String::fromUTF8 (entry->pw_dir));
}

juce::String UserFolders::configHome()
{
    const auto configured = pathFromEnvironment ("XDG_CONFIG_HOME");
    return configured.isNotEmpty() ? configured : inHome ("/.config");
}

juce::String UserFolders::dataHome()
{
    const auto configured = pathFromEnvironment ("XDG_DATA_HOME");
    return configured.isNotEmpty() ? configured : inHome ("/.local/share");
}

juce::File UserFolders::temporary()
{
    const auto configured = folderAt (pathFromEnvironment ("TMPDIR"));
    // A TMPDIR that is unset, relative or not a folder falls back to /tmp.
    return configured != juce::File() ? configured : folderAt ("/tmp");
}

juce::File UserFolders::privateTemporary (const juce::String& name)
{
    const auto parent = temporary();

    if (parent == juce::File() || ! FileNames::isPlainName (name))
        return {};

    // A link there is not followed, nor taken: anyone may have put it there.
    auto options = WalkedPath::makingFolders (0700);
    options.followLastLink = false;
    const WalkedPath walked (parent.getFullPathName() + "/" + name, options);

    if (! walked.isFolder())
        return {};

    const auto& info = walked.info();
    // Example: mode 0775 has S_IWGRP set, so the folder is refused even when this user owns it;
    // 0700 passes.
    const auto othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return info.st_uid == ::geteuid() && ! othersMayWrite ? walked.file() : juce::File();
}
} // namespace vorel
