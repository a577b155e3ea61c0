#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>

// The 16-byte ids of the VST3 module's classes and interfaces.
//
// An id has one text form, 32 upper-case hex digits, and two byte layouts: on
// Windows the first word and the two half words of the second word are stored
// little-endian (the GUID layout); elsewhere all 16 bytes follow the text.
class Vst3ClassId
{
public:
    using Bytes = std::array<std::uint8_t, 16>;

    enum class Layout
    {
        windows,
        otherPlatforms
    };

   #if defined (_WIN32)
    static constexpr Layout platformLayout = Layout::windows;
   #else
    static constexpr Layout platformLayout = Layout::otherPlatforms;
   #endif

    // The id text of the component (controller false) or the edit controller
    // (controller true) of a VST3 plug-in that replaces the VST2 plug-in with the
    // given unique id and name, by the rule hosts use to find the replacement.
    static std::string replacementIdText (bool controller, std::uint32_t vst2UniqueId, const char* name);

    // The id text of an id given as four 32-bit words.
    static std::string textFromWords (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4);

    // The bytes of an id text; nothing unless the text is exactly 32 hex digits.
    static std::optional<Bytes> bytesFromText (const std::string& text, Layout layout = platformLayout);

    // The id text of stored bytes.
    static std::string textFromBytes (const Bytes& bytes, Layout layout = platformLayout);
};
