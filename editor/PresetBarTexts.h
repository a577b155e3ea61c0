#pragma once

#include "core/ScrambledText.h"

// The preset bar's and the notices panel's own texts, kept scrambled in the binary.
namespace PresetBarTexts
{
    inline constexpr vorel::ScrambledText saveDialogTitle { "Save preset" };
    inline constexpr vorel::ScrambledText saveDialogPattern { "*.qmp" };

    // Where the save dialog starts when it does not start on the current preset:
    // this sub-folder of the presets folder.
    inline constexpr vorel::ScrambledText userSubFolder { "/User/" };
    // Presets whose lower-case path holds this are never offered as the file to save over.
    inline constexpr vorel::ScrambledText factoryMarker { "factory" };

    inline constexpr vorel::ScrambledText saveFailedTitle { "Could not save preset" };
    inline constexpr vorel::ScrambledText deleteTitle { "Delete preset" };
    inline constexpr vorel::ScrambledText deleteQuestion { "Really delete the preset called " };

    inline constexpr vorel::ScrambledText notificationsOffTitle { "Notifications disabled" };
    inline constexpr vorel::ScrambledText notificationsOffText { "Switch notifications on in the Options menu to read news." };
    inline constexpr vorel::ScrambledText noNewsTitle { "No news today" };
    inline constexpr vorel::ScrambledText noNewsText { "No news for now. Your copy of Vexa is up to date." };
    // The placeholders' type: the news feed's keyword for "nothing to tell".
    inline constexpr vorel::ScrambledText placeholderType { "nonews" };

    // Beyond the texts above: a preset that does not load, a delete that fails, and
    // a save whose name only became an existing preset's once the extension was added.
    inline constexpr vorel::ScrambledText loadFailedTitle { "Could not load preset" };
    inline constexpr vorel::ScrambledText loadFailedText { "This file is not a preset of this plug-in, or it cannot be read: " };
    inline constexpr vorel::ScrambledText deleteFailedTitle { "Could not delete preset" };
    inline constexpr vorel::ScrambledText replaceTitle { "Replace preset" };
    inline constexpr vorel::ScrambledText replaceQuestion { "A preset of this name exists already. Replace it? " };
    inline constexpr vorel::ScrambledText notAFileText { "There is a folder or other non-file of this name: " };

    static_assert (saveDialogTitle.length() == 11);
    static_assert (saveDialogPattern.length() == 5);
    static_assert (userSubFolder.length() == 6);
    static_assert (factoryMarker.length() == 7);
    static_assert (saveFailedTitle.length() == 21);
    static_assert (deleteTitle.length() == 13);
    static_assert (deleteQuestion.length() == 32);
    static_assert (notificationsOffTitle.length() == 22);
    static_assert (notificationsOffText.length() == 57);
    static_assert (noNewsTitle.length() == 13);
    static_assert (noNewsText.length() == 49);
    static_assert (placeholderType.length() == 6);
}
