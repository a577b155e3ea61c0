/*
 * Routes every menu through one static pointer: with no Override alive, menus open for real;
 * otherwise the innermost Override records them.
 */
#include "ui/MenuPresenter.h"

namespace vorel
{
namespace
{
MenuPresenter::Override* current = nullptr;
} // namespace

void MenuPresenter::show (juce::PopupMenu& menu, const juce::PopupMenu::Options& options, Callback callback)
{
    if (current != nullptr)
    {
        current->shown.push_back ({ menu, options.getTargetComponent(), options.getStandardItemHeight(),
                                    std::move (callback) });
        return;
    }

    menu.showMenuAsync (options, std::move (callback));
}

MenuPresenter::Override::Override() : previous (current)
{
    current = this;
}

MenuPresenter::Override::~Override()
{
    jassert (current == this);
    // Overrides must end in the reverse order of their creation. Restoring previous makes the
    // enclosing Override current again.
    current = previous;
}
} // namespace vorel
