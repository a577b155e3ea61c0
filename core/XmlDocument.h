#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

namespace vorel
{
// One document element as the XML reader returns it: its tag and its
// attributes in the order of the text, names and values as plain strings.
//
// A name stays a string until the program asks for it by one of its own
// identifiers. Every juce::Identifier enters JUCE's process-wide pool of names,
// a sorted array that shifts its contents on each new name and is swept of
// unused ones at most every 30 s; a text from outside that became identifiers
// name by name would slow every later read in the process, whoever reads.
class XmlDocument
{
public:
    struct Attribute
    {
        juce::String name;
        juce::String value;
    };

    // The attribute names one reader of the program knows, made from its own
    // identifiers; looking a name up creates nothing.
    class Names
    {
    public:
        explicit Names (std::vector<juce::Identifier> names);

        // The known identifier spelt exactly as name; null for any other name.
        const juce::Identifier* find (const juce::String& name) const noexcept;

    private:
        std::vector<juce::Identifier> sorted;
    };

    juce::String tag;
    std::vector<Attribute> attributes;

    // The value of the attribute spelt exactly as name; null when there is none.
    const juce::String* find (juce::StringRef name) const noexcept;

    // A JUCE element with the tag and, in their order, the attributes whose
    // names are known; the others are dropped before they become identifiers.
    std::unique_ptr<juce::XmlElement> toElement (const Names& known) const;
};
} // namespace vorel
