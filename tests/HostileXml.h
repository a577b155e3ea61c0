#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/XmlReader.h"

// Texts that once hung, crashed or fooled the program's XML reading, and the
// unusual but legitimate ones it once refused. Each entry point that reads XML
// from outside (host state, preset file, clipboard, settings files, news) runs
// the same table with its own tag and attribute, so every one of them shows the
// same outcome: a clean refusal, or the attribute read.
namespace hostile_xml
{
struct Case
{
    const char* what;
    std::string bytes;
    bool read;   // false: refused whole
};

inline std::string repeated (const std::string& piece, size_t count)
{
    std::string result;
    result.reserve (piece.size() * count);

    for (size_t i = 0; i < count; ++i)
        result += piece;

    return result;
}

// tag: the document element's tag; attribute: one attribute as it is written
// (name="value"), which a text that reads must deliver.
inline std::vector<Case> cases (const std::string& tag, const std::string& attribute)
{
    const auto open = "<" + tag + " " + attribute;
    const auto close = "</" + tag + ">";

    // The element in UTF-16, each way round, without a byte-order mark.
    std::string utf16LittleEndian, utf16BigEndian;

    for (const auto c : "<" + tag + " " + attribute + "/>")
    {
        utf16LittleEndian += std::string { c, '\0' };
        utf16BigEndian += std::string { '\0', c };
    }

    const auto utf16 = "\xff\xfe" + utf16LittleEndian;

    std::string manyAttributes = open;
    const auto given = static_cast<int> (std::count (attribute.begin(), attribute.end(), '='));

    for (int i = given; i < vorel::XmlReader::maxAttributesPerElement; ++i)
        manyAttributes += " k" + std::to_string (i) + "=\"\"";

    std::string tooManyAttributes = open;

    for (int i = 1; i <= 300000; ++i)
        tooManyAttributes += " k" + std::to_string (i) + "=\"\"";

    const auto levels = static_cast<size_t> (vorel::XmlReader::maxDepth - 1);

    return {
        // Comment and instruction openers that a scanner could take for their own closers.
        { "an opener that is also a comment's end (<!-->), an instruction inside an element",
          "<?xml version=\"1.0\"?>\r\n<!--><" + tag + " x=\"--><r> <?p?>t</r>\"/>", false },
        { "a comment opener followed by a dash (<!--->)", "<!---><" + tag + " x=\"-->\"/>", false },
        { "an instruction without a target (<?>)", "<?>" + open + " x=\"?>\"/>", false },
        { "an opener that is also a comment's end, then 30,000 open tags",
          "<!--><" + tag + " x=\"-->" + repeated ("<a>", 30000), false },
        { "an instruction inside the element, followed by text", open + "> <?p?>t" + close, true },

        // Document types and entities.
        { "a document type whose entities multiply",
          "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" + open + " x=\"&c;\"/>", false },
        { "a document type naming a file", "<!DOCTYPE x SYSTEM \"/etc/passwd\">" + open + "/>", false },
        { "a document type behind an overlapping comment opener",
          "<!--><!DOCTYPE x [<!ENTITY e \"y\">]>-->" + open + " x=\"&e;\"/>", false },
        { "a bare document type", "<!DOCTYPE " + tag + ">" + open + "/>", false },
        { "an undeclared entity", open + " x=\"&nbsp;\"/>", false },
        { "a million entity references", open + " x=\"" + repeated ("&lt;", 1000000) + "\"/>", false },
        { "200,000 entity references, within the size limit", open + " x=\"" + repeated ("&lt;&#65;", 100000) + "\"/>", true },

        // Width and depth.
        { "300,000 attributes", tooManyAttributes + "/>", false },
        { "one attribute more than the limit", manyAttributes + " one_more=\"\"/>", false },
        { "as many attributes as the limit allows", manyAttributes + "/>", true },
        { "100,000-level nesting", open + ">" + repeated ("<a>", 100000) + repeated ("</a>", 100000) + close, false },
        { "one level deeper than the limit", open + ">" + repeated ("<a>", levels + 1) + repeated ("</a>", levels + 1) + close, false },
        { "as deep as the limit allows", open + ">" + repeated ("<a>", levels) + repeated ("</a>", levels) + close, true },

        // Bytes that are not a text.
        { "invalid UTF-8", open + " x=\"\xc3\"/>", false },
        { "a surrogate in UTF-8", open + " x=\"\xed\xa0\x80\"/>", false },
        { "a reference to a surrogate", open + " x=\"&#56448;\"/>", false },
        { "a reference to character zero", open + " x=\"&#0;\"/>", false },
        { "a NUL byte", open + std::string (" x=\"a\0b\"/>", 10), false },
        { "UTF-16 with a byte-order mark", utf16, false },
        { "UTF-16 without a byte-order mark", utf16LittleEndian, false },
        { "big-endian UTF-16 without a byte-order mark", utf16BigEndian, false },
        { "a blank, then UTF-16 with its byte-order mark", " " + utf16, false },
        { "a blank, then big-endian UTF-16 with its byte-order mark", "\n\xfe\xff" + utf16BigEndian, false },
        { "a stray byte between the element and a document type", open + "/>\x80<!DOCTYPE r>junk", false },
        { "Windows-1252 as declared", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + open + " x=\"caf\xe9\"/>", false },
        { "5 MiB", open + " pad=\"" + std::string (5 * 1024 * 1024, 'x') + "\"/>", false },

        // Documents that are not whole.
        { "an unbalanced document", open + "><a>" + close, false },
        { "an element left open", open + ">", false },
        { "cut inside the opening tag", open, false },
        { "two document elements", open + "/>" + open + "/>", false },
        { "an attribute given twice", open + " x=\"1\" x=\"2\"/>", false },
        { "nothing at all", "", false },

        // Unusual but legitimate.
        { "children, text, comments and CDATA inside the element",
          open + "><child a=\"1\"><grandchild/></child>text &amp; more<!-- note --><![CDATA[<b>&nbsp;]]>" + close, true },
        { "a byte-order mark and a blank line before the declaration",
          "\xef\xbb\xbf\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + open + "/>", true },
    };
}
} // namespace hostile_xml
