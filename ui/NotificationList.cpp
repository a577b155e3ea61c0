/*
 * Builds a column of clickable news rows. Each entry holds a styled title and text, an icon chosen
 * by the keywords in its type, and an optional link opened on a press. The list stacks entries at
 * fixed rowHeight steps and grows its own height to fit. Each new entry clears the last flag of
 * the row before it, so that row draws a separator line.
 */
#include "ui/NotificationList.h"

#include <VexaBinaryData.h>

#include "ui/LinkOpener.h"
#include "ui/NewsTexts.h"

namespace vorel
{
namespace
{
const juce::Colour inkColour (0xff202020);
constexpr float fontHeight = 14.0f;
constexpr float cornerSize = 7.0f;
constexpr juce::uint8 hoverAlpha = 0xf2;
constexpr float hoverBrightening = 0.08f;
const juce::Rectangle<float> iconArea (5.0f, 5.0f, 15.0f, 15.0f);
} // namespace

//==============================================================================
NotificationList::NotificationEntry::NotificationEntry()
{
    content.setJustification (juce::Justification::left);
    content.setWordWrap (juce::AttributedString::byWord);
    content.setLineSpacing (0.0f);
}

NotificationList::NotificationEntry::~NotificationEntry() = default;

const char* NotificationList::NotificationEntry::iconResourceFor (const juce::String& type)
{
    // The update keyword is checked first, so a type holding both keywords shows the download
    // icon.
    if (type.contains (NewsTexts::updateKeyword.toString()))
        return "download_svg";

    if (type.contains (NewsTexts::quietKeyword.toString()))
        return "mehblank_svg";

    return "newspaper_svg";
}

bool NotificationList::NotificationEntry::hasLink() const
{
    // "#" counts as no link: such a row keeps the normal cursor and ignores presses.
    return link.isNotEmpty() && link != "#";
}

void NotificationList::NotificationEntry::setContent (const juce::String& title, const juce::String& text,
                                                      const juce::String& linkToOpen, const juce::String& type)
{
    content.clear();
    // The newline ends the bold title, so the body starts on its own line within the same
    // attributed string.
    content.append (title + "\n", juce::Font (juce::Font::getDefaultSansSerifFontName(), fontHeight, juce::Font::bold), inkColour);
    content.append (text + "\n", juce::Font (fontHeight), inkColour);
    content.setJustification (juce::Justification::left);
    content.setWordWrap (juce::AttributedString::byWord);
    content.setColour (inkColour);

    link = linkToOpen;
    setMouseCursor (hasLink() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // The old icon is detached before it is reset, so the row never keeps a deleted child.
    if (icon != nullptr)
        removeChildComponent (icon.get());

    icon.reset();

    int dataSize = 0;

    // An unknown resource or a drawing that cannot be read leaves the row without an icon.
    if (const auto* data = VexaBinary::getNamedResource (iconResourceFor (type), dataSize))
        icon = juce::Drawable::createFromImageData (data, static_cast<size_t> (dataSize));

    if (icon != nullptr)
    {
        // The icon is part of the row: hovering or pressing it is hovering or pressing the row.
        icon->setInterceptsMouseClicks (false, false);
        icon->replaceColour (juce::Colours::black, inkColour);
        addAndMakeVisible (*icon);
        // Fitted into a 15 x 15 box at (5, 5), to the left of the text, which starts at x 26.
        icon->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
    }

    repaint();
}

void NotificationList::NotificationEntry::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void NotificationList::NotificationEntry::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void NotificationList::NotificationEntry::mouseDown (const juce::MouseEvent&)
{
    // The links come from the program itself; the opener refuses anything that is
    // not a page of the maker's site all the same.
    if (hasLink())
        LinkOpener::open (link);
}

void NotificationList::NotificationEntry::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (hovered)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId)
                         .brighter (hoverBrightening)
                         .withAlpha (hoverAlpha));
        // The highlight stops 6 pixels short of the bottom, leaving room for the separator drawn
        // at h - 3.
        g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (w), static_cast<float> (h - 6), cornerSize);
    }

    // The text fills x 26 to w - 4 and y 4 to h - 2.
    content.draw (g, juce::Rectangle<int> (26, 4, w - 30, h - 6).toFloat());

    if (! isLast)
    {
        g.setColour (inkColour);
        g.drawLine (0.0f, static_cast<float> (h - 3), static_cast<float> (w), static_cast<float> (h - 3));
    }
}

//==============================================================================
NotificationList::NotificationList() = default;

NotificationList::~NotificationList() = default;

void NotificationList::addNotificationEntry (const juce::String& title, const juce::String& text,
                                             const juce::String& link, const juce::String& type)
{
    auto* entry = entries.add (new NotificationEntry());
    addAndMakeVisible (entry);

    const auto n = entries.size();
    // Row n sits at y = (n - 1) * rowHeight; the third entry, for example, starts at 2 *
    // rowHeight.
    entry->setBounds (0, (n - 1) * rowHeight, getWidth(), rowHeight);
    entry->setContent (title, text, link, type);

    // Grows to n * rowHeight and is pinned at (0, 0) within its parent.
    setBounds (0, 0, getWidth(), n * rowHeight);

    if (n > 1)
    {
        entries[n - 2]->isLast = false;
        entries[n - 2]->repaint();
    }
}

void NotificationList::clearEntries()
{
    // Clearing does not shrink the list's bounds; the next add sets them again from the new count.
    entries.clear();
}

void NotificationList::resized()
{
    // Only the widths follow the list; each row keeps the position that addNotificationEntry gave
    // it.
    for (auto* entry : entries)
        entry->setSize (getWidth(), rowHeight);
}
} // namespace vorel
