#include "core/XmlGuard.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vorel
{
namespace
{
using Pointer = juce::String::CharPointerType;

bool isNameStart (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isNameCharacter (juce::juce_wchar c) noexcept
{
    return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool startsWith (Pointer p, const char* prefix) noexcept
{
    return p.compareUpTo (juce::CharPointer_ASCII (prefix), static_cast<int> (std::strlen (prefix))) == 0;
}

// Moves past the next occurrence of the terminator; false when there is none.
bool skipPast (Pointer& p, const char* terminator) noexcept
{
    const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));

    if (at < 0)
        return false;

    p += at + static_cast<int> (std::strlen (terminator));
    return true;
}

// A plain ASCII name. The parser's own names run on through letters and digits
// of any script; a name followed by one of those would be read differently
// (and rejected with an assertion), so it is refused here.
bool skipName (Pointer& p) noexcept
{
    if (! isNameStart (*p))
        return false;

    while (isNameCharacter (*p))
        ++p;

    return *p < 128;
}

// One of the five predefined entities or a character reference to a real
// character; a named entity of any other kind would be looked up in a document
// type and its text parsed as elements.
bool skipReference (Pointer& p) noexcept
{
    ++p; // the ampersand

    for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        if (startsWith (p, name))
        {
            p += static_cast<int> (std::strlen (name));
            return true;
        }
    }

    if (*p != '#')
        return false;

    ++p;
    const bool hex = (*p == 'x');
    const int maxDigits = hex ? 6 : 7;

    if (hex)
        ++p;

    juce::int64 code = 0;
    int numDigits = 0;

    for (; *p != ';'; ++p)
    {
        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                               : (*p >= '0' && *p <= '9' ? static_cast<int> (*p - '0') : -1);

        if (digit < 0 || ++numDigits > maxDigits)
            return false;

        code = code * (hex ? 16 : 10) + digit;
    }

    ++p; // the semicolon

    return numDigits > 0 && code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
}

// The inside of an opening tag after its name, up to and including its end.
bool skipAttributes (Pointer& p) noexcept
{
    for (;;)
    {
        p = p.findEndOfWhitespace();

        if (*p == '>')
        {
            ++p;
            return true;
        }

        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            return true;
        }

        if (! skipName (p))
            return false;

        p = p.findEndOfWhitespace();

        if (*p != '=')
            return false;

        ++p;
        p = p.findEndOfWhitespace();

        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        ++p;

        while (*p != quote)
        {
            if (p.isEmpty())
                return false;

            if (*p == '&')
            {
                if (! skipReference (p))
                    return false;
            }
            else
            {
                ++p;
            }
        }

        ++p;
    }
}
} // namespace

bool XmlGuard::isSafeToParse (const juce::String& text, size_t maxBytes)
{
    if (text.getNumBytesAsUTF8() > maxBytes)
        return false;

    int numTags = 0;
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (*p == '&')
        {
            if (! skipReference (p))
                return false;

            continue;
        }

        if (*p != '<')
        {
            ++p;
            continue;
        }

        ++p;

        if (startsWith (p, "!--"))
        {
            if (! skipPast (p, "-->"))
                return false;

            continue;
        }

        // The declaration, and other instructions before the first tag. Inside an
        // element JUCE's parser goes round for ever on an instruction that text
        // follows, so there none is taken.
        if (*p == '?')
        {
            if (numTags > 0 || ! skipPast (p, "?>"))
                return false;

            continue;
        }

        // Document types, entity declarations, CDATA sections.
        if (*p == '!')
            return false;

        if (++numTags > maxTags)
            return false;

        if (*p == '/')
        {
            ++p;

            if (! skipName (p))
                return false;

            p = p.findEndOfWhitespace();

            if (*p != '>')
                return false;

            ++p;
            continue;
        }

        p = p.findEndOfWhitespace();

        if (! skipName (p) || ! skipAttributes (p))
            return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> XmlGuard::parse (const juce::String& text, size_t maxBytes)
{
    if (text.isEmpty() || ! isSafeToParse (text, maxBytes))
        return nullptr;

    // Parsed from the text alone, so nothing outside it is ever read.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool XmlGuard::textFromBytes (const void* data, size_t numBytes, size_t maxBytes, juce::String& text)
{
    const auto* start = static_cast<const char*> (data);

    if (start == nullptr)
        return false;

    auto size = static_cast<size_t> (std::find (start, start + numBytes, '\0') - start);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (start))
    {
        start += 3;
        size -= 3;
    }

    if (size == 0 || size > maxBytes || size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (start, static_cast<int> (size)))
        return false;

    text = juce::String::fromUTF8 (start, static_cast<int> (size));
    return true;
}

std::unique_ptr<juce::XmlElement> XmlGuard::parseFile (const juce::File& file, size_t maxBytes)
{
    if (! file.existsAsFile())
        return nullptr;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return nullptr;

    // Read one byte beyond the limit, so that a file that grew since anyone
    // looked at its size is still refused whole.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxBytes + 1));

    juce::String text;

    if (bytes.getSize() > maxBytes || ! textFromBytes (bytes.getData(), bytes.getSize(), maxBytes, text))
        return nullptr;

    return parse (text, maxBytes);
}
} // namespace vorel
