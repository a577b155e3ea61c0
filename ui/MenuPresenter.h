#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorel
{
// Opens the widgets' popup menus. A menu needs a window on a display; while
// an Override lives, a menu is recorded there instead of being shown, and its
// holder answers it by calling the recorded callback, as the menu would.
// Message thread only.
class MenuPresenter
{
public:
    using Callback = std::function<void (int result)>;

    // Shows the menu asynchronously; the callback gets the chosen id, or 0
    // when the menu was dismissed.
    static void show (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Callback callback);

    // A widget's right-click menu: opened at the press with 24-pixel rows; a
    // chosen id goes to the widget's handleMenuResult only while it still exists.
    template <typename Widget>
    static void showContextMenu (Widget& widget, juce::PopupMenu& menu, const juce::MouseEvent& press)
    {
        const auto options = juce::PopupMenu::Options()
                                 .withTargetComponent (&widget)
                                 .withTargetScreenArea ({ press.getScreenX(), press.getScreenY(), 1, 1 })
                                 .withStandardItemHeight (24);

        show (menu, options, [safeWidget = juce::Component::SafePointer<Widget> (&widget)] (int result)
        {
            if (safeWidget != nullptr && result != 0)
                safeWidget->handleMenuResult (result);
        });
    }

    class Override
    {
    public:
        Override();
        ~Override();

        struct Shown
        {
            juce::PopupMenu menu;
            juce::Component* target = nullptr;
            int standardItemHeight = 0;
            Callback callback;
        };

        std::vector<Shown> shown;

    private:
        Override* previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Override)
    };
};
} // namespace vorel
