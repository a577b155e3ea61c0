/*
 * Builds the logo's links menu from a fixed table. Every address is the maker's site address, or
 * that address with a page path appended. Each item gets its icon, recoloured where the icon can
 * be loaded, and an action that opens its address.
 */
#include "editor/HeaderLinks.h"

#include <VexaBinaryData.h>

#include "formats/PluginIdentity.h"
#include "ui/LinkOpener.h"
#include "ui/NewsTexts.h"

std::vector<HeaderLinks::Link> HeaderLinks::getLinks()
{
    const auto site = NewsTexts::makerSiteAddress.toString();

    return {
        { PluginIdentity::makerWebAddress, site, "quillmoorlogo_svg" },
        { "Join our Discord server", site + "discord/", "discord_svg" },
        { "Follow us on Instagram", site + "instagram/", "instagram_svg" },
        { "Follow us on Twitter", site + "twitter/", "twitter_svg" },
        { "Follow us on Facebook", site + "facebook/", "facebook_svg" },
        { "Watch us on Youtube", site + "youtube/", "youtube_svg" },
    };
}

void HeaderLinks::fillMenu (juce::PopupMenu& menu)
{
    menu.clear();
    bool first = true;

    for (const auto& link : getLinks())
    {
        juce::PopupMenu::Item item (link.text);
        int size = 0;

        // If the resource is missing or cannot be decoded, the item is still added, just without
        // an image.
        if (const auto* data = VexaBinary::getNamedResource (link.iconResource, size))
        {
            if (auto icon = juce::Drawable::createFromImageData (data, static_cast<size_t> (size)))
            {
                // The icons are drawn in black, which is swapped for the menu's dark grey.
                icon->replaceColour (juce::Colours::black, juce::Colour (iconColour));
                item.setImage (std::move (icon));
            }
        }

        // The address is captured by value because the vector from getLinks is a temporary that is
        // gone by the time the menu runs.
        item.setAction ([address = link.address] { vorel::LinkOpener::open (address); });
        menu.addItem (std::move (item));

        // std::exchange returns true only on the first pass, so the single separator falls between
        // the site and the social pages.
        if (std::exchange (first, false))
            menu.addSeparator();
    }
}
