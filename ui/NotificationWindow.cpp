/*
 * Paints and lays out the notices overlay: a dimmed fill with a rounded panel hanging from the
 * anchor, holding a viewport that scrolls the list. showWindow sizes the panel for the row count
 * and fades the window in.
 */
#include "ui/NotificationWindow.h"

namespace vorel
{
namespace
{
constexpr int panelDrop = 24;
constexpr int scrollbarThickness = 12;
constexpr float cornerSize = 7.0f;
const juce::Colour dimColour (0x73000000);
const juce::Colour panelColour (0xf2d2d2d2);
const juce::Colour outlineColour (0x73969696);
} // namespace

NotificationWindow::NotificationWindow()
{
    setAlwaysOnTop (true);
}

NotificationWindow::~NotificationWindow()
{
    // The list is a member, not owned by the viewport: detach it before either goes.
    viewport.setViewedComponent (nullptr, false);
}

void NotificationWindow::addNotice (const juce::String& title, const juce::String& text,
                                    const juce::String& link, const juce::String& type)
{
    list.addNotificationEntry (title, text, link, type);
}

void NotificationWindow::clearNotices()
{
    list.clearEntries();
}

void NotificationWindow::showWindow()
{
    const auto n = list.getNumEntries();

    // One row (or none) gets a 66 px panel and two or more 130 px; a scrollbar appears only above
    // two rows, and without it the drawn outline is 10 px narrower. Three rows make a 192 px list
    // in a 122 px viewport, so it scrolls.
    widthAdjust = n <= 2 ? -10 : 0;
    panelHeight = n < 2 ? 66 : 130;
    viewport.setScrollBarsShown (n > 2, false, false, false);

    resized();
    repaint();
    animator.fadeIn (this, fadeMs);

    outsideClicks = 0;
    outsideClicksToClose = 1;
}

void NotificationWindow::setAnchorPosition (int x, int y)
{
    anchorX = x;
    anchorY = y;
    resized();
}

juce::Rectangle<float> NotificationWindow::getDrawnPanelArea() const noexcept
{
    // The half-pixel shift and one-pixel shrink put the 1 px outline on pixel centres inside the
    // laid-out panel.
    return { static_cast<float> (panelX) + 0.5f, static_cast<float> (panelY) + 0.5f,
             static_cast<float> (panelWidth + widthAdjust - 1), static_cast<float> (panelHeight - 1) };
}

void NotificationWindow::resized()
{
    panelX = anchorX - panelWidth;
    panelY = anchorY + panelDrop;

    addAndMakeVisible (viewport);
    viewport.setBounds (panelX + 4, panelY + 4, panelWidth - 6, panelHeight - 8);
    viewport.setScrollBarThickness (scrollbarThickness);

    // The list is 12 px narrower than the viewport, leaving room for the 12 px scrollbar, and
    // exactly as tall as its rows.
    list.setBounds (panelX + 6, panelY + 6, panelWidth - 18, list.getNumEntries() * NotificationList::rowHeight);
    viewport.setViewedComponent (&list, false);
}

void NotificationWindow::paint (juce::Graphics& g)
{
    g.fillAll (dimColour);

    const auto panel = getDrawnPanelArea();
    g.setColour (panelColour);
    g.fillRoundedRectangle (panel, cornerSize);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (panel, cornerSize, 1.0f);
}

void NotificationWindow::mouseDown (const juce::MouseEvent&)
{
    ++outsideClicks;

    // A window already faded out ignores presses; a showing one fades out through a proxy while
    // the window itself is hidden at once.
    if (outsideClicks >= outsideClicksToClose && getAlpha() > 0.0f)
    {
        if (isShowing())
            animator.animateComponent (this, getBounds(), 0.0f, fadeMs, true, 1.0, 1.0);

        setVisible (false);
    }
}
} // namespace vorel
