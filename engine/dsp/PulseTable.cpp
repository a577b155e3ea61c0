#include "engine/dsp/PulseTable.h"

#include <algorithm>

namespace
{
int runLength (double sampleRate, double seconds) noexcept
{
    const auto length = sampleRate * seconds;

    // A rate that is zero, negative or not a number gives no click; a huge one
    // cannot ask for more than the table holds.
    if (! (length >= 1.0))
        return 0;

    return static_cast<int> (std::min (length, static_cast<double> (pulseTableLength)));
}
} // namespace

void fillPulseTable (float (&table)[pulseTableLength], double sampleRate) noexcept
{
    const int a = runLength (sampleRate, 0.00015);
    const int b = runLength (sampleRate, 0.0005);
    const int c = runLength (sampleRate, 0.00015);
    const int d = runLength (sampleRate, 0.0005);

    struct Run
    {
        int length;
        float value;
    };

    const Run runs[] = {
        { a, a > 0 ? 0.0f - 1.0f / static_cast<float> (a) : 0.0f },
        { b, b > 0 ? 1.0f / static_cast<float> (b) - 1.0f : 0.0f },
        { c, c > 0 ? 1.0f / static_cast<float> (c) + 0.0f : 0.0f },
        { d, d > 0 ? 1.0f - 1.0f / static_cast<float> (d) : 0.0f },
    };

    int index = 0;

    for (const auto& run : runs)
        for (int i = 0; i < run.length && index < pulseTableLength; ++i)
            table[index++] = run.value;

    std::fill (table + index, table + pulseTableLength, 0.0f);

    for (auto& value : table)
        value *= -0.998f;
}
