#pragma once

#include <cstdint>

// What the product tells every plug-in format about itself. JUCE's format
// clients read the same values through formats/JucePluginDefines.h; a test keeps
// the two in step.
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
    inline constexpr std::uint32_t versionNumber = 0x00010100; // major, minor and patch in bits 16, 8 and 0
    inline constexpr std::uint32_t makerCode = fourCharCode ("Qlmr");
    inline constexpr std::uint32_t pluginCode = fourCharCode ("v3Xa");
    inline constexpr const char* pluginIdentifier = "com.Quillmoor.Vexa";

    // VST3 hosts show the address without its www host part, CLAP hosts with it.
    inline constexpr const char* makerWebAddress = "www.quillmoor-audio.com";
    inline constexpr const char* makerWebAddressWithoutHost = "quillmoor-audio.com";
    inline constexpr const char* makerEmail = "support@quillmoor-audio.com";

    namespace Vst3
    {
        inline constexpr const char* subCategories = "Fx|Distortion|Dynamics|Pitch Shift";
        inline constexpr const char* sdkVersion = "VST 3.7.8";
        inline constexpr std::int32_t factoryFlags = 16; // class records are also offered in UTF-16

        // The class that answers a host's compatibility query, and JUCE's private
        // processor interface, each as four 32-bit words.
        inline constexpr std::uint32_t compatibilityClassWords[4] { 0xABCDEF01, 0xC0DEF00D, makerCode, pluginCode };
        inline constexpr std::uint32_t processorInterfaceWords[4] { 0x0101ABAB, 0xABCDEF01, makerCode, pluginCode };

        // The module replaces the VST2 plug-in with this unique id.
        inline constexpr std::uint32_t vst2UniqueId = pluginCode;
    }

    namespace Clap
    {
        inline constexpr const char* feature = "audio-effect";
    }

    // The Windows version resource of the VST3 and AAX files. Linux modules carry
    // none; the values are kept here so that a Windows build states them.
    namespace VersionResource
    {
        inline constexpr std::uint16_t fileVersion[4] { 1, 1, 0, 0 };
        inline constexpr std::uint16_t productVersion[4] { 0, 0, 0, 0 };
        inline constexpr std::uint16_t language = 0x0409;  // US English
        inline constexpr std::uint16_t codePage = 0x04E4;  // Windows-1252
        inline constexpr const char* companyName = makerName;
        inline constexpr const char* fileDescription = productName;
        inline constexpr const char* fileVersionText = versionText;
        inline constexpr const char* productNameText = productName;
        inline constexpr const char* productVersionText = versionText;
    }
}
