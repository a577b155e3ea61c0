#include "core/XmlWriter.h"

#include <algorithm>
#include <cstring>

#include "core/XmlReader.h"

namespace vorel
{
namespace
{
// The bytes of a string as they are, up to its zero byte.
void writeBytes (juce::MemoryOutputStream& out, const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    out.write (bytes, std::strlen (bytes));
}

// Every character that is escaped is ASCII, and no byte of a longer UTF-8
// sequence is, so the value is escaped byte by byte.
void writeValue (juce::MemoryOutputStream& out, const juce::String& value)
{
    const auto* bytes = value.toRawUTF8();
    const auto* end = bytes + std::strlen (bytes);
    const auto delimiter = std::count (bytes, end, '"') > std::count (bytes, end, '\'') ? '\'' : '"';

    out.writeByte (delimiter);

    for (const auto* c = bytes; c != end; ++c)
    {
        switch (*c)
        {
            case '&':   out << "&amp;"; break;
            case '<':   out << "&lt;"; break;
            case '\t':  out << "&#9;"; break;
            case '\n':  out << "&#10;"; break;
            case '\r':  out << "&#13;"; break;
            case '"':   out << (delimiter == '"' ? "&#34;" : "\""); break;
            case '\'':  out << (delimiter == '\'' ? "&#39;" : "'"); break;
            default:    out.writeByte (*c); break;
        }
    }

    out.writeByte (delimiter);
}
} // namespace

juce::MemoryBlock XmlWriter::write (const XmlDocument& document)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<";
    writeBytes (out, document.tag);

    for (const auto& attribute : document.attributes)
    {
        jassert (juce::XmlElement::isValidXmlName (attribute.name));

        out.writeByte (' ');
        writeBytes (out, attribute.name);
        out.writeByte ('=');
        writeValue (out, XmlReader::replaceUnreadableCharacters (attribute.value));
    }

    out << "/>\r\n";
    return out.getMemoryBlock();
}
} // namespace vorel
