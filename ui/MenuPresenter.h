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
