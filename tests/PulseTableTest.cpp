/*
 * Tests fillPulseTable, which fills a fixed-length float table with four runs of constant values
 * (short, long, short, long) and zeros after them. The last two runs are the negatives of the
 * first two, and run lengths grow with the sample rate. Rates it cannot use give an all-zero
 * table. At very high rates the runs are cut where the table ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/dsp/PulseTable.h"

TEST (PulseTable, FourRunsOfFixedDurationAtEachRate)
{
    struct Case
    {
        double sampleRate;
        int shortRun, longRun;
        float values[4];
    };

    // The expected values follow the products checked in the next test: at 44.1 kHz, 6 × 0.166333
    // ≈ 0.998 and 0.952636 ≈ 0.998 × (1 − 1/22).
    const Case cases[] = {
        { 44100.0, 6, 22, { 0.166333f, 0.952636f, -0.166333f, -0.952636f } },
        { 88200.0, 13, 44, { 0.076769f, 0.975318f, -0.076769f, -0.975318f } },
        { 96000.0, 14, 48, { 0.071286f, 0.977208f, -0.071286f, -0.977208f } },
        { 48000.0, 7, 24, { 0.142571f, 0.956417f, -0.142571f, -0.956417f } },
    };

    for (const auto& c : cases)
    {
        float table[pulseTableLength];
        // The table is prefilled with a value the function never writes, so an entry it skips
        // shows as 123 and cannot pass for zero.
        std::fill (std::begin (table), std::end (table), 123.0f);
        fillPulseTable (table, c.sampleRate);

        const int lengths[] = { c.shortRun, c.longRun, c.shortRun, c.longRun };
        int index = 0;

        for (int run = 0; run < 4; ++run)
            for (int i = 0; i < lengths[run]; ++i, ++index)
                ASSERT_NEAR (table[index], c.values[run], 1e-6f) << c.sampleRate << " Hz, run " << run << ", entry " << index;

        // The runs end together after 2 × (short + long) entries, for example 2 × (6 + 22) = 56 at
        // 44.1 kHz, and every entry after that must be zero.
        EXPECT_EQ (index, 2 * (c.shortRun + c.longRun));

        for (; index < pulseTableLength; ++index)
            ASSERT_EQ (table[index], 0.0f) << c.sampleRate << " Hz, entry " << index;
    }
}

TEST (PulseTable, RunsStopAtTheEndOfTheTable)
{
    // At 768 kHz the runs (115, 384, 115, 384) need 998 entries: the last is cut.
    float table[pulseTableLength];
    fillPulseTable (table, 768000.0);

    EXPECT_NEAR (table[0], 0.998f / 115.0f, 1e-7f);
    EXPECT_NEAR (table[114], 0.998f / 115.0f, 1e-7f);
    EXPECT_NEAR (table[115], 0.998f * (1.0f - 1.0f / 384.0f), 1e-6f);
    EXPECT_NEAR (table[498], 0.998f * (1.0f - 1.0f / 384.0f), 1e-6f);
    EXPECT_NEAR (table[499], -0.998f / 115.0f, 1e-7f);
    EXPECT_NEAR (table[613], -0.998f / 115.0f, 1e-7f);

    // From entry 614 the fourth run fills the rest of the table, so its last entries are lost.
    for (int i = 614; i < pulseTableLength; ++i)
        ASSERT_NEAR (table[i], -0.998f * (1.0f - 1.0f / 384.0f), 1e-6f) << i;
}

TEST (PulseTable, NonsenseRatesGiveSilence)
{
    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1000.0 })
    {
        float table[pulseTableLength];
        // Prefilling with 1.0 means the zero check proves the function cleared the table rather
        // than left it alone.
        std::fill (std::begin (table), std::end (table), 1.0f);
        fillPulseTable (table, rate);

        for (const auto value : table)
            ASSERT_EQ (value, 0.0f) << rate;
    }

    // An absurdly high rate fills the table with the first run and stops.
    float table[pulseTableLength];
    fillPulseTable (table, 1.0e300);
    EXPECT_EQ (table[pulseTableLength - 1], table[0]);
}
