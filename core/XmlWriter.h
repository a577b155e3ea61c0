#pragma once

#include <juce_core/juce_core.h>

#include "core/XmlDocument.h"

namespace vorel
{
// Writes one element and its attributes as a whole XML text: the declaration,
// then the element on a single line, ended by "\r\n".
//
// JUCE's writer starts a new line, indented by the tag's length, before an
// attribute that passes its line width, and writes every character that is not
// plain ASCII as a numeric reference: a text the reader took can come out several
// times larger than it went in, and past the reader's size limit. Here a value is
// never written longer than the shortest text it could have been read from:
// only '&', '<', the quote that delimits it and the three blanks that the
// reader would turn into spaces (tab, line feed, carriage return) are written as
// references, each as short as XML allows; the delimiter is whichever quote the
// value holds less often; everything else is its UTF-8 bytes. So a document the
// reader returned is written back no larger than the text it came from, plus at
// most the declaration and the line ends.
class XmlWriter
{
public:
    // Names and the tag must be valid XML names. A character of a value that XML
    // cannot carry is written as U+FFFD (see XmlReader::replaceUnreadableCharacters):
    // one lost character costs less than a text that the reader refuses whole.
    static juce::MemoryBlock write (const XmlDocument& document);
};
} // namespace vorel
