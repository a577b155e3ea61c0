#pragma once

#include <vector>

#include "core/ScrambledText.h"

// Every key of the two settings files, with the default a reader falls back on
// and, for the product file's doubles, the range its readers and writers clamp to.
// The store itself keeps values as they are.
namespace SettingsKeys
{
    // Global file, shared by every product of the maker.
    inline constexpr const char* accelerateGuiTick = "QM-AccelerateGUI";
    inline constexpr const char* notificationsTick = "QM-pn1";

    // The Options menu shows its ticks from the two keys above and writes the new
    // states under these; the texts are the same, so a choice shows in its tick.
    inline constexpr vorel::ScrambledText swapMouseButtons { "QM-SwapBtn" };
    inline constexpr vorel::ScrambledText guiAcceleration { "QM-AccelerateGUI" };
    inline constexpr vorel::ScrambledText notifications { "QM-pn1" };

    static_assert (swapMouseButtons.length() == 10);
    static_assert (guiAcceleration.length() == 16);
    static_assert (notifications.length() == 6);

    inline constexpr bool accelerateGuiDefault = false;
    inline constexpr bool notificationsDefault = true;
    inline constexpr bool swapMouseButtonsDefault = false;

    // Product file.
    inline constexpr vorel::ScrambledText uiScale { "GuiScaling" };
    inline constexpr const char* brightness = "Brightness";
    inline constexpr const char* contrast = "Contrast";

    static_assert (uiScale.length() == 10);

    inline constexpr double uiScaleDefault = 1.0;
    inline constexpr double uiScaleMin = 0.5;
    inline constexpr double uiScaleMax = 2.0;

    inline constexpr double toneDefault = 0.0;   // brightness and contrast
    inline constexpr double toneMin = -0.5;
    inline constexpr double toneMax = 0.5;

    // Every key above: the names a settings file is read by. The file's
    // other keys (other products' settings) are kept aside as the file held them.
    inline std::vector<juce::Identifier> all()
    {
        return { accelerateGuiTick, notificationsTick, swapMouseButtons.toString(), guiAcceleration.toString(),
                 notifications.toString(), uiScale.toString(), brightness, contrast };
    }
}
