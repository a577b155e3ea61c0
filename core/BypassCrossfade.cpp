#include "core/BypassCrossfade.h"

void BypassCrossfade::prepare (double sampleRate, double milliseconds) noexcept
{
    // Computed in single precision on purpose: the step is part of the fade's
    // exact sample-by-sample shape.
    const auto step = 1.0f / ((static_cast<float> (milliseconds) / 1000.0f) * static_cast<float> (sampleRate));

    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        ramp->step = step;

    wetFadeIn.direction = FadeRamp::rising;
    dryFadeIn.direction = FadeRamp::rising;
    wetFadeOut.direction = FadeRamp::falling;
    dryFadeOut.direction = FadeRamp::falling;

    finish();
}

void BypassCrossfade::finish() noexcept
{
    for (auto* ramp : { &wetFadeIn, &dryFadeIn, &wetFadeOut, &dryFadeOut })
        ramp->finish();
}
