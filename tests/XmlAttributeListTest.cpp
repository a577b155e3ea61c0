#include <gtest/gtest.h>

#include "core/XmlAttributeList.h"

using vorel::XmlAttributeList;

// What one pass reads, another writes back: the same names, values and order,
// and an element JUCE then handles like any other.
TEST (XmlAttributeList, ReadsAndWritesEveryAttributeInOrder)
{
    juce::XmlElement source ("T");

    for (int i = 0; i < 3000; ++i)
        source.setAttribute ("k" + juce::String ((i * 7919) % 3000), juce::String (i) + " & <v>");

    const auto attributes = XmlAttributeList::read (source);
    ASSERT_EQ (static_cast<int> (attributes.size()), source.getNumAttributes());

    for (int i : { 0, 1, 1500, 2999 })
    {
        EXPECT_EQ (attributes[static_cast<size_t> (i)].name.toString(), source.getAttributeName (i));
        EXPECT_EQ (attributes[static_cast<size_t> (i)].value, source.getAttributeValue (i));
    }

    juce::XmlElement copy ("T");
    XmlAttributeList::write (copy, attributes);
    EXPECT_TRUE (copy.isEquivalentTo (&source, false));
    EXPECT_EQ (copy.toString(), source.toString());

    // Later changes go through JUCE's own calls as usual.
    copy.setAttribute ("k5", "changed");
    copy.setAttribute ("new", "1");
    EXPECT_EQ (copy.getStringAttribute ("k5"), "changed");
    EXPECT_EQ (copy.getNumAttributes(), 3001);

    juce::XmlElement empty ("E");
    EXPECT_TRUE (XmlAttributeList::read (empty).empty());
    XmlAttributeList::write (empty, {});
    EXPECT_EQ (empty.getNumAttributes(), 0);
}
