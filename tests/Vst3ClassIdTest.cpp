/*
 * Checks Vst3ClassId against hand-written expectations. replacementIdText builds a 32-digit hex
 * class id from a controller flag, a four-character code and a name. bytesFromText and
 * textFromBytes convert between that text and 16 bytes in a Windows or other-platform layout, and
 * textFromWords joins four 32-bit words. Fixed expected strings make any change to these rules
 * show up as a failure.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "formats/PluginIdentity.h"
#include "formats/Vst3ClassId.h"

namespace
{
using Layout = Vst3ClassId::Layout;


// Each row is one case of the replacement table; what labels the failure message, and expected is
// written in lower case.
struct ReplacementCase
{
    const char* what;
    bool controller;
    const char* name;
    const char* expected;
};

// Expected texts written out by hand: "VST"/"VSE", the plug-in code 'v3Xa'
// (0x76335861), then nine name bytes.
const ReplacementCase replacementCases[] {
    { "component of the product",      false, "Vexa",        "565354" "76335861" "766578610000000000" },
    { "controller of the product",     true,  "Vexa",        "565345" "76335861" "766578610000000000" },
    { "capitals count as lower case",  false, "VEXA",        "565354" "76335861" "766578610000000000" },
    { "one-letter name pads with 00",  false, "Q",           "565354" "76335861" "710000000000000000" },
    { "empty name is all padding",     false, "",            "565354" "76335861" "000000000000000000" },
    { "only nine bytes of a long name", false, "LongerNameX", "565354" "76335861" "6c6f6e6765726e616d" },
    { "other characters unchanged",    true,  "A b-1_Z",     "565345" "76335861" "6120622d315f7a0000" },
};
} // namespace

TEST (Vst3ClassId, ReplacementRuleTable)
{
    for (const auto& c : replacementCases)
    {
        auto expected = std::string (c.expected);

        // Expected texts are upper-cased first, so replacementIdText must produce upper-case hex.
        // The unsigned char cast keeps toupper defined for every byte value.
        for (auto& ch : expected)
            ch = static_cast<char> (std::toupper (static_cast<unsigned char> (ch)));

        // Every row uses the same plug-in code, so only the flag and the name change the result.
        EXPECT_EQ (Vst3ClassId::replacementIdText (c.controller, PluginIdentity::pluginCode, c.name), expected) << c.what;
    }
}

TEST (Vst3ClassId, ComponentAndControllerDifferOnlyInTheFifthAndSixthDigits)
{
    const auto component = Vst3ClassId::replacementIdText (false, PluginIdentity::Vst3::vst2UniqueId, PluginIdentity::productName);
    const auto controller = Vst3ClassId::replacementIdText (true, PluginIdentity::Vst3::vst2UniqueId, PluginIdentity::productName);

    // 32 digits make 16 bytes; digits 4 and 5 are the third byte, the only one the controller flag
    // changes.
    ASSERT_EQ (component.size(), 32u);
    EXPECT_EQ (component.substr (4, 2), "54");
    EXPECT_EQ (controller.substr (4, 2), "45");
    EXPECT_EQ (component.substr (0, 4) + component.substr (6), controller.substr (0, 4) + controller.substr (6));
}

TEST (Vst3ClassId, WindowsLayoutStoresTheFirstWordAndTheHalfWordsLittleEndian)
{
    // The component id: word 0x56535476, halves 0x3358 and 0x6176, then eight bytes.
    const auto bytes = Vst3ClassId::bytesFromText ("56535476335861766578610000000000", Layout::windows);
    ASSERT_TRUE (bytes.has_value());

    // The Windows layout reverses the first four bytes and each of the next two byte pairs, and
    // keeps the last eight in text order.
    const Vst3ClassId::Bytes expected { 0x76, 0x54, 0x53, 0x56, 0x58, 0x33, 0x76, 0x61,
                                        0x65, 0x78, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00 };
    EXPECT_EQ (*bytes, expected);

    // Other platforms keep every byte in text order.
    const auto elsewhere = Vst3ClassId::bytesFromText ("56535476335861766578610000000000", Layout::otherPlatforms);
    const Vst3ClassId::Bytes inTextOrder { 0x56, 0x53, 0x54, 0x76, 0x33, 0x58, 0x61, 0x76,
                                           0x65, 0x78, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00 };
    EXPECT_EQ (*elsewhere, inTextOrder);
}

TEST (Vst3ClassId, FourWordIdsMatchTheirWindowsLayout)
{
    // The private processor interface: w1 0x0101ABAB little-endian, w2 0xABCDEF01
    // as its high half then its low half, each little-endian, w3 and w4 big-endian.
    const auto* w = PluginIdentity::Vst3::processorInterfaceWords;
    // textFromWords writes each word as eight upper-case digits, most significant first.
    const auto text = Vst3ClassId::textFromWords (w[0], w[1], w[2], w[3]);
    EXPECT_EQ (text, "0101ABABABCDEF01516C6D7276335861");

    const Vst3ClassId::Bytes expected { 0xAB, 0xAB, 0x01, 0x01, 0xCD, 0xAB, 0x01, 0xEF,
                                        'Q', 'l', 'm', 'r', 'v', '3', 'X', 'a' };
    EXPECT_EQ (*Vst3ClassId::bytesFromText (text, Layout::windows), expected);

    const auto* c = PluginIdentity::Vst3::compatibilityClassWords;
    EXPECT_EQ (Vst3ClassId::textFromWords (c[0], c[1], c[2], c[3]), "ABCDEF01C0DEF00D516C6D7276335861");
}

TEST (Vst3ClassId, TextsRoundTripThroughBothLayoutsAndBadTextsGiveNothing)
{
    for (auto layout : { Layout::windows, Layout::otherPlatforms })
    {
        // The input is upper case, so an exact match shows that textFromBytes writes upper case
        // and that each layout undoes its own reordering.
        const std::string text = "0123456789ABCDEFFEDCBA9876543210";
        const auto bytes = Vst3ClassId::bytesFromText (text, layout);
        ASSERT_TRUE (bytes.has_value());
        EXPECT_EQ (Vst3ClassId::textFromBytes (*bytes, layout), text);

        // Text with 31 digits, 33 digits or a non-hex character, and empty text, are all refused
        // with nullopt.
        EXPECT_EQ (Vst3ClassId::bytesFromText ("0123456789ABCDEFFEDCBA987654321", layout), std::nullopt);
        EXPECT_EQ (Vst3ClassId::bytesFromText ("0123456789ABCDEFFEDCBA98765432100", layout), std::nullopt);
        EXPECT_EQ (Vst3ClassId::bytesFromText ("0123456789ABCDEFFEDCBA987654321G", layout), std::nullopt);
        EXPECT_EQ (Vst3ClassId::bytesFromText ("", layout), std::nullopt);
    }
}
