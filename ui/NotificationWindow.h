#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/NotificationList.h"

namespace vorel
{
// The notices panel: a dimmed overlay over the whole main window with a light
// rounded panel hanging from the notifications button, holding the scrollable
// list of notices. A press anywhere outside the rows fades it out.
class NotificationWindow : public juce::Component
{
public:
    NotificationWindow();
    ~NotificationWindow() override;

    void addNotice (const juce::String& title, const juce::String& text,
                    const juce::String& link, const juce::String& type);
    void clearNotices();

    // Sizes the panel for the rows it holds and fades the window in.
    void showWindow();

    // The point the panel hangs from: its right edge sits there, its top 24 px below.
    void setAnchorPosition (int x, int y);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int fadeMs = 35;

    // The panel as laid out, and its drawn outline (narrower without a scrollbar).
    juce::Rectangle<int> getPanelBounds() const noexcept { return { panelX, panelY, panelWidth, panelHeight }; }
    juce::Rectangle<float> getDrawnPanelArea() const noexcept;

    const juce::Viewport& getViewport() const noexcept { return viewport; }
    const NotificationList& getList() const noexcept { return list; }
    NotificationList& getList() noexcept { return list; }

private:
    juce::ComponentAnimator animator;
    juce::Viewport viewport { juce::String() };
    NotificationList list;
    int panelWidth = 300;
    int panelHeight = 72;
    int widthAdjust = 0;
    int panelX = 1, panelY = 1;
    int outsideClicks = 0;
    int outsideClicksToClose = 1;
    int anchorX = 0, anchorY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationWindow)
};
} // namespace vorel
