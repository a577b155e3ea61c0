#include "core/XmlReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <expat.h>

#include "core/RegularFile.h"

namespace vorel
{
namespace
{
// One read: expat's parser and what its callbacks have built so far.
class ExpatRead
{
public:
    ExpatRead()
        // The encoding is fixed: a declaration naming another one is not
        // followed, so bytes that are not UTF-8 are refused as such.
        : parser (XML_ParserCreate ("UTF-8"))
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser, this);
        XML_SetStartElementHandler (parser, startElement);
        XML_SetEndElementHandler (parser, endElement);
        XML_SetStartDoctypeDeclHandler (parser, startDocumentType);
        XML_SetExternalEntityRefHandler (parser, externalEntity);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    ~ExpatRead()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::optional<XmlDocument> run (const char* text, size_t numBytes, juce::String& whyRefused)
    {
        if (parser == nullptr)
        {
            whyRefused = "no parser";
            return std::nullopt;
        }

        const auto status = XML_Parse (parser, text, static_cast<int> (numBytes), XML_TRUE);

        if (refusal.isNotEmpty())
        {
            whyRefused = refusal;
            return std::nullopt;
        }

        if (status != XML_STATUS_OK || ! root.has_value())
        {
            whyRefused = juce::String (XML_ErrorString (XML_GetErrorCode (parser)))
                         + " at line " + juce::String (static_cast<juce::int64> (XML_GetCurrentLineNumber (parser)));
            return std::nullopt;
        }

        return std::move (root);
    }

private:
    void refuse (const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;

        XML_StopParser (parser, XML_FALSE);
    }

    static ExpatRead& of (void* userData) { return *static_cast<ExpatRead*> (userData); }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& read = of (userData);

        // Expat may still report what it had in hand when it was stopped.
        if (read.refusal.isNotEmpty())
            return;

        if (++read.depth > XmlReader::maxDepth)
            return read.refuse ("elements nested deeper than " + juce::String (XmlReader::maxDepth) + " levels");

        int numAttributes = 0;

        while (attributes[2 * numAttributes] != nullptr)
            if (++numAttributes > XmlReader::maxAttributesPerElement)
                return read.refuse ("more than " + juce::String (XmlReader::maxAttributesPerElement) + " attributes in one element");

        // Only the document element is kept.
        if (read.depth > 1)
            return;

        const auto tag = juce::String::fromUTF8 (name);

        // Expat's names are XML names; JUCE's own test of one is asked too, as
        // its element insists on it.
        if (! juce::XmlElement::isValidXmlName (tag))
            return read.refuse ("an element name JUCE does not take");

        XmlDocument document { tag, {} };
        document.attributes.reserve (static_cast<size_t> (numAttributes));

        for (int i = 0; i < numAttributes; ++i)
        {
            auto attributeName = juce::String::fromUTF8 (attributes[2 * i]);

            if (! juce::XmlElement::isValidXmlName (attributeName))
                return read.refuse ("an attribute name JUCE does not take");

            document.attributes.push_back ({ std::move (attributeName), juce::String::fromUTF8 (attributes[2 * i + 1]) });
        }

        // Expat has already refused a name given twice, so the list is kept as it is.
        read.root = std::move (document);
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        --of (userData).depth;
    }

    // A document type could declare entities that expand without bound or name
    // files to read; none of the program's documents has one.
    static void XMLCALL startDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        of (userData).refuse ("a document type");
    }

    static int XMLCALL externalEntity (XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        return XML_STATUS_ERROR;
    }

    XML_Parser parser;
    std::optional<XmlDocument> root;
    int depth = 0;
    juce::String refusal;

    JUCE_DECLARE_NON_COPYABLE (ExpatRead)
};

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr juce::uint32 replacementCharacter = 0xfffd;

// The characters XML 1.0 allows in a document.
bool isXmlCharacter (juce::uint32 c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0x10ffff);
}

// One character of UTF-8 as the Unicode standard defines well-formed sequences
// (no overlong forms, no surrogates, nothing beyond U+10FFFF). An ill-formed
// sequence gives the replacement character over its longest valid-looking
// start, at least one byte; a surrogate in the three-byte form JUCE writes for
// one counts as one character, so it becomes one replacement character.
juce::uint32 decodeStrictly (const juce::uint8* bytes, size_t available, size_t& length) noexcept
{
    const auto lead = bytes[0];
    length = 1;

    if (lead < 0x80)
        return lead;

    size_t expected = 0;
    juce::uint8 low = 0x80, high = 0xbf;
    juce::uint32 value = 0;

    if (lead >= 0xc2 && lead <= 0xdf)       { expected = 2; value = lead & 0x1fu; }
    else if (lead >= 0xe0 && lead <= 0xef)  { expected = 3; value = lead & 0x0fu; if (lead == 0xe0) low = 0xa0; }
    else if (lead >= 0xf0 && lead <= 0xf4)  { expected = 4; value = lead & 0x07u; if (lead == 0xf0) low = 0x90; if (lead == 0xf4) high = 0x8f; }
    else                                    return replacementCharacter;

    for (size_t i = 1; i < expected; ++i)
    {
        if (i >= available || bytes[i] < low || bytes[i] > high)
            return replacementCharacter;

        value = (value << 6) | (bytes[i] & 0x3fu);
        low = 0x80;
        high = 0xbf;
        length = i + 1;
    }

    // Anything from U+D800 to U+DFFF is a surrogate, never a character.
    return (value >= 0xd800 && value <= 0xdfff) ? replacementCharacter : value;
}

std::optional<XmlDocument> refused (juce::String* whyRefused, const juce::String& why)
{
    if (whyRefused != nullptr)
        *whyRefused = why;

    return std::nullopt;
}

bool startsWithUtf16Mark (const char* text, const char* end) noexcept
{
    return end - text >= 2
           && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (text) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (text));
}

// The bytes of a string as they are, up to its zero byte.
size_t numBytesOf (const juce::String& text) noexcept
{
    return std::strlen (text.toRawUTF8());
}
} // namespace

std::optional<XmlDocument> XmlReader::read (const void* data, size_t numBytes, juce::String* whyRefused)
{
    if (data == nullptr || numBytes == 0)
        return refused (whyRefused, "no text");

    if (numBytes > maxInputBytes)
        return refused (whyRefused, "larger than " + juce::String (static_cast<juce::int64> (maxInputBytes)) + " bytes");

    const auto* text = static_cast<const char*> (data);
    const auto* end = text + numBytes;

    // Expat takes UTF-16 for the text whatever encoding it is told, from a
    // byte-order mark at its start or a zero byte in its first two bytes. No
    // XML text holds a zero byte, and the program only ever writes UTF-8, so
    // only UTF-8 is read; the mark is looked for again where expat will start.
    if (std::find (text, end, '\0') != end)
        return refused (whyRefused, "not UTF-8: a zero byte");

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
        text += 3;

    // Editors and clipboards like to put a blank line before the declaration,
    // which XML would refuse; nothing else is touched before expat reads it.
    text = std::find_if_not (text, end, isBlank);

    if (startsWithUtf16Mark (text, end))
        return refused (whyRefused, "not UTF-8: a UTF-16 byte-order mark");

    ExpatRead expat;
    juce::String why;
    auto document = expat.run (text, static_cast<size_t> (end - text), why);

    if (! document.has_value())
        return refused (whyRefused, why);

    return document;
}

std::optional<XmlDocument> XmlReader::read (const juce::String& text, juce::String* whyRefused)
{
    return read (text.toRawUTF8(), numBytesOf (text), whyRefused);
}

bool XmlReader::accepts (const void* data, size_t numBytes, juce::String* whyRefused)
{
    return read (data, numBytes, whyRefused).has_value();
}

std::optional<XmlDocument> XmlReader::readFile (const juce::File& file, juce::String* whyRefused)
{
    const auto bytes = RegularFile::read (file, maxInputBytes, whyRefused);

    if (! bytes.has_value())
        return std::nullopt;

    return read (bytes->getData(), bytes->getSize(), whyRefused);
}

juce::String XmlReader::replaceUnreadableCharacters (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const auto numBytes = numBytesOf (text);
    juce::MemoryOutputStream out (numBytes + 16);

    for (size_t i = 0; i < numBytes;)
    {
        size_t length = 0;
        const auto c = decodeStrictly (bytes + i, numBytes - i, length);

        if (c != replacementCharacter && isXmlCharacter (c))
            out.write (bytes + i, length);
        else
            out.write ("\xef\xbf\xbd", 3);

        i += length;
    }

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), static_cast<int> (out.getDataSize()));
}

std::optional<XmlDocument> XmlReader::readBinary (const void* data, size_t numBytes, juce::String* whyRefused)
{
    if (data == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryMagic)
        return refused (whyRefused, "not XML in JUCE's binary layout");

    const auto textLength = static_cast<size_t> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));

    if (textLength == 0 || textLength > numBytes - 8)
        return refused (whyRefused, "the block holds less text than it announces");

    // JUCE ends the text with a zero byte outside the announced length; a writer
    // that counted it in is read the same way.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto size = static_cast<size_t> (std::find (text, text + textLength, '\0') - text);

    return read (text, size, whyRefused);
}
} // namespace vorel
