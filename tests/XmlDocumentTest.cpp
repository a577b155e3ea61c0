#include <gtest/gtest.h>

#include "core/XmlDocument.h"

using vorel::XmlDocument;

// A known name is found only when spelt exactly as known, by its bytes; the
// identifier found is the known one itself.
TEST (XmlDocument, NamesFindOnlyTheirOwnSpelling)
{
    const juce::Identifier mix ("Mix"), output ("Output"), accented (juce::String (juce::CharPointer_UTF8 ("D\xc3\xa9t")));
    const XmlDocument::Names known ({ output, mix, accented, mix });

    EXPECT_EQ (known.find ("Mix"), known.find (juce::String ("Mix")));
    ASSERT_NE (known.find ("Mix"), nullptr);
    EXPECT_EQ (*known.find ("Mix"), mix);
    ASSERT_NE (known.find (juce::String (juce::CharPointer_UTF8 ("D\xc3\xa9t"))), nullptr);

    for (const auto* other : { "mix", "Mi", "Mixx", "MIX", "", "Output ", "A", "Z" })
        EXPECT_EQ (known.find (other), nullptr) << other;
}

// An element holds the known attributes in the text's order, and no other;
// the values are kept as they are.
TEST (XmlDocument, AnElementKeepsOnlyTheKnownNamesInTheirOrder)
{
    const XmlDocument document { "Doc", { { "b", "2" }, { "unknown", "x" }, { "a", "1 & <" }, { "A", "3" }, { "c", "" } } };
    const auto element = document.toElement (XmlDocument::Names ({ "a", "b", "c", "z" }));

    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "Doc");
    ASSERT_EQ (element->getNumAttributes(), 3);
    EXPECT_EQ (element->getAttributeName (0), "b");
    EXPECT_EQ (element->getAttributeName (1), "a");
    EXPECT_EQ (element->getAttributeName (2), "c");
    EXPECT_EQ (element->getStringAttribute ("a"), "1 & <");
    EXPECT_FALSE (element->hasAttribute ("unknown"));
    EXPECT_FALSE (element->hasAttribute ("A"));

    ASSERT_NE (document.find ("unknown"), nullptr);
    EXPECT_EQ (*document.find ("unknown"), "x");
    EXPECT_EQ (document.find ("B"), nullptr);
}
