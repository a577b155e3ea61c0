#include <gtest/gtest.h>

#include <atomic>
#include <iterator>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostileXml.h"
#include "TestHelpers.h"
#include "core/XmlReader.h"

using testing_helpers::elementOf;
using vorel::XmlReader;

namespace
{
// Runs a function on a thread with a small stack, the way a host's worker or
// the news thread may read; a reader that recursed once per level would
// overflow it and end the test process.
template <typename Function>
void onSmallStack (Function&& function)
{
    struct Runner : juce::Thread
    {
        explicit Runner (Function& f) : juce::Thread ("small stack", 256 * 1024), work (f) {}
        void run() override { work(); }
        Function& work;
    };

    Runner runner (function);
    ASSERT_TRUE (runner.startThread());
    ASSERT_TRUE (runner.waitForThreadToExit (120000));
}

std::unique_ptr<juce::XmlElement> readBytes (const std::string& bytes, juce::String* why = nullptr)
{
    return elementOf (XmlReader::read (bytes.data(), bytes.size(), why));
}

juce::String withCharacter (juce::juce_wchar c)
{
    return "a" + juce::String::charToString (c) + "b";
}
} // namespace

// Every text of the table ends in a clean refusal or in the element read, on a
// small stack, and a refusal gives nothing at all.
TEST (XmlReader, HostileTextsEndInARefusalOrACorrectRead)
{
    const auto cases = hostile_xml::cases ("Doc", "key=\"value\"");

    onSmallStack ([&cases]
    {
        for (const auto& c : cases)
        {
            juce::String why;
            const auto element = readBytes (c.bytes, &why);

            if (c.read)
            {
                ASSERT_NE (element, nullptr) << c.what << ": " << why;
                EXPECT_EQ (element->getTagName(), "Doc") << c.what;
                EXPECT_EQ (element->getStringAttribute ("key"), "value") << c.what;
                EXPECT_EQ (element->getNumChildElements(), 0) << c.what << ": only the element itself is kept";
            }
            else
            {
                EXPECT_EQ (element, nullptr) << c.what;
                EXPECT_TRUE (why.isNotEmpty()) << c.what;
            }
        }
    });
}

// The limits are told apart, so a refusal can be traced to its cause.
TEST (XmlReader, EachLimitSaysWhyItRefused)
{
    struct Case
    {
        std::string bytes;
        const char* why;
    };

    std::string wide = "<a";

    for (int i = 0; i <= XmlReader::maxAttributesPerElement; ++i)
        wide += " k" + std::to_string (i) + "=''";

    const Case cases[] = {
        { "<a>" + hostile_xml::repeated ("<b>", XmlReader::maxDepth) + hostile_xml::repeated ("</b>", XmlReader::maxDepth) + "</a>", "nested deeper" },
        { wide + "/>", "attributes in one element" },
        { "<!DOCTYPE a><a/>", "document type" },
        { "<a v=\"" + std::string (XmlReader::maxInputBytes, 'x') + "\"/>", "larger than" },
        { "<a><b></a>", "mismatched tag" },
    };

    for (const auto& c : cases)
    {
        juce::String why;
        EXPECT_EQ (readBytes (c.bytes, &why), nullptr) << c.why;
        EXPECT_TRUE (why.contains (c.why)) << why;
    }

    // Exactly at the size limit is still read.
    const std::string head = "<a v=\"", tail = "\"/>";
    const auto atLimit = head + std::string (XmlReader::maxInputBytes - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ (atLimit.size(), XmlReader::maxInputBytes);
    EXPECT_NE (readBytes (atLimit), nullptr);
}

// What the program writes comes back whole: every character a name or a value
// can hold, quotes, line ends, entities, names of any script.
TEST (XmlReader, ReadsWhatJucesWriterWritesBackWhole)
{
    juce::XmlElement state ("Vexa_SETTINGS");
    state.setAttribute ("Preset", juce::String (juce::CharPointer_UTF8 ("/Pr\xc3\xa9sets/\xe2\x82\xac & <\"\xf0\x9f\x8e\xb5\"> 'x'\r\n\t.qmp")));
    state.setAttribute ("ParameterLock", "Jitter Deg|Output|");
    state.setAttribute ("Mix", 0.25);
    state.setAttribute ("Empty", "");
    state.setAttribute (juce::Identifier ("_odd:name-1.2"), "1");
    state.setAttribute (juce::Identifier (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9"))), "summer");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine().withoutHeader() })
    {
        const auto read = elementOf (XmlReader::read (state.toString (format)));
        ASSERT_NE (read, nullptr);
        EXPECT_TRUE (read->isEquivalentTo (&state, false)) << read->toString();
    }

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    const auto unpacked = elementOf (XmlReader::readBinary (block.getData(), block.getSize()));
    ASSERT_NE (unpacked, nullptr);
    EXPECT_TRUE (unpacked->isEquivalentTo (&state, false));
}

TEST (XmlReader, ReadsTheBinaryLayoutOnlyWhenWhole)
{
    juce::XmlElement element ("Vexa_SETTINGS");
    element.setAttribute ("Mix", 0.5);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    const auto* bytes = static_cast<const char*> (block.getData());

    // Without its closing zero, and with the zero counted in the length.
    EXPECT_TRUE (XmlReader::readBinary (bytes, block.getSize() - 1).has_value());
    auto counted = block;
    static_cast<juce::uint32*> (counted.getData())[1] = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (block.getSize() - 8));
    EXPECT_TRUE (XmlReader::readBinary (counted.getData(), counted.getSize()).has_value());

    // Shorter than announced, another magic number, nothing at all.
    for (size_t cut = 0; cut + 1 < block.getSize(); ++cut)
        EXPECT_FALSE (XmlReader::readBinary (bytes, cut).has_value()) << cut;

    auto otherMagic = block;
    static_cast<char*> (otherMagic.getData())[0] ^= 1;
    EXPECT_FALSE (XmlReader::readBinary (otherMagic.getData(), otherMagic.getSize()).has_value());
    EXPECT_FALSE (XmlReader::readBinary (nullptr, 100).has_value());

    // The reader's own limits hold inside the block too.
    juce::XmlElement deep ("a");
    auto* inner = &deep;

    for (int level = 1; level <= XmlReader::maxDepth; ++level)
        inner = inner->createNewChildElement ("a");

    juce::MemoryBlock deepBlock;
    juce::AudioProcessor::copyXmlToBinary (deep, deepBlock);
    EXPECT_FALSE (XmlReader::readBinary (deepBlock.getData(), deepBlock.getSize()).has_value());
}

TEST (XmlReader, ReadsFilesOnlyWhenTheyAreRegularAndWithinTheLimit)
{
    const auto folder = juce::File::createTempFile ("xml-reader");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("doc.xml");

    const char withMark[] = "\xef\xbb\xbf<a v=\"1\"/>";
    ASSERT_TRUE (file.replaceWithData (withMark, sizeof (withMark) - 1));
    auto read = elementOf (XmlReader::readFile (file));
    ASSERT_NE (read, nullptr) << "a byte-order mark is fine";
    EXPECT_EQ (read->getIntAttribute ("v"), 1);

    // One byte over the limit.
    const std::string head = "<a v=\"", tail = "\"/>";
    const auto overLimit = head + std::string (XmlReader::maxInputBytes + 1 - head.size() - tail.size(), 'x') + tail;
    ASSERT_TRUE (file.replaceWithData (overLimit.data(), overLimit.size()));
    juce::String why;
    EXPECT_FALSE (XmlReader::readFile (file, &why).has_value());
    EXPECT_TRUE (why.contains ("larger than")) << why;

    ASSERT_TRUE (file.replaceWithText (""));
    EXPECT_FALSE (XmlReader::readFile (file).has_value());
    EXPECT_FALSE (XmlReader::readFile (folder.getChildFile ("missing.xml")).has_value());
    EXPECT_FALSE (XmlReader::readFile (folder).has_value());

    folder.deleteRecursively();
}

// A string is read by all of its bytes: a paste whose element is followed by a
// stray byte and more markup is refused, as the same bytes are.
TEST (XmlReader, ReadsAStringWhole)
{
    const std::string paste = "<Vexa_SETTINGS Mix=\"1\"/>\x80<!DOCTYPE r>junk";
    ASSERT_FALSE (XmlReader::read (paste.data(), paste.size()).has_value());

    EXPECT_FALSE (XmlReader::read (juce::String::fromUTF8 (paste.data(), static_cast<int> (paste.size()))).has_value());
    EXPECT_FALSE (XmlReader::read (juce::String (juce::CharPointer_UTF8 (paste.c_str()))).has_value());
    EXPECT_FALSE (XmlReader::read (juce::String (paste)).has_value());
}

// A preset path is written into the host state as it is; whatever in it XML
// cannot carry must become U+FFFD, or the whole state is refused on restore.
TEST (XmlReader, ReplacesWhatXmlCannotCarryAndKeepsEverythingElse)
{
    const juce::juce_wchar loneHigh[] = { 'a', 0xd83d, 'b', 0 };
    const juce::juce_wchar loneLow[] = { 'a', 0xdc00, 'b', 0 };
    const juce::juce_wchar pair[] = { 'a', 0x1f3b5, 'b', 0 };
    const juce::juce_wchar replacement[] = { 'a', 0xfffd, 'b', 0 };
    const juce::String replaced { juce::CharPointer_UTF32 (replacement) };

    struct Case
    {
        const char* what;
        juce::String text;
        juce::String expected;
    };

    const Case cases[] = {
        { "plain text", "/a/b c.qmp", "/a/b c.qmp" },
        { "other scripts and symbols", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xef\xbf\xbd")), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac\xef\xbf\xbd")) },
        { "a character beyond the first plane", juce::String (juce::CharPointer_UTF32 (pair)), juce::String (juce::CharPointer_UTF32 (pair)) },
        { "tab and line ends", "a\tb\r\nc", "a\tb\r\nc" },
        { "a lone high surrogate", juce::String (juce::CharPointer_UTF32 (loneHigh)), replaced },
        { "a lone low surrogate", juce::String (juce::CharPointer_UTF32 (loneLow)), replaced },
        { "a control character", withCharacter (0x1), replaced },
        { "escape", withCharacter (0x1b), replaced },
        { "a non-character", withCharacter (0xfffe), replaced },
        { "a lone continuation byte first", juce::String::fromUTF8 ("\x80" "abc"), juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd" "abc")) },
        { "a three-byte lead before plain letters", juce::String::fromUTF8 ("ab\xe0" "cd"), juce::String (juce::CharPointer_UTF8 ("ab\xef\xbf\xbd" "cd")) },
    };

    for (const auto& c : cases)
    {
        const auto result = XmlReader::replaceUnreadableCharacters (c.text);
        EXPECT_EQ (result, c.expected) << c.what;

        // Written by JUCE and read back, it is the same text.
        juce::XmlElement element ("a");
        element.setAttribute ("v", result);
        const auto read = elementOf (XmlReader::read (element.toString()));
        ASSERT_NE (read, nullptr) << c.what;
        EXPECT_EQ (read->getStringAttribute ("v"), result) << c.what;
    }
}

// Random texts made of markup pieces, the comment and instruction openers and
// closers among them as separate pieces (which is how a text where a closer
// overlaps an opener comes about): nothing hangs or crashes, and whatever is
// read, JUCE's writer writes and the reader reads back the same.
TEST (XmlReader, RandomMarkupIsReadOrRefusedAndWhatIsReadRoundTrips)
{
    std::atomic<int> taken { 0 };

    onSmallStack ([&taken]
    {
        const char* const pieces[] = { "<a>", "</a>", "<b x=\"1\">", "</b>", "<c/>", "'", "\"", "=", " ", "&amp;", "&", "&lt;",
                                       "<!--", "-->", "<?", "?>", "<!-- -->", "<?p?>", "<", ">", "/", "t", "<!", "]]>",
                                       "<![CDATA[", ";", "-", "?", "!", "<!DOCTYPE a>", "\xc3\xa9", "&#65;", " y='2'" };
        juce::Random random (181);

        for (int round = 0; round < 20000; ++round)
        {
            std::string text;

            // Half of them start as a document, so that more of them read.
            if (random.nextBool())
                text = "<a>";

            for (int n = random.nextInt (40); --n >= 0;)
                text += pieces[random.nextInt (static_cast<int> (std::size (pieces)))];

            if (random.nextBool())
                text += "</a>";

            // Runs of opening tags, the shape that recursed.
            if (random.nextInt (4) == 0)
                text = hostile_xml::repeated ("<a>", static_cast<size_t> (random.nextInt (3000))) + text;

            if (const auto element = readBytes (text))
            {
                ++taken;
                const auto again = elementOf (XmlReader::read (element->toString()));
                ASSERT_NE (again, nullptr) << text;
                ASSERT_TRUE (again->isEquivalentTo (element.get(), false)) << text;
            }
        }
    });

    EXPECT_GT (taken.load(), 100);
}
