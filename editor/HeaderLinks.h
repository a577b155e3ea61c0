#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// The links menu behind the logo: the maker's site, then (after a separator) the
// maker's social pages. Every address is a page of the maker's site that leads
// on to its destination, so all of them open through the link opener, which
// opens nothing else and never through a shell.
class HeaderLinks
{
public:
    struct Link
    {
        juce::String text;
        juce::String address;
        const char* iconResource;
    };

    // In menu order; the separator follows the first.
    static std::vector<Link> getLinks();

    // Clears the menu and fills it with the links, each with its icon drawn in
    // the menu's dark grey and an action that opens its page.
    static void fillMenu (juce::PopupMenu& menu);

    static constexpr juce::uint32 iconColour = 0xff202020;
};
