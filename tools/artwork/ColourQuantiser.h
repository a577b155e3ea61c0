#pragma once

#include <cstdint>
#include <vector>

// Reduces a picture's straight RGBA colours (0xRRGGBBAA) to at most 256 by
// median cut, so long filmstrips can be stored as palette PNGs: one byte per
// pixel lets the compressor see the repeated parts of neighbouring frames.
// Fully transparent pixels stay exactly transparent.
class ColourQuantiser
{
public:
    // Replaces every pixel by its palette colour. Deterministic.
    static void reduce (std::vector<uint32_t>& pixels, int maxColours);
};
