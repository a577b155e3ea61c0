/*
 * Known names are kept sorted by their raw bytes, so Names::find can binary-search a plain string
 * without creating a juce::Identifier. toElement keeps only attributes whose names are known,
 * reusing the known identifier, then writes them onto a new element in one pass.
 */
#include "core/XmlDocument.h"

#include <algorithm>
#include <cstring>

#include "core/XmlAttributeList.h"

namespace vorel
{
namespace
{
// By their bytes: a lookup compares bytes and never decodes a name.
bool precedes (const char* a, const char* b) noexcept
{
    return std::strcmp (a, b) < 0;
}
} // namespace

XmlDocument::Names::Names (std::vector<juce::Identifier> names)
    : sorted (std::move (names))
{
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b)
    {
        return precedes (a.getCharPointer(), b.getCharPointer());
    });

    // After the sort, equal names sit side by side, so one unique pass leaves each name once.
    sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
}

const juce::Identifier* XmlDocument::Names::find (const juce::String& name) const noexcept
{
    const auto* bytes = name.toRawUTF8();
    const auto found = std::lower_bound (sorted.begin(), sorted.end(), bytes, [] (const auto& known, const char* wanted)
    {
        return precedes (known.getCharPointer(), wanted);
    });

    // lower_bound stops at the first name not before the wanted one; with {"gain", "mix"}, "level"
    // lands on "mix", so the exact compare returns null.
    if (found == sorted.end() || std::strcmp (found->getCharPointer(), bytes) != 0)
        return nullptr;

    return &*found;
}

const juce::String* XmlDocument::find (juce::StringRef name) const noexcept
{
    // A linear scan in document order; the first attribute spelt alike wins.
    for (const auto& attribute : attributes)
        if (attribute.name == name)
            return &attribute.value;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> XmlDocument::toElement (const Names& known) const
{
    std::vector<XmlAttributeList::Attribute> kept;

    for (const auto& attribute : attributes)
        if (const auto* name = known.find (attribute.name))
            kept.push_back ({ *name, attribute.value });

    auto element = std::make_unique<juce::XmlElement> (tag);
    // The element was just made, so it has no attributes yet, as write requires.
    XmlAttributeList::write (*element, kept);
    return element;
}
} // namespace vorel
