#include "core/XmlAttributeList.h"

#include <type_traits>

namespace vorel
{
namespace
{
// The element keeps its list private. An explicit instantiation may name a
// private member (the language exempts it from access checking), so the list's
// member pointer is taken here, once, and nowhere else; everything done with
// it goes through the list's own public calls.
struct AttributeListMember
{
    friend auto attributeListMember (AttributeListMember);
};

template <auto member>
struct ExposeAttributeList
{
    friend auto attributeListMember (AttributeListMember) { return member; }
};

template struct ExposeAttributeList<&juce::XmlElement::attributes>;

auto& listOf (juce::XmlElement& element)
{
    return element.*attributeListMember (AttributeListMember {});
}

const auto& listOf (const juce::XmlElement& element)
{
    return element.*attributeListMember (AttributeListMember {});
}
} // namespace

std::vector<XmlAttributeList::Attribute> XmlAttributeList::read (const juce::XmlElement& element)
{
    std::vector<Attribute> attributes;

    for (auto* node = listOf (element).get(); node != nullptr; node = node->nextListItem.get())
        attributes.push_back ({ node->name, node->value });

    return attributes;
}

void XmlAttributeList::write (juce::XmlElement& element, const std::vector<Attribute>& attributes)
{
    auto& list = listOf (element);
    jassert (list.get() == nullptr);

    using List = std::remove_reference_t<decltype (list)>;
    using Node = std::remove_pointer_t<decltype (list.get())>;

    typename List::Appender appender (list);

    for (const auto& attribute : attributes)
    {
        jassert (juce::XmlElement::isValidXmlName (attribute.name.toString()));
        appender.append (new Node (attribute.name, attribute.value));
    }
}
} // namespace vorel
