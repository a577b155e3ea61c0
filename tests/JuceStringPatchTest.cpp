#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IllFormedNames.h"

// JUCE's String as the build patches it: whatever UTF-8 bytes a String is made
// from, it holds well-formed text within its own buffer.
namespace
{
struct Maker
{
    const char* how;
    std::function<juce::String (const std::string&)> make;
    std::string prefix;   // text the result starts with before the bytes' own
};

std::vector<Maker> makers()
{
    return {
        { "CharPointer_UTF8", [] (const std::string& b) { return juce::String (juce::CharPointer_UTF8 (b.c_str())); }, "" },
        { "CharPointer_UTF8 with a character limit", [] (const std::string& b) { return juce::String (juce::CharPointer_UTF8 (b.c_str()), 1000); }, "" },
        { "fromUTF8 to the zero byte", [] (const std::string& b) { return juce::String::fromUTF8 (b.c_str()); }, "" },
        { "fromUTF8 with its size", [] (const std::string& b) { return juce::String::fromUTF8 (b.data(), static_cast<int> (b.size())); }, "" },
        { "std::string", [] (const std::string& b) { return juce::String (b); }, "" },
        { "appended to text", [] (const std::string& b)
          {
              juce::String s ("x");
              s += b.c_str();
              return s;
          }, "x" },
    };
}
} // namespace

// Ill-formed bytes become one U+FFFD per maximal ill-formed subpart, and
// well-formed text, the boundaries of each length included, is kept byte for
// byte.
TEST (JuceStringPatch, EveryWayFromUtf8BytesHoldsWellFormedTextInItsBuffer)
{
    auto cases = ill_formed_names::cases();

    for (const auto* text : { "plain ASCII ~",
                              "\xc2\x80 \xdf\xbf",                     // U+0080, U+07FF
                              "\xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80", // U+0800, U+D7FF, U+E000
                              "\xe2\x82\xac \xef\xbf\xbd",             // the euro sign, U+FFFD itself
                              "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf",     // U+10000, U+10FFFF
                              "Pr\xc3\xa9sets/\xf0\x9f\x8e\xb5.qmp" })
        cases.push_back ({ "well-formed", text, text });

    for (const auto& c : cases)
    {
        for (const auto& maker : makers())
        {
            const auto s = maker.make (c.bytes);
            const auto* raw = s.toRawUTF8();
            const auto what = std::string (c.what) + ", " + maker.how;

            EXPECT_EQ (std::string (raw), maker.prefix + c.text) << what;
            EXPECT_EQ (s.getNumBytesAsUTF8(), std::strlen (raw)) << what;
        }
    }
}
