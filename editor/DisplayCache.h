#pragma once

// What each display of the main window showed last, so that a poll with
// nothing changed recolours nothing. -1 means "nothing shown yet": the next
// update paints it, which is how a rebuilt set of labels gets its state.
struct DisplayCache
{
    int selectorShown = -1;
    int sequencerTriggerShown = -1;
    int sequencerEnableShown = -1;
    int outputLimiterShown = -1;
    int jitterShown = -1;
    int fsDirectionShown = -1;
    int freqShifterShown = -1;
    float shifterIncrementShown = -1.0f;
    int harmonic2ndBypassShown = -1;
    int harmonic3rdBypassShown = -1;
    int h3PhaseShown = -1;
    int tripEnableShown = -1;
    int noiseEnvShown = -1;

    void reset() noexcept { *this = DisplayCache(); }

    // True when `now` differs from what `shown` holds, which then takes it.
    static bool update (int& shown, int now) noexcept
    {
        if (shown == now)
            return false;

        shown = now;
        return true;
    }

    // The same for the shifter's increment, kept in single precision: true
    // when the increment differs from the kept copy widened back.
    bool updateShifterIncrement (double increment) noexcept
    {
        if (static_cast<double> (shifterIncrementShown) == increment)
            return false;

        shifterIncrementShown = static_cast<float> (increment);
        return true;
    }
};
