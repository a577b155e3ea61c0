/*
 * Reads the version and type attributes of a parsed news document, checks and compares dotted
 * version strings, and rewrites line ends. VersionNumber turns each dotted part into a sign and a
 * digit string, so that isNewerVersion can compare parts of any length.
 */
#include "ui/NewsDocument.h"

#include "core/XmlReader.h"
#include "ui/NewsTexts.h"

namespace vorel
{
namespace
{
// One version part as the C library's atol would see it, kept as a sign and the
// digits without leading zeros so that no length overflows.
struct VersionNumber
{
    bool negative = false;
    juce::String digits;

    explicit VersionNumber (const juce::String& part)
    {
        auto p = part.getCharPointer();

        // Skips the same blanks that isspace accepts in the C locale, as atol does.
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
            ++p;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        // Dropping leading zeros makes "007" and "7" equal in both length and text.
        while (*p == '0')
            ++p;

        auto start = p;

        while (*p >= '0' && *p <= '9')
            ++p;

        digits = juce::String (start, p);

        // A part with no digits reads as zero, so a lone sign must not count: "-x" then compares
        // equal to "0".
        if (digits.isEmpty())
            negative = false;
    }

    // -1, 0 or 1 as this number is smaller than, equal to or greater than the other.
    int compare (const VersionNumber& other) const
    {
        if (negative != other.negative)
            return negative ? -1 : 1;

        int magnitude = 0;

        // Without leading zeros, the longer digit string is the larger magnitude. Equal lengths
        // compare as text, which for digits is numeric order; for example, "12" against "9" gives
        // 1 by length alone.
        if (digits.length() != other.digits.length())
            magnitude = digits.length() < other.digits.length() ? -1 : 1;
        else
            magnitude = juce::jlimit (-1, 1, digits.compare (other.digits));

        // Among negatives, the larger magnitude is the smaller number: -12 is less than -9.
        return negative ? -magnitude : magnitude;
    }
};
} // namespace

std::optional<NewsDocument::Contents> NewsDocument::read (const void* data, size_t numBytes)
{
    return contentsOf (XmlReader::read (data, numBytes));
}

std::optional<NewsDocument::Contents> NewsDocument::read (const juce::String& text)
{
    return contentsOf (XmlReader::read (text));
}

std::optional<NewsDocument::Contents> NewsDocument::contentsOf (const std::optional<XmlDocument>& document)
{
    if (! document.has_value() || document->tag != NewsTexts::documentTag.toString())
        return std::nullopt;

    const auto valueOf = [&document] (const juce::String& name)
    {
        const auto* value = document->find (name);
        // A missing attribute becomes an empty string, so any document with the right tag yields
        // contents.
        return value != nullptr ? *value : juce::String();
    };

    return Contents { valueOf (NewsTexts::versionAttribute.toString()), valueOf (NewsTexts::typeAttribute.toString()) };
}

bool NewsDocument::isValidVersion (const juce::String& version)
{
    if (version.isEmpty() || version.length() > maxVersionLength)
        return false;

    bool lastWasDigit = false;

    for (auto p = version.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c >= '0' && c <= '9')
            lastWasDigit = true;
        else if (c == '.' && lastWasDigit)
            lastWasDigit = false;
        else
            return false;
    }

    // A digit must come before every dot and at the end: "1.2" passes, while "1..2", ".1" and "1."
    // fail.
    return lastWasDigit;
}

bool NewsDocument::isNewerVersion (const juce::String& published, const juce::String& current)
{
    juce::StringArray publishedParts, currentParts;
    publishedParts.addTokens (published, ".", "");
    currentParts.addTokens (current, ".", "");

    // Pads the shorter list with "0" parts, so "1.2" against "1.2.0" compares equal and is not
    // newer.
    while (publishedParts.size() < currentParts.size())
        publishedParts.add ("0");

    while (currentParts.size() < publishedParts.size())
        currentParts.add ("0");

    for (int i = 0; i < publishedParts.size(); ++i)
    {
        const auto order = VersionNumber (publishedParts[i]).compare (VersionNumber (currentParts[i]));

        if (order != 0)
            return order > 0;
    }

    return false;
}

juce::MemoryBlock NewsDocument::withCrLfLineEnds (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const char*> (data);
    juce::MemoryOutputStream out (numBytes + numBytes / 8 + 16);

    for (size_t i = 0; i < numBytes; ++i)
    {
        // Looks at the previous byte so that an existing CR LF gets no second carriage return; the
        // i == 0 test keeps the read inside the buffer.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            out.writeByte ('\r');

        out.writeByte (bytes[i]);
    }

    return out.getMemoryBlock();
}
} // namespace vorel
