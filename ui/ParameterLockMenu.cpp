/*
 * Adds the shared lock items to a popup menu and maps the chosen item id back to the message it
 * sends.
 */
#include "ui/ParameterLockMenu.h"

#include "ui/LockPictures.h"

namespace vorel::ParameterLockMenu
{
void addItems (juce::PopupMenu& menu, const ItemIds& ids, bool locked, Padlock padlock, juce::Colour iconColour)
{
    // Unlocking leads to the open padlock; the control as it is shows the closed one.
    const auto closed = (padlock == Padlock::asItIs) == locked;

    // With afterTheChoice a locked control shows the open padlock and an unlocked one the closed;
    // asItIs reverses both.
    if (locked)
        menu.addItem (ids.unlock, TRANS ("Unlock"), true, false, LockPictures::menuIcon (closed, iconColour));
    else
        menu.addItem (ids.lock, TRANS ("Lock"), true, false, LockPictures::menuIcon (closed, iconColour));

    menu.addSeparator();
    menu.addItem (ids.lockAll, TRANS ("Lock All"));
    menu.addItem (ids.unlockAll, TRANS ("Unlock All"));
}

juce::String messageFor (int result, const ItemIds& ids)
{
    if (result == ids.lock || result == ids.unlock)
        return "LockParameterUpdate";

    if (result == ids.lockAll)
        return "LockParameterAll";

    if (result == ids.unlockAll)
        return "unLockParameterAll";

    // Also empty when the menu was dismissed with 0.
    return {};
}
} // namespace vorel::ParameterLockMenu
