/*
 * Lists the expected text and canvas rectangle of each caption in the main window, one function
 * per caption group, each returning a fresh vector in creation order. Comparisons go by position
 * in a list, because texts repeat: FEEDBACK appears in two groups, ON and OFF in most switch
 * pairs, and 0 twice among the panel captions.
 */
#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// Where every caption of the main window belongs on the 1171 x 487 canvas,
// list by list in creation order, at the fixed control layout.
namespace caption_expectations
{
// One caption: its text (or, in signs(), a member name) and where it must sit.
struct Expected
{
    const char* text;
    // Canvas rectangle given as x, y, width, height, so the first OFF spans x 63 to 107 and y 333
    // to 354.
    juce::Rectangle<int> bounds;
};

// Two state words per switch, named by the trailing comments. The pair order differs between
// switches (OFF first for Noise Env, ON first for Jitter) and follows creation order, so it must
// be kept.
inline std::vector<Expected> clickWords()
{
    return {
        { "OFF", { 63, 333, 45, 22 } },   { "ON", { 133, 333, 25, 22 } },    // Noise Env
        { "ON", { 289, 273, 47, 22 } },   { "OFF", { 289, 321, 47, 22 } },   // Jitter
        { "ON", { 445, 273, 47, 22 } },   { "OFF", { 445, 321, 47, 22 } },   // Freq Shifter
        { "ON", { 792, 302, 47, 22 } },   { "OFF", { 792, 350, 47, 22 } },   // Harmonic 2nd Bypass
        { "ON", { 842, 302, 47, 22 } },   { "OFF", { 842, 350, 47, 22 } },   // Harmonic 3rd Bypass
        { "OFF", { 1031, 138, 40, 22 } }, { "ON", { 1099, 138, 25, 22 } },   // Output Limiter
        { "OFF", { 425, 129, 47, 22 } },  { "ON", { 425, 79, 47, 22 } },     // Sequencer Enable
        { "FREE", { 245, 165, 45, 22 } }, { "SYNC", { 309, 165, 45, 22 } },  // Sequencer Trigger
        { "ON", { 83, 387, 47, 22 } },    { "OFF", { 83, 435, 47, 22 } },    // Trip Enable
    };
}

// Most captions here are 22 pixels high, and the step digits 1 to 8 stand 35 pixels apart,
// starting from x 45.
inline std::vector<Expected> captions()
{
    return {
        { "LEVEL", { 72, 304, 93, 22 } },    { "ENV", { 87, 355, 58, 22 } },
        { "DEG", { 200, 319, 93, 22 } },     { "FREQ", { 338, 319, 93, 22 } },
        { "HZ", { 520, 357, 147, 22 } },     { "LEAKAGE", { 668, 315, 58, 22 } },
        { "FEEDBACK", { 670, 182, 93, 22 } }, { "LP", { 745, 133, 58, 22 } },
        { "WIDTH", { 985, 364, 55, 22 } },   { "HPQ", { 1031, 364, 55, 22 } },
        { "LPQ", { 1077, 364, 55, 22 } },    { "LIMITER", { 1053, 160, 58, 22 } },
        { "INPUT", { 812, 167, 93, 22 } },   { "OUTPUT", { 962, 167, 93, 22 } },
        { "MIX", { 887, 167, 93, 22 } },
        { "1", { 45, 137, 47, 22 } },  { "2", { 80, 137, 47, 22 } },  { "3", { 115, 137, 47, 22 } },
        { "4", { 150, 137, 47, 22 } }, { "5", { 185, 137, 47, 22 } }, { "6", { 220, 137, 47, 22 } },
        { "7", { 255, 137, 47, 22 } }, { "8", { 290, 137, 47, 22 } },
        { "LENGTH", { 60, 188, 93, 22 } },   { "VOL", { 155, 188, 93, 22 } },
        { "RATE", { 352, 165, 83, 22 } },    { "TRIGGER", { 269, 187, 58, 22 } },
    };
}

inline std::vector<Expected> lightCaptions()
{
    return {
        { "OUT", { 987, 305, 50, 22 } }, { "A", { 982, 279, 50, 22 } }, { "B", { 982, 257, 50, 22 } },
        { "C", { 992, 235, 50, 22 } },   { "D", { 1010, 220, 50, 22 } },
        { "JITTER FREQ", { 310, 432, 78, 22 } }, { "FREQ SHIFT", { 378, 432, 78, 22 } },
        { "2ND DIST", { 456, 432, 58, 22 } },    { "3RD DIST", { 524, 432, 58, 22 } },
        { "FEEDBACK", { 582, 432, 78, 22 } },    { "NOISE", { 660, 432, 58, 22 } },
        { "PHASE HIT", { 764, 432, 74, 22 } },   { "AMP HIT", { 824, 432, 74, 22 } },
        { "DROP OUT", { 884, 432, 74, 22 } },
    };
}

// These digits are 28 pixels high, unlike the 22 of the other captions.
inline std::vector<Expected> panelCaptions()
{
    return {
        { "0", { 549, 282, 20, 28 } }, { "0", { 581, 282, 20, 28 } }, { "1", { 614, 282, 20, 28 } },
        { "LINE", { 1071, 213, 50, 22 } }, { "SELECTOR", { 1042, 227, 80, 22 } },
        { "SPEED", { 242, 436, 72, 22 } },
    };
}

inline std::vector<Expected> titles()
{
    return {
        { "NOISE", { 42, 220, 150, 22 } },  { "JITTER", { 193, 233, 238, 22 } },
        { "FREQ", { 454, 238, 100, 22 } },  { "SHIFT", { 637, 238, 100, 22 } },
        { "2ND - NONLIN DIST - 3RD", { 773, 212, 176, 22 } },
        { "PULSE SEQUENCER", { 39, 78, 441, 22 } }, { "TRIP", { 30, 388, 70, 22 } },
    };
}

// The signs, by the name of their window member.
inline std::vector<Expected> signs()
{
    // The minus signs are one pixel narrower than the plus signs, 7 against 8.
    return {
        { "fsDirectionPlus", { 510, 280, 8, 8 } }, { "fsDirectionMinus", { 510, 329, 7, 8 } },
        { "h3PhasePlus", { 897, 309, 8, 8 } },     { "h3PhaseMinus", { 897, 358, 7, 8 } },
    };
}
} // namespace caption_expectations
