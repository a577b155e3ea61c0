#pragma once

#include <cstddef>
#include <optional>

#include <juce_core/juce_core.h>

#include "core/XmlDocument.h"

namespace vorel
{
// The one reader of XML from outside the program: host state, preset files,
// clipboard text, both settings files, the news reply and its cache. The text
// that is checked is the text that is parsed: expat reads it once, and the
// limits below are enforced from its callbacks while it reads, so nothing
// outside it ever has to agree with it on where a comment or a tag ends.
//
// Every document the program reads is one element whose data is its
// attributes. The reader returns that element's tag and attributes as plain
// strings (XmlDocument), none of them a juce::Identifier; what lies inside it
// (child elements, text, comments, CDATA, processing instructions) must be
// well-formed and within the limits but is not kept, so none of it reaches
// JUCE's element code, which recurses once per level.
//
// Any refusal gives nothing at all: no part of a refused document is ever
// handed on.
class XmlReader
{
public:
    // A real state is about 2.6 KB; the largest the program can write holds a
    // preset path of 32 K characters, each written as a character reference,
    // about 300 KB. Settings files and news replies are far smaller. Three times
    // the largest real input, so the read time stays small whatever the text holds.
    static constexpr size_t maxInputBytes = 1024 * 1024;

    // Our documents are one element deep. Files shared with the maker's other
    // products may nest a little more, so a few levels are allowed; deeper text
    // is not one of these documents.
    static constexpr int maxDepth = 8;

    // The state has 59 attributes; the global settings file is shared by every
    // product of the maker and may hold a few thousand keys. The count is kept
    // within what real files need.
    static constexpr int maxAttributesPerElement = 4096;

    // The document element of a text of at most maxInputBytes: UTF-8, with or
    // without a byte-order mark, no document type (so no entity but the five
    // predefined ones and character references, and nothing outside the text is
    // ever read). Nothing when the text is anything else (UTF-16 or UTF-32 with
    // or without a mark, a zero byte anywhere); whyRefused, when given, then
    // says why.
    static std::optional<XmlDocument> read (const void* data, size_t numBytes, juce::String* whyRefused = nullptr);
    static std::optional<XmlDocument> read (const juce::String& text, juce::String* whyRefused = nullptr);

    // A regular file (or a link to one) read as above, through RegularFile: a
    // pipe, device or folder is refused without waiting on it, and a file larger
    // than maxInputBytes without being read further.
    static std::optional<XmlDocument> readFile (const juce::File& file, juce::String* whyRefused = nullptr);

    // JUCE's XML-in-binary layout, as AudioProcessor::copyXmlToBinary writes it:
    // a magic number, the length of the text, the text and a zero byte. A block
    // that holds less text than its header announces was cut short somewhere and
    // is refused, however well what is left would read.
    static std::optional<XmlDocument> readBinary (const void* data, size_t numBytes, juce::String* whyRefused = nullptr);

    // True when read would take these bytes: what the program writes is checked
    // with it before it is written.
    static bool accepts (const void* data, size_t numBytes, juce::String* whyRefused = nullptr);

    // The text with every character that XML cannot carry replaced by U+FFFD:
    // ill-formed UTF-8 and unpaired surrogates (which JUCE's strings can hold,
    // from a path of a file system that allows them), and the control characters
    // and non-characters that XML refuses even as character references. JUCE's
    // writer stores all of them as they are, and the reader would then refuse the
    // whole document; one replaced character loses far less.
    static juce::String replaceUnreadableCharacters (const juce::String& text);

    // The magic number of that layout.
    static constexpr juce::uint32 binaryMagic = 0x21324356;
};
} // namespace vorel
