/*
 * Encodes a JUCE image as PNG bytes held in memory. encode flattens the image to straight RGBA
 * words, may reduce them to 256 colours, then takes a palette layout when at most 256 distinct
 * words remain and RGBA otherwise. appendFilteredRows filters the rows, and the result is deflated
 * at level 9. For palette images an unfiltered version is also deflated and the smaller stream is
 * kept. writeChunk frames the header, palette, transparency, data and end chunks, each with its
 * length and CRC-32.
 */
#include "PngWriter.h"

#include <map>

#include "ColourQuantiser.h"

namespace
{
// One entry of the CRC-32 lookup table: the byte value n put through eight single-bit steps of the
// reflected polynomial.
uint32_t crcTableEntry (uint32_t n)
{
    for (int k = 0; k < 8; ++k)
        n = (n & 1u) != 0 ? 0xedb88320u ^ (n >> 1) : n >> 1;
    return n;
}

uint32_t crc32 (const uint8_t* data, size_t size, uint32_t crc = 0xffffffffu)
{
    // Built once, on first use, as a function-local static that C++ initialises thread-safely, and
    // shared by every later call.
    static const auto table = []
    {
        std::array<uint32_t, 256> t {};
        for (uint32_t i = 0; i < 256; ++i)
            t[i] = crcTableEntry (i);
        return t;
    }();

    // The register starts at all ones by default and is returned without the final inversion, so
    // writeChunk inverts it itself.
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return crc;
}

void writeBigEndian (juce::MemoryOutputStream& out, uint32_t v)
{
    out.writeByte ((char) (v >> 24));
    out.writeByte ((char) (v >> 16));
    out.writeByte ((char) (v >> 8));
    out.writeByte ((char) v);
}

// A chunk is its data length, then its type and data, then a CRC over the type and data only. The
// length counts the data alone, so IEND is written with length 0.
void writeChunk (juce::MemoryOutputStream& out, const char* type, const void* data, size_t size)
{
    juce::MemoryBlock body;
    body.append (type, 4);
    // Skipping the append means a null data pointer with size 0, as IEND passes, is never read.
    if (size > 0)
        body.append (data, size);

    writeBigEndian (out, (uint32_t) size);
    out.write (body.getData(), body.getSize());
    writeBigEndian (out, crc32 (static_cast<const uint8_t*> (body.getData()), body.getSize()) ^ 0xffffffffu);
}

// Returns whichever of left a, above b or upper-left c lies nearest to a + b - c, with ties going
// to a, then b. For a=10, b=20, c=15 the estimate is 15 and the distances are 5, 5 and 0, so c is
// returned.
uint8_t paeth (int a, int b, int c)
{
    const auto p = a + b - c;
    const auto pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    if (pa <= pb && pa <= pc) return (uint8_t) a;
    return (uint8_t) (pb <= pc ? b : c);
}

// Chooses, per row, the filter with the smallest sum of absolute residuals.
void appendFilteredRows (juce::MemoryBlock& out, const std::vector<uint8_t>& raw, size_t rowBytes, int rows, int bpp)
{
    // zero stands in for the row above the first row. candidate and best trade buffers, which
    // works because every byte of candidate is rewritten for each filter type.
    std::vector<uint8_t> zero (rowBytes, 0), candidate (rowBytes), best (rowBytes);

    for (int y = 0; y < rows; ++y)
    {
        const auto* row = raw.data() + (size_t) y * rowBytes;
        const auto* prev = y > 0 ? raw.data() + (size_t) (y - 1) * rowBytes : zero.data();
        long bestScore = -1;
        uint8_t bestType = 0;

        for (uint8_t type = 0; type < 5; ++type)
        {
            long score = 0;
            for (size_t i = 0; i < rowBytes; ++i)
            {
                // a and c are the bytes one whole pixel back (bpp bytes), and are taken as 0
                // within the row's first pixel.
                const int a = i >= (size_t) bpp ? row[i - (size_t) bpp] : 0;
                const int b = prev[i];
                const int c = i >= (size_t) bpp ? prev[i - (size_t) bpp] : 0;
                uint8_t v = row[i];
                switch (type)
                {
                    case 1: v = (uint8_t) (v - a); break;
                    case 2: v = (uint8_t) (v - b); break;
                    case 3: v = (uint8_t) (v - ((a + b) >> 1)); break;
                    case 4: v = (uint8_t) (v - paeth (a, b, c)); break;
                    default: break;
                }
                candidate[i] = v;
                // Each residual scores its distance from zero read as a signed byte, so 250 counts
                // 6 and 3 counts 3.
                score += v < 128 ? v : 256 - v;
            }

            // The strict less-than keeps the lowest filter type on a tie. Type 0 always becomes
            // the first best, because the score starts at -1.
            if (bestScore < 0 || score < bestScore)
            {
                bestScore = score;
                bestType = type;
                best.swap (candidate);
            }
        }

        // Each output row is its filter type byte followed by the filtered bytes.
        out.append (&bestType, 1);
        out.append (best.data(), rowBytes);
    }
}
}

juce::MemoryBlock PngWriter::encode (const juce::Image& source, bool reduceColours)
{
    const auto image = source.convertedToFormat (juce::Image::ARGB);
    const auto w = image.getWidth();
    const auto h = image.getHeight();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // Straight (not premultiplied) RGBA, with every fully transparent pixel the same.
    std::vector<uint32_t> rgba ((size_t) w * (size_t) h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // Packed with red in the top byte and alpha in the bottom one. A zero-alpha pixel
            // drops its colour channels, so every such pixel maps to the single word 0.
            rgba[(size_t) y * (size_t) w + (size_t) x] = c.getAlpha() == 0 ? 0u
                : ((uint32_t) c.getRed() << 24) | ((uint32_t) c.getGreen() << 16) | ((uint32_t) c.getBlue() << 8) | c.getAlpha();
        }

    if (reduceColours)
        ColourQuantiser::reduce (rgba, 256);

    std::map<uint32_t, int> palette;
    for (auto p : rgba)
    {
        // Stops once 257 distinct words are seen, which is enough to rule out a palette.
        if (palette.size() > 256)
            break;
        palette.emplace (p, 0);
    }

    const bool indexed = palette.size() <= 256;
    int bitDepth = 8;
    std::vector<uint8_t> raw;
    size_t rowBytes = 0;
    int bpp = 4;

    if (indexed)
    {
        // Opaque entries last keeps the transparency chunk short; order is otherwise by value.
        int index = 0;
        // Non-opaque words get the lowest slots, so tRNS needs only as many entries as there are
        // of them.
        for (auto& [colour, slot] : palette)
            if ((colour & 0xffu) != 0xffu)
                slot = index++;
        for (auto& [colour, slot] : palette)
            if ((colour & 0xffu) == 0xffu)
                slot = index++;

        const auto count = palette.size();
        // For example, 3 colours give depth 2 and four pixels per byte, so a 10-pixel row takes 3
        // bytes.
        bitDepth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
        const auto perByte = 8 / bitDepth;
        rowBytes = ((size_t) w + (size_t) perByte - 1) / (size_t) perByte;
        bpp = 1;
        raw.assign (rowBytes * (size_t) h, 0);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto slot = (uint8_t) palette[rgba[(size_t) y * (size_t) w + (size_t) x]];
                // The leftmost pixel goes in the highest bits: at depth 2, x = 0 shifts by 6 and x
                // = 3 by 0.
                const auto shift = 8 - bitDepth * (x % perByte + 1);
                raw[(size_t) y * rowBytes + (size_t) (x / perByte)] |= (uint8_t) (slot << shift);
            }
    }
    else
    {
        rowBytes = (size_t) w * 4;
        raw.resize (rowBytes * (size_t) h);
        for (size_t i = 0; i < rgba.size(); ++i)
        {
            raw[i * 4 + 0] = (uint8_t) (rgba[i] >> 24);
            raw[i * 4 + 1] = (uint8_t) (rgba[i] >> 16);
            raw[i * 4 + 2] = (uint8_t) (rgba[i] >> 8);
            raw[i * 4 + 3] = (uint8_t) rgba[i];
        }
    }

    // Leaving the inner scope destroys the compressor and ends its stream before the collected
    // bytes are taken.
    auto deflate = [] (const juce::MemoryBlock& data)
    {
        juce::MemoryOutputStream compressed;
        {
            juce::GZIPCompressorOutputStream zlib (compressed, 9);
            zlib.write (data.getData(), data.getSize());
            zlib.flush();
        }
        return compressed.getMemoryBlock();
    };

    juce::MemoryBlock adaptive;
    appendFilteredRows (adaptive, raw, rowBytes, h, bpp);
    auto compressed = deflate (adaptive);

    if (indexed)
    {
        // Palette rows often compress better unfiltered; keep whichever is smaller.
        juce::MemoryBlock plain;
        for (int y = 0; y < h; ++y)
        {
            const uint8_t none = 0;
            plain.append (&none, 1);
            plain.append (raw.data() + (size_t) y * rowBytes, rowBytes);
        }
        if (auto alternative = deflate (plain); alternative.getSize() < compressed.getSize())
            compressed = std::move (alternative);
    }

    juce::MemoryOutputStream out;
    const uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    out.write (signature, sizeof (signature));

    juce::MemoryOutputStream header;
    writeBigEndian (header, (uint32_t) w);
    writeBigEndian (header, (uint32_t) h);
    header.writeByte ((char) bitDepth);
    // Colour type 3 is palette and 6 is RGBA; the compression, filter method and interlace bytes
    // are all 0.
    header.writeByte ((char) (indexed ? 3 : 6));
    header.writeByte (0);
    header.writeByte (0);
    header.writeByte (0);
    writeChunk (out, "IHDR", header.getData(), header.getDataSize());

    if (indexed)
    {
        std::vector<uint8_t> plte (palette.size() * 3), trns;
        for (auto& [colour, slot] : palette)
        {
            plte[(size_t) slot * 3 + 0] = (uint8_t) (colour >> 24);
            plte[(size_t) slot * 3 + 1] = (uint8_t) (colour >> 16);
            plte[(size_t) slot * 3 + 2] = (uint8_t) (colour >> 8);
            if ((colour & 0xffu) != 0xffu)
            {
                // Pads with opaque alpha. Every non-opaque slot is lower than every opaque one, so
                // each padded entry is filled in by a later non-opaque colour.
                if (trns.size() <= (size_t) slot)
                    trns.resize ((size_t) slot + 1, 0xff);
                trns[(size_t) slot] = (uint8_t) colour;
            }
        }
        writeChunk (out, "PLTE", plte.data(), plte.size());
        if (! trns.empty())
            writeChunk (out, "tRNS", trns.data(), trns.size());
    }

    writeChunk (out, "IDAT", compressed.getData(), compressed.getSize());
    writeChunk (out, "IEND", nullptr, 0);
    return out.getMemoryBlock();
}
