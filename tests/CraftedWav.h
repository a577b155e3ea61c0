#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <optional>

// WAV files made field by field, so that a test can write whatever a header can
// say, and the samples they hold: every channel of every frame has a value of its
// own, so a channel read from the wrong place shows.
namespace crafted_wav
{
// A chunk: its name, its size field (the body's size unless told) and its body,
// padded to an even length.
inline juce::MemoryBlock chunk (const char* id, const juce::MemoryBlock& body, std::optional<juce::uint32> size = {})
{
    juce::MemoryOutputStream out;
    out.write (id, 4);
    out.writeInt (static_cast<int> (size.value_or (static_cast<juce::uint32> (body.getSize()))));
    out << body;

    if (body.getSize() % 2 != 0)
        out.writeByte (0);

    return out.getMemoryBlock();
}

struct Format
{
    int tag = 1;                            // 1: integers, 3: floats, 0xfffe: extensible
    int channels = 2;
    int bits = 16;
    juce::uint32 rate = 48000;
    std::optional<int> blockAlign {};       // channels * bits / 8 unless told
    std::optional<juce::uint32> byteRate {}; // rate * block alignment unless told
    int subFormat = 1;                      // of an extensible format: 1 integers, 3 floats
};

// A format chunk; an extensible one has the 40 bytes of its kind.
inline juce::MemoryBlock formatChunk (const Format& f)
{
    const auto blockAlign = f.blockAlign.value_or ((f.channels * f.bits / 8) & 0xffff);
    juce::MemoryOutputStream body;
    body.writeShort (static_cast<short> (f.tag));
    body.writeShort (static_cast<short> (f.channels));
    body.writeInt (static_cast<int> (f.rate));
    body.writeInt (static_cast<int> (f.byteRate.value_or (f.rate * static_cast<juce::uint32> (blockAlign))));
    body.writeShort (static_cast<short> (blockAlign));
    body.writeShort (static_cast<short> (f.bits));

    if (f.tag == 0xfffe)
    {
        static constexpr juce::uint8 guidTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        body.writeShort (22);
        body.writeShort (static_cast<short> (f.bits)); // valid bits
        body.writeInt (0);                              // channel mask
        body.writeInt (f.subFormat);
        body.write (guidTail, sizeof (guidTail));
    }

    return chunk ("fmt ", body.getMemoryBlock());
}

// "RIFF", its size (that of all that follows unless told), "WAVE" and the chunks.
inline juce::MemoryBlock riff (std::initializer_list<juce::MemoryBlock> chunks, std::optional<juce::uint32> size = {})
{
    juce::MemoryOutputStream rest;
    rest.write ("WAVE", 4);

    for (const auto& c : chunks)
        rest << c;

    juce::MemoryOutputStream file;
    file.write ("RIFF", 4);
    file.writeInt (static_cast<int> (size.value_or (static_cast<juce::uint32> (rest.getDataSize()))));
    file << rest.getMemoryBlock();
    return file.getMemoryBlock();
}

// "RF64", its ds64 chunk with the sizes given, and the chunks.
inline juce::MemoryBlock rf64 (std::initializer_list<juce::MemoryBlock> chunks, juce::uint64 riffSize, juce::uint64 dataSize)
{
    juce::MemoryOutputStream sizes;
    sizes.writeInt64 (static_cast<juce::int64> (riffSize));
    sizes.writeInt64 (static_cast<juce::int64> (dataSize));
    sizes.writeInt64 (0); // frames
    sizes.writeInt (0);   // table entries

    juce::MemoryOutputStream file;
    file.write ("RF64", 4);
    file.writeInt (-1);
    file.write ("WAVE", 4);
    file << chunk ("ds64", sizes.getMemoryBlock());

    for (const auto& c : chunks)
        file << c;

    return file.getMemoryBlock();
}

// The value of a frame's channel, as a float in -1..1 that 8-, 16- and 24-bit
// integers and 32-bit floats all hold exactly.
inline float value (int frame, int channel)
{
    return static_cast<float> ((frame * 7 + channel * 13) % 61 - 30) / 64.0f;
}

// The interleaved samples of frames frames of channels channels, as integers of
// bits bits (8-bit ones unsigned) or, for floating, 32-bit floats.
inline juce::MemoryBlock samples (int channels, int bits, int frames, bool floating = false)
{
    juce::MemoryOutputStream out;

    for (int f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto v = value (f, c);

            if (floating)
                out.writeFloat (v);
            else if (bits == 8)
                out.writeByte (static_cast<char> (128 + static_cast<int> (v * 128.0f)));
            else
                for (int i = 0, n = static_cast<int> (v * static_cast<float> (1 << (bits - 1))); i < bits / 8; ++i)
                    out.writeByte (static_cast<char> ((n >> (8 * i)) & 0xff));
        }
    }

    return out.getMemoryBlock();
}
} // namespace crafted_wav
