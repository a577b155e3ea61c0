#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <juce_core/juce_core.h>

// Byte strings that are not UTF-8, as file names arrive from old archives and
// other systems, each with the text a juce::String holds for them: one U+FFFD
// for each maximal ill-formed subpart, everything else byte for byte. The tests
// of String itself and of every folder scan use the same table.
namespace ill_formed_names
{
struct Case
{
    const char* what;
    std::string bytes;
    std::string text;
};

inline std::string replacement (size_t count)
{
    std::string result;

    for (size_t i = 0; i < count; ++i)
        result += "\xef\xbf\xbd";

    return result;
}

inline std::vector<Case> cases()
{
    return {
        { "long, with a lone continuation byte", "ab\x80" + std::string (240, 'c'), "ab" + replacement (1) + std::string (240, 'c') },
        { "a lone continuation byte", "\x80", replacement (1) },
        { "a three-byte lead followed by ASCII", "\xe0" "ab", replacement (1) + "ab" },
        { "an overlong slash", "\xc0\xaf", replacement (2) },
        { "a surrogate", "\xed\xa0\x80", replacement (3) },
        { "a four-byte character cut short", "\xf0\x90\x80" "a", replacement (1) + "a" },
        { "above U+10FFFF", "\xf4\x90\x80\x80", replacement (4) },
        { "only ill-formed bytes", "\xff\xfe\xc1\xbf", replacement (4) },
        { "Latin-1", "Lead \xe9t\xe9", "Lead " + replacement (1) + "t" + replacement (1) },
        { "a lead byte at the end", "abc\xc3", "abc" + replacement (1) },
    };
}

// Files and folders in a folder named by raw bytes, which juce::File cannot
// name any more when they are not UTF-8. They are removed again, the last made
// first, when this goes: JUCE's own recursive delete cannot reach them either.
class RawTree
{
public:
    explicit RawTree (const juce::File& folderToUse) : folder (folderToUse.getFullPathName().toStdString() + "/") {}

    ~RawTree()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            std::remove (it->c_str());
    }

    bool makeFile (const std::string& name, const juce::MemoryBlock& contents)
    {
        const auto path = folder + name;
        const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);

        if (fd < 0)
            return false;

        made.push_back (path);
        const auto written = ::write (fd, contents.getData(), contents.getSize());
        return ::close (fd) == 0 && written == static_cast<ssize_t> (contents.getSize());
    }

    bool makeFolder (const std::string& name)
    {
        const auto path = folder + name;

        if (::mkdir (path.c_str(), 0700) != 0)
            return false;

        made.push_back (path);
        return true;
    }

    bool exists (const std::string& name) const
    {
        struct stat info {};
        return ::lstat ((folder + name).c_str(), &info) == 0;
    }

private:
    std::string folder;
    std::vector<std::string> made;

    JUCE_DECLARE_NON_COPYABLE (RawTree)
};
} // namespace ill_formed_names
