#pragma once

#include <array>

#include "core/ScrambledText.h"

// What the Options menu offers: the captions it keeps scrambled, the steps of
// its brightness, contrast and zoom sub-menus and the rules for their ticks.
namespace OptionsMenuItems
{
    inline constexpr vorel::ScrambledText diodeDrift { "Diode Temperature Drift" };
    inline constexpr vorel::ScrambledText clipboard { "Clipboard Actions" };
    inline constexpr vorel::ScrambledText copy { "Copy to Clipboard" };
    inline constexpr vorel::ScrambledText paste { "Paste from Clipboard" };
    inline constexpr vorel::ScrambledText notifications { "Notifications" };
    inline constexpr vorel::ScrambledText swapMouseButtons { "Swap Mouse Buttons" };
    inline constexpr vorel::ScrambledText guiAcceleration { "GUI Acceleration" };
    inline constexpr vorel::ScrambledText appearance { "Adjust Appearance" };
    inline constexpr vorel::ScrambledText brightness { "Brightness" };
    inline constexpr vorel::ScrambledText contrast { "Contrast" };
    inline constexpr vorel::ScrambledText zoom { "Window Size" };
    inline constexpr vorel::ScrambledText zoomSmall { "Small" };
    inline constexpr vorel::ScrambledText zoomStandard { "Standard" };
    inline constexpr vorel::ScrambledText zoomLarge { "Big" };
    inline constexpr vorel::ScrambledText webPage { "Visit Website" };
    inline constexpr vorel::ScrambledText about { "About" };

    static_assert (diodeDrift.length() == 23 && clipboard.length() == 17 && copy.length() == 17);
    static_assert (paste.length() == 20 && notifications.length() == 13 && swapMouseButtons.length() == 18);
    static_assert (guiAcceleration.length() == 16 && appearance.length() == 17 && brightness.length() == 10);
    static_assert (contrast.length() == 8 && zoom.length() == 11 && zoomSmall.length() == 5);
    static_assert (zoomStandard.length() == 8 && zoomLarge.length() == 3 && webPage.length() == 13);
    static_assert (about.length() == 5);

    // Told to the user when the clipboard held nothing this product can paste.
    inline constexpr vorel::ScrambledText nothingToPasteTitle { "Nothing to paste" };
    inline constexpr vorel::ScrambledText nothingToPasteText { "The clipboard holds no Vexa settings. Copy them from a Vexa first." };

    // The page the web item opens, on the maker's site.
    inline constexpr vorel::ScrambledText webPagePath { "products/vexa/" };

    // Brightness and contrast share these steps; a value between them ticks none.
    struct ToneStep
    {
        const char* caption;
        float value;
    };

    inline constexpr std::array<ToneStep, 13> toneSteps { {
        { "-30%", -0.3f }, { "-25%", -0.25f }, { "-20%", -0.2f }, { "-15%", -0.15f }, { "-10%", -0.1f },
        { "-5%", -0.05f }, { "0%", 0.0f },     { "+5%", 0.05f },  { "+10%", 0.1f },   { "+15%", 0.15f },
        { "+20%", 0.2f },  { "+25%", 0.25f },  { "+30%", 0.3f },
    } };

    inline constexpr std::array<double, 3> zoomSteps { 0.75, 1.0, 1.25 };

    // Each zoom item stands for a band of zooms, so a zoom dragged with the
    // resize corner still ticks the item nearest to it in kind.
    inline bool isZoomStepTicked (size_t step, double uiScale) noexcept
    {
        switch (step)
        {
            case 0:  return uiScale >= 0.5 && uiScale < 0.99;
            case 1:  return uiScale >= 0.99 && uiScale <= 1.01;
            case 2:  return uiScale > 1.01 && uiScale <= 2.0;
            default: return false;
        }
    }
}
