/*
 * Reduces the distinct colours of a pixel buffer by median cut over premultiplied RGBA. A
 * histogram of the non-transparent colours becomes a list of entries, and boxes (index ranges into
 * that list) are split one at a time; each split sorts only its own range by one channel, so every
 * box stays contiguous. Each finished box yields one palette colour, each entry is mapped to its
 * nearest palette colour, and the pixels are rewritten through that map. Ordered map iteration and
 * a stable sort make the same input always give the same result.
 */
#include "ColourQuantiser.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <unordered_map>

namespace
{
// One distinct colour, the number of pixels that use it, and its premultiplied components, which
// drive both the splitting and the nearest-colour search.
struct Entry
{
    uint32_t colour;
    uint64_t count;
    std::array<int, 4> v; // premultiplied red, green, blue, and alpha
};

// Takes 0xRRGGBBAA and scales each colour channel by alpha/255 with integer division; for example
// 0xff000080 gives {128, 0, 0, 128}.
std::array<int, 4> components (uint32_t c)
{
    const int a = (int) (c & 0xffu);
    return { (int) (c >> 24) * a / 255, (int) ((c >> 16) & 0xffu) * a / 255, (int) ((c >> 8) & 0xffu) * a / 255, a };
}

struct Box
{
    // Half-open range [begin, end) into the entries vector; the boxes never overlap and together
    // cover the whole vector.
    size_t begin, end;

    // Returns the channel with the largest max minus min over the box and writes that spread into
    // range; only a strictly larger spread replaces the current best, so ties keep the lower
    // channel.
    int widestChannel (const std::vector<Entry>& e, int& range) const
    {
        int best = 0;
        range = -1;
        for (int ch = 0; ch < 4; ++ch)
        {
            int lo = 255, hi = 0;
            for (auto i = begin; i < end; ++i)
            {
                lo = std::min (lo, e[i].v[(size_t) ch]);
                hi = std::max (hi, e[i].v[(size_t) ch]);
            }
            if (hi - lo > range)
            {
                range = hi - lo;
                best = ch;
            }
        }
        return best;
    }
};

// Squared distance in premultiplied space with alpha counted twice: an alpha difference of 10 adds
// 200, while a red difference of 10 adds 100.
int64_t distance (const std::array<int, 4>& a, const std::array<int, 4>& b)
{
    int64_t d = 0;
    for (size_t ch = 0; ch < 4; ++ch)
    {
        const int64_t diff = a[ch] - b[ch];
        d += diff * diff * (ch == 3 ? 2 : 1);
    }
    return d;
}
}

void ColourQuantiser::reduce (std::vector<uint32_t>& pixels, int maxColours)
{
    // Fully transparent pixels are left out because they are written back as 0 whatever their
    // colour bits.
    std::map<uint32_t, uint64_t> histogram;
    for (auto p : pixels)
        if ((p & 0xffu) != 0)
            ++histogram[p];

    // One slot is kept for full transparency.
    const auto slots = (size_t) std::max (1, maxColours - 1);
    // With maxColours 256 there are 255 slots. If the colours already fit, the pixels are returned
    // untouched, including transparent pixels with non-zero colour bits.
    if (histogram.size() <= slots)
        return;

    std::vector<Entry> entries;
    entries.reserve (histogram.size());
    for (const auto& [colour, count] : histogram)
        entries.push_back ({ colour, count, components (colour) });

    std::vector<Box> boxes { { 0, entries.size() } };

    // Each pass turns one box into two, so the loop stops at slots boxes unless no box can be
    // split.
    while (boxes.size() < slots)
    {
        // Split the box whose widest channel, weighted by its pixel count, is largest.
        size_t pick = boxes.size();
        double pickScore = 0.0;
        int pickChannel = 0;
        for (size_t b = 0; b < boxes.size(); ++b)
        {
            // A box with one entry cannot be split.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int range = 0;
            const auto ch = boxes[b].widestChannel (entries, range);
            uint64_t count = 0;
            for (auto i = boxes[b].begin; i < boxes[b].end; ++i)
                count += entries[i].count;
            // The spread is weighted by the square root of the pixel count, so a wide but rare box
            // can lose to a narrower busy one. A score of 0, where the entries agree on every
            // channel, is never picked.
            const auto score = (double) range * std::sqrt ((double) count);
            if (score > pickScore)
            {
                pickScore = score;
                pick = b;
                pickChannel = ch;
            }
        }

        // No box has two or more entries with a non-zero spread, so fewer colours than slots are
        // used.
        if (pick == boxes.size())
            break;

        auto box = boxes[pick];
        // Sorting only this box's range keeps every other box's indices valid.
        std::stable_sort (entries.begin() + (long) box.begin, entries.begin() + (long) box.end,
                          [pickChannel] (const Entry& a, const Entry& b) { return a.v[(size_t) pickChannel] < b.v[(size_t) pickChannel]; });

        uint64_t total = 0;
        for (auto i = box.begin; i < box.end; ++i)
            total += entries[i].count;

        uint64_t running = 0;
        auto split = box.begin + 1;
        // The split falls at the first index where the running count reaches half the total.
        // Stopping before the last entry keeps the upper box non-empty. With counts 3, 1, 4 the
        // running sums are 3 and then 4, which reaches 8 / 2, so the split falls after the second
        // entry.
        for (auto i = box.begin; i < box.end - 1; ++i)
        {
            running += entries[i].count;
            split = i + 1;
            if (running * 2 >= total)
                break;
        }

        boxes[pick] = { box.begin, split };
        boxes.push_back ({ split, box.end });
    }

    // Each palette colour is the count-weighted mean of its box, in straight RGBA.
    std::vector<uint32_t> palette;
    std::vector<std::array<int, 4>> paletteValues;
    for (const auto& box : boxes)
    {
        double sum[4] = {}, weight = 0.0;
        for (auto i = box.begin; i < box.end; ++i)
        {
            const auto w = (double) entries[i].count;
            for (size_t ch = 0; ch < 4; ++ch)
                sum[ch] += w * entries[i].v[ch];
            weight += w;
        }

        // The mean premultiplied values are divided by the mean alpha to get straight channels
        // back. Alpha is clamped to at least 1, so the division is defined and the colour never
        // becomes fully transparent.
        const auto a = std::clamp ((int) std::lround (sum[3] / weight), 1, 255);
        auto channel = [&] (int ch) { return (uint32_t) std::clamp ((int) std::lround (sum[ch] / weight * 255.0 / a), 0, 255); };
        const auto colour = (channel (0) << 24) | (channel (1) << 16) | (channel (2) << 8) | (uint32_t) a;
        palette.push_back (colour);
        // Palette distances are measured on the palette colour premultiplied again, matching how
        // the entries are stored.
        paletteValues.push_back (components (colour));
    }

    std::unordered_map<uint32_t, uint32_t> mapping;
    mapping.reserve (entries.size());
    for (const auto& e : entries)
    {
        size_t best = 0;
        // Linear search over the palette; a tie keeps the earlier palette index.
        auto bestDistance = distance (e.v, paletteValues[0]);
        for (size_t i = 1; i < palette.size(); ++i)
            if (const auto d = distance (e.v, paletteValues[i]); d < bestDistance)
            {
                bestDistance = d;
                best = i;
            }
        mapping[e.colour] = palette[best];
    }

    for (auto& p : pixels)
        p = (p & 0xffu) == 0 ? 0u : mapping[p];
}
