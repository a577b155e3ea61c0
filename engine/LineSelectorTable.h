#pragma once

#include <juce_core/juce_core.h>

// The "Line Selector" band edges: each line (A to D) narrows the band further,
// and "Line Selector Width" moves both edges inwards between the two columns.
struct LineSelectorTable
{
    struct Cutoffs
    {
        float highPassHz;
        float lowPassHz;
    };

    static constexpr int numLines = 5; // OUT, A, B, C, D

    // Index outside 0..4 is held to the nearest line; width is 0..1.
    static Cutoffs cutoffsFor (int index, float width) noexcept
    {
        //                                    HP w=0  HP w=1   LP w=0    LP w=1
        static constexpr float table[numLines][4] = { {   20.0f,   20.0f, 20000.0f, 20000.0f },
                                                      {  150.0f,  450.0f, 19959.0f, 16059.0f },
                                                      {  459.0f,  909.0f, 15799.0f, 12125.0f },
                                                      {  950.0f, 1712.0f, 12355.0f,  9530.0f },
                                                      { 1792.0f, 3329.0f,  9768.0f,  6040.0f } };

        const auto& row = table[juce::jlimit (0, numLines - 1, index)];
        return { row[0] + (row[1] - row[0]) * width,
                 row[2] + (row[3] - row[2]) * width };
    }
};
