#pragma once

#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

namespace vorel
{
// The one gate every XML text from outside the program passes before JUCE's
// parser sees it: host state, preset files, clipboard text, settings files, the
// news reply and its cache.
//
// JUCE's parser takes in far more than the program ever writes: document types,
// whose entities can expand without bound or name other files; names it then
// rejects with an assertion; and unbounded nesting, one stack frame per level
// (a few hundred bytes each, so a small file can exhaust a thread's stack). The
// program's own documents are a handful of elements with attributes in plain
// names, so a text is only parsed when it is exactly that kind of text: every
// tag and attribute name a plain ASCII name, every attribute quoted, no
// declaration but comments, processing instructions only before the first tag
// (the parser loops for ever on some inside an element), no entity but the five
// predefined ones and character references, no tag left open at the end, and
// few enough tags that no nesting can run deep.
class XmlGuard
{
public:
    // At most this many tags (opening and closing counted alike), which bounds
    // the parser's nesting.
    static constexpr int maxTags = 64;

    // True when the text is no larger than maxBytes (as UTF-8) and of the kind above.
    static bool isSafeToParse (const juce::String& text, size_t maxBytes);

    // The document element of a text that passes the check and parses; null otherwise.
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, size_t maxBytes);

    // The text of some bytes up to the first zero byte, when they are valid UTF-8
    // (a byte-order mark allowed) and no more than maxBytes; false otherwise.
    static bool textFromBytes (const void* data, size_t numBytes, size_t maxBytes, juce::String& text);

    // A regular file of at most maxBytes, read and parsed as above; null when it
    // is missing, larger, unreadable, not such a text or does not parse.
    static std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, size_t maxBytes);
};
} // namespace vorel
