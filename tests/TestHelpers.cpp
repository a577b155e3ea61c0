/*
 * Helpers shared by the tests: filling audio buffers, checking for a display, comparing images,
 * counting threads, building processors on many threads at once, turning a parsed XML document
 * into a JUCE element, and looking into JUCE's string pool without adding to it. The rest set up
 * file system situations: named pipes and a watcher thread that frees anything blocked on them,
 * folders and links for the kernel's link rules (which need root), default ACLs in the kernel's
 * binary form, and a process umask held until a guard is destroyed. PipeWatch shares its stop and
 * needed flags between the test's thread and its own.
 */
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include "X11TestDisplay.h"
#include "engine/VexaProcessor.h"

namespace
{
// JUCE's pool of names keeps its array and lock private. An explicit
// instantiation may name private members (the language exempts it from access
// checking), which is how the pool is looked into without adding to it.
template <typename Tag, auto member>
struct PrivateMember
{
    // The friend is defined only when the template is explicitly instantiated below, and the Tag
    // argument lets argument-dependent lookup pick the one for each member.
    friend auto memberOf (Tag) { return member; }
};

// Declares the friend so that a call with a tag object finds it; its return type becomes known
// once the instantiation below defines it.
struct PoolStrings { friend auto memberOf (PoolStrings); };
struct PoolLock { friend auto memberOf (PoolLock); };

// Without these explicit instantiations memberOf would be declared but never defined, and isPooled
// would fail to link.
template struct PrivateMember<PoolStrings, &juce::StringPool::strings>;
template struct PrivateMember<PoolLock, &juce::StringPool::lock>;
} // namespace

namespace testing_helpers
{
juce::File builtVst3Bundle()
{
    return juce::File (VEXA_VST3_BUNDLE);
}

void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude)
{
    // Every channel gets the same wave starting at phase zero; at 1000 Hz and 48000 Hz, for
    // example, one cycle spans 48 samples.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate)));
}

void fillConstant (juce::AudioBuffer<float>& buffer, float value)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, buffer.getNumSamples());
}
const std::vector<LinkRuleCase>& linkRuleCases()
{
    // Read on every call, but only the first call's value goes into the static table.
    const auto us = geteuid();
    static const std::vector<LinkRuleCase> cases {
        { "another user's link in a sticky folder anyone may write", 01777, anotherUser, someUser, false },
        { "the process's own link there", 01777, anotherUser, us, true },
        { "the folder owner's link there", 01777, someUser, someUser, true },
        { "another user's link there when the process's user owns the folder", 01777, us, someUser, false },
        { "another user's link in an ordinary folder", 0755, us, someUser, true },
        { "another user's link in a folder anyone may write that is not sticky", 0777, anotherUser, someUser, true },
    };

    return cases;
}

bool makeLinkRuleFolder (const juce::File& folder, const LinkRuleCase& c)
{
    const auto path = folder.getFullPathName().toStdString();
    // The group is set to the same number as the owner; the steps stop at the first failure, which
    // can leave a folder made but not yet owned or moded as the case says.
    return folder.createDirectory() && chown (path.c_str(), c.folderOwner, c.folderOwner) == 0
           && chmod (path.c_str(), c.folderMode) == 0;
}

bool plantLink (const juce::File& folder, const juce::String& name, const juce::String& text, const LinkRuleCase& c)
{
    const auto path = folder.getChildFile (name).getFullPathName().toStdString();
    // lchown changes the link itself; chown would follow it and change the target.
    return symlink (text.toRawUTF8(), path.c_str()) == 0 && lchown (path.c_str(), c.linkOwner, c.linkOwner) == 0;
}

bool hasDisplay()
{
    const auto name = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    // An unset or empty DISPLAY returns false without a failure, so the caller skips.
    if (name.isEmpty())
        return false;

    // A display that was asked for and cannot be had is a broken run, not a
    // machine without one: the test fails rather than pass by skipping.
    if (x11_testing::isAvailable())
        return true;

    ADD_FAILURE() << "DISPLAY is \"" << name << "\", and that display cannot be opened";
    return false;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Null images or different bounds count as different before any pixel is read.
    if (a.isNull() || b.isNull() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

int threadsInProcess()
{
    // Each thread of the process appears as one folder under /proc/self/task.
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}
std::vector<std::unique_ptr<VexaProcessor>> processorsBuiltOnThreads (int count)
{
    // The slots exist before any thread starts, so each thread writes only through a reference to
    // its own slot; all are joined before the vector is returned.
    std::vector<std::unique_ptr<VexaProcessor>> processors (static_cast<size_t> (count));
    std::vector<std::thread> threads;

    for (auto& processor : processors)
        threads.emplace_back ([&processor] { processor = std::make_unique<VexaProcessor>(); });

    for (auto& thread : threads)
        thread.join();

    return processors;
}

std::unique_ptr<juce::XmlElement> elementOf (const std::optional<vorel::XmlDocument>& document)
{
    if (! document.has_value())
        return nullptr;

    std::vector<juce::Identifier> names;

    for (const auto& attribute : document->attributes)
        names.emplace_back (attribute.name);

    return document->toElement (vorel::XmlDocument::Names (std::move (names)));
}

bool isPooled (const juce::String& name)
{
    auto& pool = juce::StringPool::getGlobalPool();
    // The pool keeps its array sorted, which binary_search relies on; the lock keeps another
    // thread from inserting while it is searched.
    const juce::ScopedLock lock (pool.*memberOf (PoolLock {}));
    const auto& strings = pool.*memberOf (PoolStrings {});

    return std::binary_search (strings.begin(), strings.end(), name,
                               [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
}

bool makePipe (const juce::File& file)
{
    // mkfifo fails when anything already exists at the path.
    return file.getParentDirectory().createDirectory() && mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool isPipe (const juce::File& file)
{
    struct stat info {};
    return lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

PipeWatch::PipeWatch (juce::Array<juce::File> pipesToWatch, int graceMsToUse)
    : pipes (std::move (pipesToWatch)), graceMs (graceMsToUse), thread ([this] { run(); })
{
}

PipeWatch::~PipeWatch()
{
    stop = true;
    thread.join();
}

void PipeWatch::run()
{
    const auto start = juce::Time::getMillisecondCounter();

    while (! stop)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

        // The unsigned counter difference is taken before the cast, so with graceMs 500 the first
        // opens come after about 500 ms and then every 20 ms.
        if (static_cast<int> (juce::Time::getMillisecondCounter() - start) < graceMs)
            continue;

        // Opening the writing end without blocking works only while someone has
        // the reading end open or is blocked opening it; closing it again ends
        // their wait with an empty read.
        for (const auto& pipe : pipes)
        {
            // With no reader, a non-blocking open for writing fails (ENXIO), so success means
            // something was waiting on this pipe.
            const auto fd = open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (fd >= 0)
            {
                needed = true;
                close (fd);
            }
        }
    }
}

const std::vector<NewFileModeCase>& newFileModeCases()
{
    // Without an ACL the mode is 0644 with the umask's bits removed (0644 and not 027 gives 0640);
    // with one, the ACL takes the umask's place (0644 and 0700 gives 0600).
    static const std::vector<NewFileModeCase> cases {
        { "umask 022", 022, -1, 0644 },
        { "umask 027", 027, -1, 0640 },
        { "umask 077", 077, -1, 0600 },
        { "a default ACL that keeps the folder private, umask 022", 022, 0700, 0600 },
        { "a default ACL that shares the folder with its group, umask 077", 077, 0775, 0644 },
    };

    return cases;
}

std::string aclAttribute (const std::vector<AclEntry>& entries)
{
    // A 4-byte version, then 8 bytes per entry in host byte order: tag, permissions, id; three
    // entries make 28 bytes.
    constexpr uint32_t version = 2;
    std::string bytes (sizeof (version), '\0');
    std::memcpy (bytes.data(), &version, sizeof (version));

    for (const auto& entry : entries)
    {
        char packed[8];
        std::memcpy (packed, &entry.tag, 2);
        std::memcpy (packed + 2, &entry.permissions, 2);
        std::memcpy (packed + 4, &entry.id, 4);
        bytes.append (packed, sizeof (packed));
    }

    return bytes;
}

namespace
{
// A default ACL of the three entries every ACL has (what setfacl -d -m
// u::...,g::...,o::... writes).
bool setDefaultAcl (const juce::File& folder, mode_t permissions)
{
    // The mode is split into its three octal digits: 0750 gives 7, 5 and 0; the id stays at its
    // default.
    const auto value = aclAttribute ({ { aclOwner, static_cast<uint16_t> ((permissions >> 6) & 7) },
                                       { aclGroup, static_cast<uint16_t> ((permissions >> 3) & 7) },
                                       { aclOthers, static_cast<uint16_t> (permissions & 7) } });
    return setxattr (folder.getFullPathName().toRawUTF8(), "system.posix_acl_default", value.data(), value.size(), 0) == 0;
}
} // namespace

NewFileModeSetting::NewFileModeSetting (const juce::File& folder, const NewFileModeCase& c)
    : previousUmask (umask (c.umask))
{
    // aclTaken stays true when the case asks for no ACL.
    if (c.defaultAcl >= 0)
        aclTaken = setDefaultAcl (folder, static_cast<mode_t> (c.defaultAcl));
}

NewFileModeSetting::~NewFileModeSetting()
{
    umask (previousUmask);
}
} // namespace testing_helpers
