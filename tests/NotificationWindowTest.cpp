/*
 * Tests the notification panel: how it sizes itself and its scrolling list for a given number of
 * rows, and how each row is laid out, painted, hovered and pressed. It also covers which icon a
 * row's type picks and when the panel closes. The NoticesPanel fixture gives the window a 1171 by
 * 487 size and an anchor point; each test adds rows through addNotice, then reads back bounds,
 * painted pixels or recorded launches. Rows are painted into off-screen images so colours can be
 * checked pixel by pixel, and mouse handlers are called directly with a synthetic left-button
 * press. LinkOpener's address filter is also tested on its own.
 */
#include <gtest/gtest.h>

#include <VexaBinaryData.h>

#include "ui/LinkOpener.h"
#include "ui/NewsTexts.h"
#include "ui/NotificationWindow.h"
#include "ui/VorelLookAndFeel.h"

using vorel::LinkOpener;
using vorel::NotificationList;
using vorel::NotificationWindow;

namespace
{
// Taken from the texts shared with the product so the tests follow whatever address it holds; it
// is the one address every test expects to pass the filter.
const juce::String makerPage = NewsTexts::accountPageAddress.toString();

// Builds a single left-button event at (10, 10) in the component's own coordinates, with the
// component as both event and originator, so handlers can be driven without a real pointer.
juce::MouseEvent pressOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    // Press and event time are the same moment and the click count is 1, so the event reads as a
    // fresh single press.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, { 10.0f, 10.0f }, now, 1, false);
}

// Calls paint alone, so child components such as the icon are left out and only the row's own fill
// and separator reach the image, which starts fully transparent.
juce::Image paintRow (NotificationList::NotificationEntry& row)
{
    juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
    juce::Graphics g (image);
    row.paint (g);
    return image;
}

// Records the addresses the rows ask to open instead of starting a browser.
struct RecordedLaunches
{
    juce::StringArray addresses;
    // Declared after addresses so the list is built before the launcher that writes into it and
    // outlives it on destruction; returning true reports each launch as done.
    LinkOpener::ScopedLauncher launcher { [this] (const juce::String& address)
                                          {
                                              addresses.add (address);
                                              return true;
                                          } };
};

class NoticesPanel : public testing::Test
{
protected:
    // The window is given the 1171 by 487 size and the anchor that the expected bounds below are
    // worked out from.
    void SetUp() override
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (0, 0, 1171, 487);
        window.setAnchorPosition (1046, 46);
    }

    // Detaches the look-and-feel before the fixture's members are destroyed.
    void TearDown() override { window.setLookAndFeel (nullptr); }

    // Rows use "#" as their link and "news" as their type, so they are neither clickable nor given
    // the update icon.
    void addRows (int n)
    {
        for (int i = 0; i < n; ++i)
            window.addNotice ("Title " + juce::String (i), "Text " + juce::String (i), "#", "news");
    }

    // The product's look-and-feel, whose menu highlight colour the rows take up.
    vorel::VorelLookAndFeel lookAndFeel;
    // Declared after lookAndFeel so it is destroyed before it.
    NotificationWindow window;
};
} // namespace

// The panel's x of 746 is the anchor's 1046 minus its 300 px width, so its right edge sits on the
// anchor. The viewport is inset 4 px on the left and top and is 294 wide, and the list fills it
// less the 12 px scrollbar: 294 - 12 = 282.
TEST_F (NoticesPanel, SizesThePanelForItsRows)
{
    struct Case
    {
        int rows;
        int panelHeight;
        float drawnWidth;
        bool scrollbar;
    };

    // Zero and one row give the same 66 px panel. The height stops growing at 130 from two rows
    // on: three rows need 192 px of list but the viewport has 130 - 8 = 122, so a scrollbar
    // appears and the drawn panel widens from 289 to 299.
    for (const auto& c : { Case { 0, 66, 289.0f, false }, Case { 1, 66, 289.0f, false },
                           Case { 2, 130, 289.0f, false }, Case { 3, 130, 299.0f, true },
                           Case { 7, 130, 299.0f, true } })
    {
        SCOPED_TRACE (c.rows);
        // Clearing first keeps each case from seeing the previous case's rows.
        window.clearNotices();
        addRows (c.rows);
        window.showWindow();

        EXPECT_EQ (window.getPanelBounds(), juce::Rectangle<int> (746, 70, 300, c.panelHeight));
        // The drawn outline sits half a pixel inside the panel bounds and is one pixel shorter
        // than them.
        EXPECT_EQ (window.getDrawnPanelArea(), juce::Rectangle<float> (746.5f, 70.5f, c.drawnWidth, static_cast<float> (c.panelHeight - 1)));
        EXPECT_EQ (window.getViewport().getBounds(), juce::Rectangle<int> (750, 74, 294, c.panelHeight - 8));
        EXPECT_EQ (window.getViewport().isVerticalScrollBarShown(), c.scrollbar);
        EXPECT_FALSE (window.getViewport().isHorizontalScrollBarShown());
        EXPECT_EQ (window.getViewport().getScrollBarThickness(), 12);
        EXPECT_EQ (window.getList().getWidth(), 282);
        EXPECT_EQ (window.getList().getHeight(), c.rows * 64);
        EXPECT_TRUE (window.isVisible());
        EXPECT_TRUE (window.isAlwaysOnTop());
    }
}

// Rows are 64 px tall and stacked at y = i * 64 across the full 282 px list width; only the last
// one has isLast set.
TEST_F (NoticesPanel, RowsStackWithSeparatorsUnderAllButTheLast)
{
    addRows (3);
    const auto& list = window.getList();
    ASSERT_EQ (list.getNumEntries(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (list.getEntry (i)->getBounds(), juce::Rectangle<int> (0, i * 64, 282, 64));
        EXPECT_EQ (list.getEntry (i)->isLast, i == 2);
    }

    // The separator lies in the strip at the bottom of a row; the last row has none.
    const auto first = paintRow (*list.getEntry (0));
    const auto last = paintRow (*list.getEntry (2));
    // Row 61 lies in the bottom strip, where the first row draws its separator in the 0x20 ink and
    // the last row draws nothing.
    EXPECT_GT (first.getPixelAt (100, 61).getAlpha(), 100);
    EXPECT_NEAR (first.getPixelAt (100, 61).getRed(), 0x20, 2);
    EXPECT_EQ (last.getPixelAt (100, 61).getAlpha(), 0);

    // Clearing removes the rows; the list keeps its size until a row is added.
    window.clearNotices();
    EXPECT_EQ (list.getNumEntries(), 0);
    // Three rows of 64 left the list at 192 px; clearing alone does not shrink it, and the next
    // add sizes it to 64.
    EXPECT_EQ (list.getHeight(), 192);
    addRows (1);
    EXPECT_EQ (list.getHeight(), 64);
    EXPECT_TRUE (list.getEntry (0)->isLast);
}

// The row's text is one attributed string: the title in bold and the body plain, both 14 px in the
// 0xff202020 ink, each followed by a line break and wrapped by word.
TEST_F (NoticesPanel, RowHoldsBoldTitleAndPlainTextInInk)
{
    window.addNotice ("New Version Available: v.1.2.0", "Log in.", makerPage, "update");
    const auto& content = window.getList().getEntry (0)->getContent();

    EXPECT_EQ (content.getText(), "New Version Available: v.1.2.0\nLog in.\n");
    ASSERT_EQ (content.getNumAttributes(), 2);
    EXPECT_TRUE (content.getAttribute (0).font.isBold());
    EXPECT_EQ (content.getAttribute (0).font.getHeight(), 14.0f);
    EXPECT_FALSE (content.getAttribute (1).font.isBold());
    EXPECT_EQ (content.getAttribute (1).font.getHeight(), 14.0f);
    EXPECT_EQ (content.getAttribute (0).colour, juce::Colour (0xff202020));
    EXPECT_EQ (content.getAttribute (1).colour, juce::Colour (0xff202020));
    EXPECT_EQ (content.getWordWrap(), juce::AttributedString::byWord);
}

// Hover fills the row but spares its bottom 5 px, rows 59 to 63, where the separator lies.
TEST_F (NoticesPanel, HoverHighlightsTheRowAboveItsSeparatorStrip)
{
    addRows (2);
    auto& row = *window.getList().getEntry (1);
    // Before the mouse enters, the row's body is transparent.
    EXPECT_EQ (paintRow (row).getPixelAt (10, 40).getAlpha(), 0);

    // mouseEnter sets the row's hovered flag, which paint reads to pick the fill.
    row.mouseEnter (pressOn (row));
    ASSERT_TRUE (row.hovered);
    const auto lit = paintRow (row);

    // 0xd2 brightened by 0.08: 255 - 45 / 1.08, truncated, at alpha 0xf2 (the
    // image keeps premultiplied pixels, so the read-back colour is a little off).
    const auto fill = lit.getPixelAt (10, 40);
    EXPECT_NEAR (fill.getRed(), 0xd5, 3);
    EXPECT_NEAR (fill.getGreen(), 0xd5, 3);
    EXPECT_NEAR (fill.getAlpha(), 0xf2, 1);

    for (int y = 59; y < 64; ++y)
        EXPECT_EQ (lit.getPixelAt (10, y).getAlpha(), 0) << "row " << y;

    // Leaving clears the flag and the row paints transparent again.
    row.mouseExit (pressOn (row));
    EXPECT_FALSE (row.hovered);
    EXPECT_EQ (paintRow (row).getPixelAt (10, 40).getAlpha(), 0);
}

// The hand cursor shows for any link that is neither empty nor "#", but a press reaches the
// launcher only when the address passes LinkOpener's filter.
TEST_F (NoticesPanel, OnlyRowsWithAMakerPageOpenItAndShowTheHand)
{
    RecordedLaunches launches;

    struct Case
    {
        juce::String link;
        juce::MouseCursor::StandardCursorType cursor;
        bool opens;
    };

    const Case cases[] = {
        { makerPage, juce::MouseCursor::PointingHandCursor, true },
        { "#", juce::MouseCursor::NormalCursor, false },
        { "", juce::MouseCursor::NormalCursor, false },
        // Addresses that are not the maker's pages are never handed on.
        { "https://elsewhere.example/account/", juce::MouseCursor::PointingHandCursor, false },
        { "http://www.quillmoor-audio.com/account/", juce::MouseCursor::PointingHandCursor, false },
        { "https://www.quillmoor-audio.com/\"; touch /tmp/x; \"", juce::MouseCursor::PointingHandCursor, false },
        { "https://www.quillmoor-audio.com/$(touch /tmp/x)", juce::MouseCursor::PointingHandCursor, false },
        { "https://www.quillmoor-audio.com@elsewhere.example/", juce::MouseCursor::PointingHandCursor, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        // Cleared per case so a launch from an earlier case cannot satisfy a later one.
        launches.addresses.clear();
        window.clearNotices();
        window.addNotice ("t", "x", c.link, "news");
        auto& row = *window.getList().getEntry (0);

        EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (c.cursor));
        row.mouseDown (pressOn (row));
        // For a refused address the recorded list stays empty; for the accepted one it holds
        // exactly that address.
        EXPECT_EQ (launches.addresses, c.opens ? juce::StringArray (c.link) : juce::StringArray());
    }

    // The panel stays open after a row was pressed.
    window.showWindow();
    // Pressing a row with a link does not hide the panel.
    window.getList().getEntry (0)->mouseDown (pressOn (*window.getList().getEntry (0)));
    EXPECT_TRUE (window.isVisible());
}

// The filter wants lowercase https and the exact host followed by a slash. After that, path, query
// and fragment are allowed, but any space, quote, backtick, backslash, line break or leading blank
// makes the address fail.
TEST (LinkOpenerAddresses, AcceptsOnlyPlainHttpsPagesOfTheMakerSite)
{
    EXPECT_TRUE (LinkOpener::isMakerPage (makerPage));
    EXPECT_TRUE (LinkOpener::isMakerPage ("https://www.quillmoor-audio.com/"));
    EXPECT_TRUE (LinkOpener::isMakerPage ("https://www.quillmoor-audio.com/a/b?c=d&e=%20f#g"));

    for (const char* address : { "", "#", "https://www.quillmoor-audio.com", "https://www.quillmoor-audio.com.evil/",
                                 "HTTPS://www.quillmoor-audio.com/", "file:///etc/passwd", "javascript:alert(1)",
                                 "https://www.quillmoor-audio.com/ a", "https://www.quillmoor-audio.com/'a'",
                                 "https://www.quillmoor-audio.com/`id`", "https://www.quillmoor-audio.com/\\a",
                                 "https://www.quillmoor-audio.com/\na", " https://www.quillmoor-audio.com/" })
        EXPECT_FALSE (LinkOpener::isMakerPage (address)) << address;

    // A refused address never reaches the launcher.
    RecordedLaunches launches;
    // open returns false for a refused address without calling the launcher, so only the maker
    // page is recorded.
    EXPECT_FALSE (LinkOpener::open ("https://elsewhere.example/"));
    EXPECT_TRUE (LinkOpener::open (makerPage));
    EXPECT_EQ (launches.addresses, juce::StringArray (makerPage));
}

// Type matching is case-sensitive and looks for "update" anywhere in the type, ahead of "nonews";
// every other type, the empty one included, falls back to the newspaper icon.
TEST_F (NoticesPanel, IconFollowsTheType)
{
    struct Case
    {
        const char* type;
        const char* resource;
    };

    for (const auto& c : { Case { "update", "download_svg" }, Case { "big-update-2", "download_svg" },
                           Case { "nonews", "mehblank_svg" }, Case { "update nonews", "download_svg" },
                           Case { "news", "newspaper_svg" }, Case { "Update", "newspaper_svg" },
                           Case { "", "newspaper_svg" } })
    {
        SCOPED_TRACE (c.type);
        EXPECT_STREQ (NotificationList::NotificationEntry::iconResourceFor (c.type), c.resource);

        window.clearNotices();
        window.addNotice ("t", "x", "#", c.type);
        const auto* icon = window.getList().getEntry (0)->getIcon();
        int size = 0;
        // The resource must exist in the binary data, so a name with no drawing behind it fails
        // here.
        ASSERT_NE (VexaBinary::getNamedResource (c.resource, size), nullptr);
        ASSERT_NE (icon, nullptr);
        EXPECT_TRUE (icon->isVisible());
        bool clicks = true, childClicks = true;
        // The icon does not take clicks itself, so presses on it fall through to the row's
        // mouseDown.
        icon->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks);
        const auto placed = icon->getDrawableBounds().transformedBy (icon->getTransform());
        // The icon's bounds after its transform must lie in the 15 px square from (5, 5) to (20,
        // 20), with a 0.1 px tolerance.
        EXPECT_TRUE (juce::Rectangle<float> (4.9f, 4.9f, 15.2f, 15.2f).contains (placed)) << placed.toString();

        // Fitted and centred: it fills the square along its longer side.
        EXPECT_NEAR (juce::jmax (placed.getWidth(), placed.getHeight()), 15.0f, 0.1f);
        EXPECT_NEAR (placed.getCentreX(), 12.5f, 0.1f);
        EXPECT_NEAR (placed.getCentreY(), 12.5f, 0.1f);
    }

    // The drawing's black is drawn in the rows' ink.
    {
        window.clearNotices();
        window.addNotice ("t", "x", "#", "update");
        auto& row = *window.getList().getEntry (0);
        juce::Image image (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
        juce::Graphics g (image);
        // paintEntireComponent includes children, unlike paintRow, so the icon is drawn here.
        row.paintEntireComponent (g, false);

        int solid = 0;

        // Every fully opaque pixel in the icon's square must be the ink colour, and more than ten
        // of them must exist, so a blank icon cannot pass.
        for (int y = 5; y < 20; ++y)
            for (int x = 5; x < 20; ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() == 255)
                {
                    ++solid;
                    EXPECT_EQ (pixel.getARGB(), 0xff202020u) << x << ", " << y;
                }

        EXPECT_GT (solid, 10);
    }

    // Replacing the content replaces the icon: one drawing per row.
    window.addNotice ("t", "x", "#", "update");
    auto& row = *window.getList().getEntry (1);
    // setContent on a row that already has an icon must leave a single child, not add a second
    // drawing.
    row.setContent ("t", "x", "#", "news");
    EXPECT_EQ (row.getNumChildComponents(), 1);
}

// A press at (10, 10) falls well left of the panel, which starts at x = 746, so it counts as
// outside the rows.
TEST_F (NoticesPanel, APressOutsideTheRowsClosesIt)
{
    addRows (1);
    window.showWindow();
    ASSERT_TRUE (window.isVisible());

    // Let the fade-in run its course.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    // After 300 ms of message dispatch the fade-in has reached full opacity.
    EXPECT_EQ (window.getAlpha(), 1.0f);

    // The press is sent to the window itself, not to a row, and hides it at once.
    window.mouseDown (pressOn (window));
    EXPECT_FALSE (window.isVisible());

    // Showing it again counts presses afresh.
    window.showWindow();
    EXPECT_TRUE (window.isVisible());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    window.mouseDown (pressOn (window));
    EXPECT_FALSE (window.isVisible());
}

// The whole window is dimmed with black at alpha 0x73 and the panel is painted light and nearly
// opaque over it.
TEST_F (NoticesPanel, PaintsTheDimmedOverlayAndTheLightPanel)
{
    addRows (1);
    window.showWindow();

    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    {
        juce::Graphics g (image);
        // Only the window's own paint runs, so rows and viewport are not drawn here.
        window.paint (g);
    }

    // (5, 5) is far from the panel, so it shows the plain dim colour.
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0x73000000u);

    const auto panel = image.getPixelAt (800, 100);
    EXPECT_GT (panel.getRed(), 0xc0);
    EXPECT_GT (panel.getAlpha(), 0xf0);

    // With one row the drawn panel stops 10 px short of its right edge.
    EXPECT_EQ (image.getPixelAt (1040, 100).getARGB(), 0x73000000u);
}
