#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

// The randomiser's rules, apart from the widgets they act on: the window describes
// each control (whether the randomiser must leave it alone, and how to set it)
// and run draws the new values in a fixed order from the window's random source.
//
// Knobs get one of 0.00, 0.01 ... 0.99; switches a coin toss; the output limiter
// is switched on; the LFO wave gets a random index; and input, output and mix end
// at safe levels, whatever the first pass gave them. Locked controls keep their
// values, and the power button and the step switches are always locked.
class ControlRandomiser
{
public:
    struct Knob
    {
        bool locked = false;
        std::function<void (double)> setValue;
    };

    struct Switch
    {
        bool locked = false;
        std::function<void (bool)> setState;
    };

    // Every knob and every switch, in the window's list order.
    std::vector<Knob> knobs;
    std::vector<Switch> switches;

    Switch outputLimiter;

    bool waveLocked = false;
    int numWaves = 0;
    std::function<void (int)> setWave;

    // The three level knobs, which get the safe ranges below.
    Knob input, output, mix;

    void run (juce::Random& random) const;

    // A knob's value: a multiple of 0.01 below 1.
    static double drawKnobValue (juce::Random& random);

    // The safe levels: [offset, offset + span).
    static constexpr double levelOffset = 0.2, levelSpan = 0.3;
    static constexpr double mixOffset = 0.3, mixSpan = 0.7;
};
