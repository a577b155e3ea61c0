#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <grp.h>
#include <sys/types.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "core/XmlDocument.h"

class VexaProcessor;

namespace juce
{
// A failed comparison of two files shows their paths, not their bytes.
inline void PrintTo (const File& file, std::ostream* os)
{
    *os << '"' << file.getFullPathName() << '"';
}
} // namespace juce

namespace testing_helpers
{
// The VST3 bundle this build produced.
juce::File builtVst3Bundle();

// Fills every channel with a sine of the given frequency and amplitude.
void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude = 0.5f);

// Fills every channel with a constant value.
void fillConstant (juce::AudioBuffer<float>& buffer, float value);

// True when there is an X display to talk to. Tests that need one skip where
// DISPLAY is not set (the test script runs them under a virtual display), and
// fail where it is set but cannot be opened:
//     if (! testing_helpers::hasDisplay()) GTEST_SKIP() << testing_helpers::noDisplayMessage;
bool hasDisplay();
inline constexpr const char* noDisplayMessage = "needs an X display, and DISPLAY is not set";

// True when both images exist, have the same size and every pixel matches.
bool samePixels (const juce::Image& a, const juce::Image& b);

// How many threads this process runs now (Linux).
int threadsInProcess();

// Processors built all at once, each on a thread of its own, as a host loading
// a project builds them.
std::vector<std::unique_ptr<VexaProcessor>> processorsBuiltOnThreads (int count);

// Whether JUCE's process-wide pool of names holds a name; asking adds nothing.
bool isPooled (const juce::String& name);

// What the XML reader returned as a JUCE element holding every name it read
// (a test may pool whatever names it likes); null when it refused the text.
std::unique_ptr<juce::XmlElement> elementOf (const std::optional<vorel::XmlDocument>& document);

// A named pipe at the file's path; false when one could not be made.
bool makePipe (const juce::File& file);

// True when the path itself (not what a link there names) is a named pipe.
bool isPipe (const juce::File& file);

// The kernel's link protection (fs.protected_symlinks=1), case by case: a link
// in a sticky folder that anyone may write is followed only when it belongs to
// the process's user or to the folder's owner. Each case makes its folder and
// lets the test plant links in it. Making another user's files takes root.
struct LinkRuleCase
{
    const char* what;
    mode_t folderMode;
    uid_t folderOwner;
    uid_t linkOwner;
    bool followed;
};

// Two users of no one's on this machine, for folders and links that are not ours.
inline constexpr uid_t someUser = 12345, anotherUser = 23456;

const std::vector<LinkRuleCase>& linkRuleCases();

// Makes the case's folder at folder (its mode and owner set as the case says).
bool makeLinkRuleFolder (const juce::File& folder, const LinkRuleCase& c);

// A link called name in folder with the text, owned as the case says.
bool plantLink (const juce::File& folder, const juce::String& name, const juce::String& text, const LinkRuleCase& c);

// Watches named pipes while a test runs code that must never wait on one. Once
// graceMs has passed it opens the other end of each pipe, again and again until
// it is destroyed, which lets go of anything blocked opening or reading one:
// code that waits on a pipe then fails its test (wasNeeded) instead of hanging it.
class PipeWatch
{
public:
    PipeWatch (juce::Array<juce::File> pipesToWatch, int graceMs);
    ~PipeWatch();

    bool wasNeeded() const noexcept { return needed.load(); }

private:
    void run();

    const juce::Array<juce::File> pipes;
    const int graceMs;
    std::atomic<bool> stop { false }, needed { false };
    std::thread thread;
};

// An ACL in the kernel's own form, as setfacl writes it to a file's
// system.posix_acl_access or a folder's system.posix_acl_default attribute.
inline constexpr uint16_t aclOwner = 0x01, aclUser = 0x02, aclGroup = 0x04, aclNamedGroup = 0x08, aclMask = 0x10,
                          aclOthers = 0x20;

struct AclEntry
{
    uint16_t tag, permissions;
    uint32_t id = 0xffffffff; // a named user's or group's; none for the others
};

std::string aclAttribute (const std::vector<AclEntry>& entries);

// How the kernel decides a new file's mode: a program asks for one (0644, as
// JUCE's streams do) and the umask takes bits away, unless the folder has a
// default ACL, which the kernel applies in its place. Each case gives the umask
// and, where the folder has one, its default ACL's permissions for the owner,
// the group and others (as a mode: 0700 is u::rwx,g::---,o::---).
struct NewFileModeCase
{
    const char* what;
    mode_t umask;
    int defaultAcl;     // -1: none
    mode_t expected;    // what a file asked for with 0644 gets
};

const std::vector<NewFileModeCase>& newFileModeCases();

// Gives the folder the case's default ACL, where it has one; false when its
// file system keeps no ACLs. Sets the process's umask as the case says until
// destroyed (a tool run meanwhile inherits it).
class NewFileModeSetting
{
public:
    NewFileModeSetting (const juce::File& folder, const NewFileModeCase& c);
    ~NewFileModeSetting();

    NewFileModeSetting (const NewFileModeSetting&) = delete;
    NewFileModeSetting& operator= (const NewFileModeSetting&) = delete;

    bool aclTaken = true;

private:
    const mode_t previousUmask;
};

// As root, the effective user and group of the whole process for a while,
// with no other group; root again afterwards, whatever the test did.
class ActingAs
{
public:
    ActingAs (uid_t user, gid_t group)
    {
        const auto count = ::getgroups (0, nullptr);
        groups.resize (static_cast<size_t> (juce::jmax (0, count)));
        groupsSaved = count >= 0 && ::getgroups (count, groups.data()) == count;
        acting = groupsSaved && ::setgroups (0, nullptr) == 0 && ::setegid (group) == 0 && ::seteuid (user) == 0;
    }

    ~ActingAs()
    {
        [[maybe_unused]] const auto user = ::seteuid (0);
        [[maybe_unused]] const auto group = ::setegid (formerGroup);

        if (groupsSaved)
            ::setgroups (groups.size(), groups.data());
    }

    ActingAs (const ActingAs&) = delete;
    ActingAs& operator= (const ActingAs&) = delete;

    bool acting = false;

private:
    const gid_t formerGroup = ::getegid();
    std::vector<gid_t> groups;
    bool groupsSaved = false;
};
} // namespace testing_helpers
