/*
 * Checks the HeaderLinks menu and that each of its items opens its page. A ScopedLauncher records
 * every address handed to the opener instead of opening it. The menu is filled twice on top of a
 * stale item, then walking the items both records the menu's shape and fires each action.
 */
#include <gtest/gtest.h>

#include "editor/HeaderLinks.h"
#include "ui/LinkOpener.h"

TEST (HeaderLinks, SixItemsAfterTheSiteASeparatorAndEachOpensItsPageThroughTheOpener)
{
    juce::StringArray opened;
    vorel::LinkOpener::ScopedLauncher launcher ([&opened] (const juce::String& address)
    {
        opened.add (address);
        return true;
    });

    juce::PopupMenu menu;
    menu.addItem (1, "left over from before");
    HeaderLinks::fillMenu (menu);
    // The shape below holds neither the stale item nor a second set of links, so fillMenu must
    // replace the menu's contents rather than add to them.
    HeaderLinks::fillMenu (menu);

    const auto links = HeaderLinks::getLinks();
    ASSERT_EQ (links.size(), 6u);
    EXPECT_EQ (links[0].text, "www.quillmoor-audio.com");
    EXPECT_EQ (links[1].text, "Join our Discord server");
    EXPECT_EQ (links[5].text, "Watch us on Youtube");

    juce::StringArray shape;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
        {
            shape.add ("|");
            continue;
        }

        shape.add (item.text);
        EXPECT_NE (item.image, nullptr) << item.text;
        ASSERT_TRUE (item.action != nullptr) << item.text;
        // Runs the item's action, which reaches the launcher above through the opener and adds the
        // address to opened.
        item.action();
    }

    EXPECT_EQ (shape.joinIntoString (";"), "www.quillmoor-audio.com;|;Join our Discord server;Follow us on Instagram;"
                                           "Follow us on Twitter;Follow us on Facebook;Watch us on Youtube");

    // Every address is one the opener accepts, so every item opens its page.
    ASSERT_EQ (opened.size(), 6);

    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ (opened[static_cast<int> (i)], links[i].address);
        EXPECT_TRUE (vorel::LinkOpener::isMakerPage (links[i].address)) << links[i].address;
    }
}
