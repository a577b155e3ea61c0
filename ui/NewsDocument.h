#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "core/XmlDocument.h"

namespace vorel
{
// The news document as the server sends it and the cache keeps it: one element
// whose tag names the format, carrying the published version and a type text.
// Everything here works on text and bytes only; nothing touches a file or the network.
class NewsDocument
{
public:
    struct Contents
    {
        juce::String version;
        juce::String type;
    };

    // The document's version and type, or nothing when the text is not a news
    // document: a foreign tag, or a text the XML reader refuses (not UTF-8, not
    // well-formed, a document type, beyond its limits...). Only the document
    // element's attributes are read; its children, text, comments and CDATA are
    // passed over.
    static std::optional<Contents> read (const void* data, size_t numBytes);
    static std::optional<Contents> read (const juce::String& text);

    // A published version the feed will use: dotted decimal digits, short enough
    // for a title.
    static bool isValidVersion (const juce::String& version);

    // Compares two dotted versions part by part, the way the C library reads each
    // part as a number (leading blanks, a sign, the digits up to anything else),
    // but at any length without overflow; missing parts count as 0.
    static bool isNewerVersion (const juce::String& published, const juce::String& current);

    // The bytes with every line feed that has no carriage return before it turned
    // into CR LF; other bytes, CR LF pairs and lone carriage returns stay as they are.
    static juce::MemoryBlock withCrLfLineEnds (const void* data, size_t numBytes);

    static constexpr int maxVersionLength = 32;

private:
    static std::optional<Contents> contentsOf (const std::optional<XmlDocument>& document);
};
} // namespace vorel
