/*
 * Tests the version and news-file helpers with table-driven cases. isNewerVersion compares dotted
 * version strings part by part as unbounded numbers. isValidVersion accepts only dotted digit
 * strings of 32 characters or fewer. withCrLfLineEnds turns bare line feeds into CR LF pairs.
 * NewsDocument::read returns version and type only for well-formed XML with the exact root name,
 * no document type or entity declaration, and a size within XmlReader::maxInputBytes.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/XmlReader.h"
#include "ui/NewsDocument.h"
#include "ui/PluginNotifications.h"

using vorel::NewsDocument;

namespace
{
juce::String bytesOf (const juce::MemoryBlock& block)
{
    // Reads the block's bytes as UTF-8 so that the comparison sees every byte, including each
    // carriage return.
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), static_cast<int> (block.getSize()));
}
} // namespace

struct VersionCase
{
    const char* published;
    const char* current;
    bool newer;
};

// Googletest prints a failing parameter with this operator; without one it would print the
// struct's raw bytes.
std::ostream& operator<< (std::ostream& os, const VersionCase& c)
{
    return os << '"' << c.published << "\" against \"" << c.current << '"';
}

class IsNewerVersion : public testing::TestWithParam<VersionCase> {};

TEST_P (IsNewerVersion, ComparesPartByPart)
{
    const auto& c = GetParam();
    // The result is true only when published is strictly above current, so equal versions give
    // false.
    EXPECT_EQ (vorel::PluginNotifications::isNewerVersion (c.published, c.current), c.newer)
        << "published \"" << c.published << "\" against \"" << c.current << "\"";
}

// Parts are compared as numbers from left to right, and a missing or empty part counts as 0, so
// 1.1 equals 1.1.0 and 1.1.0.0. Each part reads leading blanks, an optional sign, and digits up to
// the first other character. So 1.10 beats 1.9 because 10 > 9, -1 beats -2, and -0 equals 0.
INSTANTIATE_TEST_SUITE_P (
    Table, IsNewerVersion,
    testing::Values (
        VersionCase { "1.1.1", "1.1.0", true },
        VersionCase { "1.2", "1.1.0", true },
        VersionCase { "1.1.0.1", "1.1.0", true },
        VersionCase { "2.0.0", "1.9.9", true },
        VersionCase { "1.10.0", "1.9.0", true },          // numbers, not text
        VersionCase { "1.1.0", "1.1.0", false },
        VersionCase { "1.1", "1.1.0", false },
        VersionCase { "1.1.0.0", "1.1.0", false },
        VersionCase { "1.0.9", "1.1.0", false },
        VersionCase { "0.9.10", "1.1.0", false },
        VersionCase { "", "1.1.0", false },
        VersionCase { "", "", false },
        VersionCase { "2a.0", "1.9", true },              // digits up to the first other character
        VersionCase { "a.5", "0.4", true },               // no digits reads as 0
        VersionCase { " 2", "1", true },                  // leading blanks skipped
        VersionCase { "+2", "1", true },
        VersionCase { "-2", "1", false },
        VersionCase { "-0", "0", false },
        VersionCase { "-1", "-2", true },
        VersionCase { "1..1", "1.0.1", false },           // an empty part reads as 0
        VersionCase { "007.1", "7.0", true },
        // Numbers beyond any machine integer compare by value, never wrapping.
        VersionCase { "99999999999999999999.0", "1.1.0", true },
        VersionCase { "1.1.0", "99999999999999999999", false },
        VersionCase { "18446744073709551617", "18446744073709551616", true },
        VersionCase { "9223372036854775808", "9223372036854775807", true },
        VersionCase { "4294967296", "1", true },
        VersionCase { "1", "4294967296", false }));

struct ValidVersionCase
{
    const char* text;
    bool valid;
};

std::ostream& operator<< (std::ostream& os, const ValidVersionCase& c)
{
    return os << '"' << c.text << '"';
}

class IsValidVersion : public testing::TestWithParam<ValidVersionCase> {};

TEST_P (IsValidVersion, AcceptsOnlyDottedDigits)
{
    EXPECT_EQ (NewsDocument::isValidVersion (GetParam().text), GetParam().valid) << GetParam().text;
}

// A valid version is a run of digits followed by any number of dot-and-digits groups, with 32
// characters at most. Signs, blanks, a trailing line feed, empty parts, letters and quotes all
// fail.
INSTANTIATE_TEST_SUITE_P (
    Table, IsValidVersion,
    testing::Values (
        ValidVersionCase { "1.2.0", true },
        ValidVersionCase { "7", true },
        ValidVersionCase { "10.20.30.40", true },
        ValidVersionCase { "11111111111111111111111111111111", true },   // 32 characters
        ValidVersionCase { "111111111111111111111111111111111", false }, // 33
        ValidVersionCase { "", false },
        ValidVersionCase { "2a.0", false },
        ValidVersionCase { "1..2", false },
        ValidVersionCase { ".1", false },
        ValidVersionCase { "1.", false },
        ValidVersionCase { "-1.0", false },
        ValidVersionCase { " 1.2", false },
        ValidVersionCase { "1.2\n", false },
        ValidVersionCase { "1.2.0\" onclick=\"x", false }));

struct LineEndCase
{
    const char* in;
    const char* out;
};

std::ostream& operator<< (std::ostream& os, const LineEndCase& c)
{
    // Shows CR and LF as escaped text so that a failing case prints on one line.
    return os << juce::String (c.in).replace ("\r", "\\r").replace ("\n", "\\n");
}

class CrLfLineEnds : public testing::TestWithParam<LineEndCase> {};

TEST_P (CrLfLineEnds, TurnsOnlyBareLineFeedsIntoPairs)
{
    const juce::String in (GetParam().in);
    // withCrLfLineEnds takes a byte pointer and a byte count and returns a block of bytes.
    const auto out = NewsDocument::withCrLfLineEnds (in.toRawUTF8(), in.getNumBytesAsUTF8());
    EXPECT_EQ (bytesOf (out), juce::String (GetParam().out));
}

// An LF gains a CR only when the byte before it is not already a CR. So \r\r\n stays as it is, a
// lone CR is left alone, and \n\r becomes \r\n\r.
INSTANTIATE_TEST_SUITE_P (
    Table, CrLfLineEnds,
    testing::Values (
        LineEndCase { "a\nb\r\nc\rd", "a\r\nb\r\nc\rd" },
        LineEndCase { "", "" },
        LineEndCase { "\n", "\r\n" },
        LineEndCase { "\n\n", "\r\n\r\n" },
        LineEndCase { "\r\n", "\r\n" },
        LineEndCase { "\r\r\n", "\r\r\n" },
        LineEndCase { "\n\r", "\r\n\r" },
        LineEndCase { "no line end", "no line end" }));

TEST (NewsDocumentRead, ReadsVersionAndTypeFromTheExpectedElementOnly)
{
    // An XML declaration before the root, and text or a child inside it, do not stop read; only
    // the root's version and typ attributes are taken.
    const auto doc = NewsDocument::read ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<QUILLMOOR_NEWSFILE version=\"1.4.2\" typ=\"update-x\">ignored<child/></QUILLMOOR_NEWSFILE>");
    ASSERT_TRUE (doc.has_value());
    EXPECT_EQ (doc->version, "1.4.2");
    EXPECT_EQ (doc->type, "update-x");

    // A root with no attributes is still a document, with both fields empty. The same holds when
    // the attribute names differ only in case.
    const auto bare = NewsDocument::read ("<QUILLMOOR_NEWSFILE/>");
    ASSERT_TRUE (bare.has_value());
    EXPECT_TRUE (bare->version.isEmpty());
    EXPECT_TRUE (bare->type.isEmpty());

    // Attribute names are matched exactly too.
    const auto otherCase = NewsDocument::read ("<QUILLMOOR_NEWSFILE Version=\"9.0\" TYP=\"update\"/>");
    ASSERT_TRUE (otherCase.has_value());
    EXPECT_TRUE (otherCase->version.isEmpty());
    EXPECT_TRUE (otherCase->type.isEmpty());
}

TEST (NewsDocumentRead, RejectsAnythingElse)
{
    // read gives no value for blank or non-XML text, a cut-off tag, or a root whose name differs
    // in case or spelling. The same applies to a root that carries a namespace prefix, and to a
    // name that appears only as text.
    for (const char* text : { "",
                              "   ",
                              "not xml at all",
                              "<QUILLMOOR_NEWSFILE version=\"2.0\"",                 // cut short
                              "<quillmoor_newsfile version=\"2.0\"/>",               // tag case differs
                              "<QUILLMOOR_NEWS version=\"2.0\"/>",
                              "<html><body>QUILLMOOR_NEWSFILE version=2.0</body></html>",
                              "<x:QUILLMOOR_NEWSFILE xmlns:x=\"y\" version=\"2.0\"/>" })
        EXPECT_FALSE (NewsDocument::read (text).has_value()) << text;
}

TEST (NewsDocumentRead, NeverFollowsADocumentTypeOrEntity)
{
    // A secret next to where a cache file would be: an external entity must not
    // bring its text into the version, and a document type is refused whole.
    const auto secret = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("secret.txt");
    // A file holding 9.9.9 is written to the home directory. Every document with a DOCTYPE must be
    // refused, whether it declares an entity, names an external file or spells doctype in
    // lowercase. A document with an ENTITY declaration after the root must be refused too.
    ASSERT_TRUE (secret.replaceWithText ("9.9.9"));

    const auto path = secret.getFullPathName();

    const juce::StringArray withDocumentType {
        "<!DOCTYPE QUILLMOOR_NEWSFILE [<!ENTITY v SYSTEM \"" + path + "\">]>"
        "<QUILLMOOR_NEWSFILE version=\"&v;\" typ=\"update\"/>",
        "<!DOCTYPE QUILLMOOR_NEWSFILE SYSTEM \"" + path + "\">"
        "<QUILLMOOR_NEWSFILE version=\"2.0\" typ=\"update\"/>",
        "<!doctype QUILLMOOR_NEWSFILE [<!ENTITY a \"aaaaaaaa\">]>"
        "<QUILLMOOR_NEWSFILE version=\"2.0\" typ=\"&a;&a;&a;\"/>",
        "<QUILLMOOR_NEWSFILE version=\"2.0\"/><!ENTITY v SYSTEM \"" + path + "\">"
    };

    for (const auto& text : withDocumentType)
        EXPECT_FALSE (NewsDocument::read (text).has_value()) << text;

    // Without a document type an entity reference has nothing to expand to.
    const auto undeclared = NewsDocument::read ("<QUILLMOOR_NEWSFILE version=\"&v;\" typ=\"update\"/>");

    // An undeclared reference may be refused or read, but the version must never hold the file's
    // text.
    if (undeclared.has_value())
    {
        EXPECT_FALSE (undeclared->version.contains ("9.9.9"));
    }
}

TEST (NewsDocumentRead, RefusesTextBeyondTheSizeLimit)
{
    // Exactly maxInputBytes blanks after a valid root push the text past the limit. read refuses
    // it even though the excess is only whitespace.
    const auto padding = juce::String::repeatedString (" ", static_cast<int> (vorel::XmlReader::maxInputBytes));
    EXPECT_FALSE (NewsDocument::read ("<QUILLMOOR_NEWSFILE version=\"2.0\"/>" + padding).has_value());
}

// The feed reads the element's attributes only: a reply that also holds many
// child elements, text, comments and CDATA is still a news document.
TEST (NewsDocumentRead, ReadsAReplyWithChildrenTextAndCdata)
{
    const auto reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<QUILLMOOR_NEWSFILE version=\"1.4.2\" typ=\"update\">\r\n"
                       "  <!-- written by hand -->\r\n"
                       + juce::String::repeatedString ("  <item id=\"1\"><title>News &amp; more</title></item>\r\n", 100)
                       + "  <![CDATA[<p>Release notes &nbsp;</p>]]>\r\n  plain text\r\n</QUILLMOOR_NEWSFILE>\r\n";

    // The pointer-and-length overload must read a reply with CRLF line ends, a comment, 100 child
    // items with an &amp; entity, and CDATA holding &nbsp;. Inside CDATA that &nbsp; is plain
    // text.
    const auto doc = NewsDocument::read (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
    ASSERT_TRUE (doc.has_value());
    EXPECT_EQ (doc->version, "1.4.2");
    EXPECT_EQ (doc->type, "update");
}
