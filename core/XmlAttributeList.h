#pragma once

#include <vector>

#include <juce_core/juce_core.h>

namespace vorel
{
// An element's attributes read and written in one pass each.
//
// JUCE's element reaches its attributes only by walking them from the first:
// reading the attribute at an index walks to it, and adding one walks them all
// to make sure the name is new. Reading or building an element of n attributes
// that way costs n * n / 2 steps, which a settings file shared by every product
// of the maker (thousands of keys) or a hostile text turns into most of the
// time a read takes. These two calls walk the list once.
class XmlAttributeList
{
public:
    struct Attribute
    {
        juce::Identifier name;
        juce::String value;
    };

    // The element's attributes in their order.
    static std::vector<Attribute> read (const juce::XmlElement& element);

    // Gives an element that has no attributes yet these, in this order. Each
    // name must be a valid XML name and appear once: nothing is looked up.
    static void write (juce::XmlElement& element, const std::vector<Attribute>& attributes);
};
} // namespace vorel
