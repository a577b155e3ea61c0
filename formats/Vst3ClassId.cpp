/*
 * Converts VST3 class and interface ids between their 32-hex-digit text and 16 stored bytes.
 * replacementIdText and textFromWords build the text. bytesFromText parses text into bytes in the
 * requested layout, and textFromBytes turns bytes back into text. The Windows layout applies the
 * same four swaps in both directions, and each swap undoes itself. As a result, bytesFromText
 * followed by textFromBytes with one layout gives back the text in upper case.
 */
#include "formats/Vst3ClassId.h"

#include <cctype>
#include <cstdio>

namespace
{
std::string hexDigits (std::uint32_t value, int numDigits)
{
    // Room for eight digits and the terminator; %0*X pads to numDigits with leading zeros, e.g.
    // 0x2A gives "2A" with 2 digits and "0000002A" with 8.
    char text[9] = {};
    std::snprintf (text, sizeof (text), "%0*X", numDigits, static_cast<unsigned int> (value));
    return text;
}

int hexValue (char c) noexcept
{
    // Both letter cases are accepted; any other character gives -1, which fails the parse.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
} // namespace

std::string Vst3ClassId::replacementIdText (bool controller, std::uint32_t vst2UniqueId, const char* name)
{
    // 'V','S','E' marks the controller, 'V','S','T' the component.
    const std::uint32_t kind = ('V' << 16) | ('S' << 8) | (controller ? 'E' : 'T');

    // 6 kind digits, 8 id digits and 9 name bytes of 2 digits each make the 32 digits of an id.
    auto text = hexDigits (kind, 6) + hexDigits (vst2UniqueId, 8);

    // Nine bytes of the name, padded with zeros; capitals count as lower case so
    // that the id does not change with the name's capitalisation.
    std::string nameText = name != nullptr ? name : "";

    for (size_t i = 0; i < 9; ++i)
    {
        // A name shorter than nine bytes is padded, so a four-byte name ends in five "00" pairs;
        // longer names are cut at nine bytes.
        auto c = i < nameText.size() ? static_cast<std::uint8_t> (nameText[i]) : std::uint8_t (0);

        // Only ASCII capitals are folded; bytes from 0x80 up are kept as they are.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<std::uint8_t> (c + ('a' - 'A'));

        text += hexDigits (c, 2);
    }

    return text;
}

std::string Vst3ClassId::textFromWords (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4)
{
    // Each word becomes 8 digits, most significant first.
    return hexDigits (w1, 8) + hexDigits (w2, 8) + hexDigits (w3, 8) + hexDigits (w4, 8);
}

std::optional<Vst3ClassId::Bytes> Vst3ClassId::bytesFromText (const std::string& text, Layout layout)
{
    // Any length other than exactly 32 characters is refused before parsing.
    if (text.size() != 32)
        return std::nullopt;

    Bytes bytes {};

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        // Even characters give the high nibble and odd ones the low, e.g. "4F" gives 0x4F.
        const auto high = hexValue (text[2 * i]);
        const auto low = hexValue (text[2 * i + 1]);

        if (high < 0 || low < 0)
            return std::nullopt;

        bytes[i] = static_cast<std::uint8_t> ((high << 4) | low);
    }

    // The text is first parsed in reading order; the swaps then move it into the requested layout.
    if (layout == Layout::windows)
    {
        // First word, then each half of the second word, little-endian.
        std::swap (bytes[0], bytes[3]);
        std::swap (bytes[1], bytes[2]);
        std::swap (bytes[4], bytes[5]);
        std::swap (bytes[6], bytes[7]);
    }

    return bytes;
}

std::string Vst3ClassId::textFromBytes (const Bytes& bytes, Layout layout)
{
    // The swaps work on a copy, so the caller's bytes stay unchanged.
    auto ordered = bytes;

    if (layout == Layout::windows)
    {
        std::swap (ordered[0], ordered[3]);
        std::swap (ordered[1], ordered[2]);
        std::swap (ordered[4], ordered[5]);
        std::swap (ordered[6], ordered[7]);
    }

    std::string text;

    // hexDigits writes upper-case digits, so lower-case text that was parsed comes back
    // upper-case.
    for (auto b : ordered)
        text += hexDigits (b, 2);

    return text;
}
