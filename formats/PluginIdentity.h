#pragma once

#include <cstdint>

// What the product tells every plug-in format about itself.
namespace PluginIdentity
{
    constexpr std::uint32_t fourCharCode (const char (&code)[5]) noexcept
    {
        return (static_cast<std::uint32_t> (static_cast<unsigned char> (code[0])) << 24)
             | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[1])) << 16)
             | (static_cast<std::uint32_t> (static_cast<unsigned char> (code[2])) << 8)
             |  static_cast<std::uint32_t> (static_cast<unsigned char> (code[3]));
    }

    inline constexpr const char* productName = "Vexa";
    inline constexpr const char* makerName = "Quillmoor";
    inline constexpr const char* versionText = "1.1.0";
    inline constexpr std::uint32_t versionNumber = 0x00010100;
    inline constexpr std::uint32_t makerCode = fourCharCode ("Qlmr");
    inline constexpr std::uint32_t pluginCode = fourCharCode ("v3Xa");
    inline constexpr const char* pluginIdentifier = "com.Quillmoor.Vexa";
    inline constexpr const char* makerWebAddress = "www.quillmoor-audio.com";
    inline constexpr const char* makerEmail = "support@quillmoor-audio.com";
}
