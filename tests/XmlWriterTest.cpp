#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/XmlReader.h"
#include "core/XmlWriter.h"

using vorel::XmlDocument;
using vorel::XmlReader;
using vorel::XmlWriter;

namespace
{
std::string written (const XmlDocument& document)
{
    const auto block = XmlWriter::write (document);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

TEST (XmlWriter, WritesOneLineEscapingOnlyWhatTheReaderNeeds)
{
    const juce::juce_wchar unreadable[] = { 'a', 0x01, 'x', 0xdc80, 0 };

    const XmlDocument document { "Doc", {
        { "markup", "a & b < c > d" },
        { "quoted", "say \"hi\"" },                  // more double quotes: delimited by single ones
        { "both", "'\"'" },                         // as many of each: double quotes
        { "blanks", "a\tb\nc\rd e" },
        { "wide", utf8 ("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5") },
        { "unreadable", juce::String (juce::CharPointer_UTF32 (unreadable)) },
        { "empty", "" },
    } };

    EXPECT_EQ (written (document),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<Doc markup=\"a &amp; b &lt; c > d\" quoted='say \"hi\"' both=\"'&#34;'\" blanks=\"a&#9;b&#10;c&#13;d e\""
               " wide=\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5\" unreadable=\"a\xef\xbf\xbdx\xef\xbf\xbd\" empty=\"\"/>\r\n");
}

// Random elements, each character of each value spelt in one of the ways XML
// allows (raw, a named entity, a decimal or hexadecimal reference) inside
// either quote, half of them in their shortest spelling and with nothing
// between names but one space: what the reader takes is written back with the
// same tag, names and values, and never longer than the text it was read from
// (which starts with the same declaration).
TEST (XmlWriter, WritesBackWhatTheReaderReadNoLongerThanItWas)
{
    struct Character
    {
        juce::juce_wchar code;
        const char* raw;     // null where a raw character would not read as itself
        const char* named;   // null where XML names none
    };

    const Character characters[] = {
        { 'a', "a", nullptr }, { ' ', " ", nullptr }, { '>', ">", "&gt;" }, { '&', nullptr, "&amp;" },
        { '<', nullptr, "&lt;" }, { '"', "\"", "&quot;" }, { '\'', "'", "&apos;" },
        { '\t', nullptr, nullptr }, { '\n', nullptr, nullptr }, { '\r', nullptr, nullptr },
        { 0xe9, "\xc3\xa9", nullptr }, { 0x4e2d, "\xe4\xb8\xad", nullptr }, { 0x1f3b5, "\xf0\x9f\x8e\xb5", nullptr },
    };

    juce::Random random (2029);

    for (int round = 0; round < 4000; ++round)
    {
        const auto shortest = random.nextBool();
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Doc";

        for (int a = random.nextInt (6); --a >= 0;)
        {
            const char quote = random.nextBool() ? '"' : '\'';
            text += (shortest || random.nextBool() ? " k" : "  k") + std::to_string (a)
                    + (shortest || random.nextBool() ? "=" : " = ") + quote;

            for (int n = random.nextInt (30); --n >= 0;)
            {
                const auto& c = characters[random.nextInt (static_cast<int> (std::size (characters)))];
                std::vector<std::string> spellings { "&#" + std::to_string (c.code) + ";",
                                                     "&#x" + juce::String::toHexString (static_cast<int> (c.code)).toStdString() + ";" };

                if (c.named != nullptr)
                    spellings.push_back (c.named);

                if (c.raw != nullptr && c.raw[0] != quote)
                    spellings.push_back (c.raw);

                text += shortest ? *std::min_element (spellings.begin(), spellings.end(),
                                                      [] (const auto& x, const auto& y) { return x.size() < y.size(); })
                                 : spellings[static_cast<size_t> (random.nextInt (static_cast<int> (spellings.size())))];
            }

            text += quote;
        }

        text += shortest || random.nextBool() ? "/>\r\n" : "></Doc>\r\n";

        const auto read = XmlReader::read (text.data(), text.size());
        ASSERT_TRUE (read.has_value()) << text;

        const auto again = written (*read);
        const auto reread = XmlReader::read (again.data(), again.size());
        ASSERT_TRUE (reread.has_value()) << again;

        EXPECT_EQ (reread->tag, read->tag);
        ASSERT_EQ (reread->attributes.size(), read->attributes.size()) << text;

        for (size_t i = 0; i < read->attributes.size(); ++i)
        {
            EXPECT_EQ (reread->attributes[i].name, read->attributes[i].name) << text;
            EXPECT_EQ (reread->attributes[i].value, read->attributes[i].value) << text;
        }

        ASSERT_LE (again.size(), text.size()) << text << "\n" << again;
    }
}
