#pragma once

#include "core/FadeRamp.h"

// The four ramps of the bypass crossfade: "wet" ramps act on the processed
// signal, "dry" ramps on the dry copy. Entering bypass runs wetFadeOut with
// dryFadeIn; leaving it runs wetFadeIn with dryFadeOut.
struct BypassCrossfade
{
    FadeRamp wetFadeIn;
    FadeRamp dryFadeIn;
    FadeRamp wetFadeOut;
    FadeRamp dryFadeOut;

    // Sets the ramp time and finishes every ramp, so no fade is pending afterwards.
    void prepare (double sampleRate, double milliseconds) noexcept;

    // Ends every ramp where it was heading: rising ones pass, falling ones silence.
    void finish() noexcept;
};
