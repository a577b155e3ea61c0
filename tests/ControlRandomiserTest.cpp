/*
 * Tests ControlRandomiser by wiring each of its knob, switch, wave and level slots to a closure
 * that records the value into a Controls object, then running it with a seeded juce::Random and
 * checking what was recorded. Controls::make builds the randomiser from the lists of locked knob
 * and switch indices. Switch 0 and switches 10 to 17 are always locked. The limiter, input, output
 * and mix slots reuse the lock flags of existing controls. A control left unset after run keeps an
 * empty optional, which is how the tests tell that a locked control was never touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "editor/ControlRandomiser.h"

namespace
{
// Stand-ins for the window's controls: each remembers what it was last set to.
struct Controls
{
    static constexpr int numKnobs = 26;
    static constexpr int numSwitches = 25;
    static constexpr int bypass = 0, firstStep = 10, limiterSwitch = 7;
    static constexpr int inputKnob = 12, mixKnob = 13, outputKnob = 14;

    std::optional<double> knobValues[numKnobs];
    std::optional<bool> switchStates[numSwitches];
    std::optional<int> wave;
    std::optional<double> levels[3];
    // Counts setter calls of every kind, so a test can check how many controls changed in one run.
    int setCalls = 0;

    // Every setter captures this, so the Controls object must stay where it is and outlive the
    // returned randomiser.
    ControlRandomiser make (const std::vector<int>& lockedKnobs, const std::vector<int>& lockedSwitches,
                            bool waveLocked)
    {
        ControlRandomiser r;

        for (int i = 0; i < numKnobs; ++i)
            r.knobs.push_back ({ std::find (lockedKnobs.begin(), lockedKnobs.end(), i) != lockedKnobs.end(),
                                 [this, i] (double v) { knobValues[i] = v; ++setCalls; } });

        for (int i = 0; i < numSwitches; ++i)
        {
            // The power button and the eight steps are always locked.
            const auto alwaysLocked = i == bypass || (i >= firstStep && i < firstStep + 8);
            const auto locked = alwaysLocked
                             || std::find (lockedSwitches.begin(), lockedSwitches.end(), i) != lockedSwitches.end();
            r.switches.push_back ({ locked, [this, i] (bool on) { switchStates[i] = on; ++setCalls; } });
        }

        // The limiter is a copy of switch 7's slot: it shares that switch's lock flag and records
        // into switchStates[7].
        r.outputLimiter = r.switches[limiterSwitch];
        r.waveLocked = waveLocked;
        r.numWaves = 10;
        r.setWave = [this] (int index) { wave = index; ++setCalls; };

        // The order input, output, mix matches k == 0, 1 and 2 in the assignment below, and also
        // the order of levels.
        const int levelKnobs[] = { inputKnob, outputKnob, mixKnob };

        for (int k = 0; k < 3; ++k)
        {
            const auto knob = levelKnobs[k];
            // Each level slot takes the lock of its knob, and its setter records into both levels
            // and knobValues for that knob.
            ControlRandomiser::Knob level { r.knobs[static_cast<size_t> (knob)].locked,
                                            [this, k, knob] (double v) { levels[k] = v; knobValues[knob] = v; ++setCalls; } };
            (k == 0 ? r.input : k == 1 ? r.output : r.mix) = level;
        }

        return r;
    }
};
} // namespace

TEST (ControlRandomiser, GivesEveryUnlockedControlAValueInItsRange)
{
    // Each of 200 seeds gives fresh draws, so the range checks cover many values.
    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        Controls controls;
        juce::Random random (seed);
        controls.make ({}, {}, false).run (random);

        for (int i = 0; i < Controls::numKnobs; ++i)
        {
            ASSERT_TRUE (controls.knobValues[i].has_value()) << i;
            const auto v = *controls.knobValues[i];

            if (i == Controls::inputKnob || i == Controls::outputKnob)
            {
                EXPECT_GE (v, 0.2);
                EXPECT_LT (v, 0.5);
            }
            else if (i == Controls::mixKnob)
            {
                EXPECT_GE (v, 0.3);
                EXPECT_LT (v, 1.0);
            }
            else
            {
                EXPECT_GE (v, 0.0);
                EXPECT_LE (v, 0.99);
                // Ordinary knobs are drawn on a 0.01 grid: for example, 0.37 gives 37.000… after
                // scaling, which is within 1e-9 of round(37).
                EXPECT_NEAR (v * 100.0, std::round (v * 100.0), 1.0e-9) << "a multiple of 0.01";
            }
        }

        EXPECT_FALSE (controls.switchStates[Controls::bypass].has_value());

        for (int step = 0; step < 8; ++step)
            EXPECT_FALSE (controls.switchStates[Controls::firstStep + step].has_value());

        // The limiter is unlocked here, yet it must end on, never off.
        EXPECT_EQ (controls.switchStates[Controls::limiterSwitch], std::optional<bool> (true));
        ASSERT_TRUE (controls.wave.has_value());
        EXPECT_GE (*controls.wave, 0);
        EXPECT_LT (*controls.wave, 10);
    }
}

TEST (ControlRandomiser, DrawsSpreadOverTheWholeRange)
{
    juce::Random random (42);
    // Starting lowest above and highest below any possible value makes the first draw set both.
    int lowest = 100, highest = -1, ons = 0;
    Controls controls;
    // A single randomiser is run 300 times, and each run overwrites the recorded values.
    const auto randomiser = controls.make ({}, {}, false);

    for (int run = 0; run < 300; ++run)
    {
        randomiser.run (random);
        const auto cents = static_cast<int> (std::lround (*controls.knobValues[0] * 100.0));
        lowest = std::min (lowest, cents);
        highest = std::max (highest, cents);
        ons += *controls.switchStates[1] ? 1 : 0;
    }

    EXPECT_LE (lowest, 2);
    EXPECT_GE (highest, 97);
    // Between 100 and 200 of 300 runs means switch 1 comes on roughly half the time.
    EXPECT_GT (ons, 100);
    EXPECT_LT (ons, 200);
}

TEST (ControlRandomiser, LockedControlsKeepTheirValues)
{
    struct Case
    {
        const char* name;
        std::vector<int> lockedKnobs, lockedSwitches;
        bool waveLocked;
    };

    // The last case locks all 26 knobs and every switch that is not already always locked, leaving
    // only the wave free.
    const Case cases[] = {
        { "some knobs and switches", { 0, 5, Controls::inputKnob }, { 2, Controls::limiterSwitch }, false },
        { "the LFO box", {}, {}, true },
        { "everything but the wave", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25 },
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 18, 19, 20, 21, 22, 23, 24 }, false },
    };

    for (const auto& c : cases)
    {
        Controls controls;
        juce::Random random (7);
        controls.make (c.lockedKnobs, c.lockedSwitches, c.waveLocked).run (random);

        for (auto knob : c.lockedKnobs)
            EXPECT_FALSE (controls.knobValues[knob].has_value()) << c.name << " knob " << knob;

        for (auto control : c.lockedSwitches)
            EXPECT_FALSE (controls.switchStates[control].has_value()) << c.name << " switch " << control;

        EXPECT_EQ (controls.wave.has_value(), ! c.waveLocked) << c.name;
    }

    // With every control locked, only the wave changes.
    Controls controls;
    juce::Random random (7);
    // That case is rerun on fresh Controls to count setter calls, which must total exactly one:
    // the wave.
    controls.make (cases[2].lockedKnobs, cases[2].lockedSwitches, false).run (random);
    EXPECT_EQ (controls.setCalls, 1);
    EXPECT_TRUE (controls.wave.has_value());
}
