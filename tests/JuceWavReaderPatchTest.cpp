#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "CraftedWav.h"

// JUCE's WAV reader as the build patches it: whatever a header says, the reader
// either reads what the file holds or refuses it, and neither hangs nor crashes.
namespace
{
struct Outcome
{
    std::atomic<bool> ended { false };
    bool opened = false;
    unsigned int channels = 0;
    juce::int64 length = 0;
    juce::AudioBuffer<float> audio;
};

// Opens the file and reads its first frames (as many as it holds, of the first
// channelsToRead channels) on a thread of its own, waiting a few seconds at
// most: the unpatched reader looped for ever on some headers, and such a case
// must fail, not hang. The thread owns what it works on, so one that never ends
// touches nothing of the test's.
std::shared_ptr<Outcome> read (const juce::MemoryBlock& bytes, int channelsToRead, int framesToRead)
{
    auto outcome = std::make_shared<Outcome>();

    std::thread ([outcome, bytes, channelsToRead, framesToRead]
                 {
                     std::unique_ptr<juce::AudioFormatReader> reader (
                         juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (bytes, false), true));

                     if (reader != nullptr)
                     {
                         outcome->opened = true;
                         outcome->channels = reader->numChannels;
                         outcome->length = reader->lengthInSamples;
                         outcome->audio.setSize (channelsToRead, framesToRead);
                         reader->read (&outcome->audio, 0, framesToRead, 0, true, true);
                     }

                     outcome->ended = true;
                 })
        .detach();

    for (int waited = 0; waited < 10000 && ! outcome->ended; waited += 10)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return outcome;
}
} // namespace

TEST (JuceWavReaderPatch, EveryHeaderIsReadOrRefusedWithoutHangingOrCrashing)
{
    using namespace crafted_wav;
    const auto data = [] (int channels, int bits, int frames, bool floating = false)
    { return chunk ("data", samples (channels, bits, frames, floating)); };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        unsigned int channels;  // 0: refused
        juce::int64 length;
        int channelsRead;       // of the frames the file holds, these are read and checked
        int framesRead;
    };

    const auto allOnes = ~juce::uint64 { 0 };
    const Case cases[] = {
        // Read as a signed count, 65535 channels were -1 and 32768 some four billion.
        { "65535 channels of 8 bits", riff ({ formatChunk ({ 1, 65535, 8 }), data (65535, 8, 4) }), 65535, 4, 2, 4 },
        { "32768 channels of 16 bits, whose block alignment is 0 in its 16 bits",
          riff ({ formatChunk ({ 1, 32768, 16 }), data (32768, 16, 4) }), 32768, 4, 2, 4 },
        // A frame larger than the reader's buffer made it read nothing, for ever.
        { "1500 channels of 32-bit floats, all read", riff ({ formatChunk ({ 3, 1500, 32 }), data (1500, 32, 8, true) }), 1500, 8, 1500, 8 },
        { "the data before the format", riff ({ data (2, 16, 480), formatChunk ({}) }), 2, 480, 2, 480 },
        { "an empty chunk before the format", riff ({ chunk ("JUNK", {}), formatChunk ({}), data (2, 16, 480) }), 2, 480, 2, 480 },
        { "RF64 whose sizes are all ones, written to a pipe", rf64 ({ formatChunk ({}), chunk ("data", samples (2, 16, 480), 0xffffffffu) }, allOnes, allOnes),
          2, (std::numeric_limits<juce::int64>::max() - 80) / 4, 2, 480 }, // as many frames as a stream's positions reach past the data's start
        { "a list that claims more than the file holds", riff ({ formatChunk ({}), data (2, 16, 480), chunk ("LIST", juce::MemoryBlock ("adtl", 4), 1000) }),
          2, 480, 2, 480 },
        { "24-bit floats", riff ({ formatChunk ({ 3, 2, 24 }), data (2, 24, 480) }), 0, 0, 0, 0 },
        { "16-bit floats", riff ({ formatChunk ({ 3, 2, 16 }), data (2, 16, 480) }), 0, 0, 0, 0 },
        { "24-bit floats, extensible", riff ({ formatChunk ({ 0xfffe, 2, 24, 48000, {}, {}, 3 }), data (2, 24, 480) }), 0, 0, 0, 0 },
        { "a block alignment of 6 for 2 channels of 16 bits", riff ({ formatChunk ({ 1, 2, 16, 48000, 6 }), data (2, 16, 480) }), 0, 0, 0, 0 },
        { "12-bit integers", riff ({ formatChunk ({ 1, 2, 12, 48000, 4 }), data (2, 16, 480) }), 0, 0, 0, 0 },
        { "a format chunk of 14 bytes", riff ({ chunk ("fmt ", juce::MemoryBlock (formatChunk ({}).begin() + 8, 14)), data (2, 16, 480) }),
          0, 0, 0, 0 },
        { "no data chunk", riff ({ formatChunk ({}) }), 0, 0, 0, 0 },
        { "a rate of -1, a byte rate of -2^31 and 65535-bit samples",
          riff ({ formatChunk ({ 1, 2, 65535, 0xffffffffu, 4, 0x80000000u }), data (2, 16, 480) }), 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = read (c.bytes, c.channelsRead, c.framesRead);

        if (! outcome->ended)
        {
            ADD_FAILURE() << "the reader did not end";
            continue;
        }

        EXPECT_EQ (outcome->opened, c.channels > 0);
        EXPECT_EQ (outcome->channels, c.channels);
        EXPECT_EQ (outcome->length, c.length);
        int unlike = 0;

        for (int ch = 0; ch < outcome->audio.getNumChannels(); ++ch)
            for (int i = 0; i < outcome->audio.getNumSamples(); ++i)
                unlike += outcome->audio.getSample (ch, i) != value (i, ch) ? 1 : 0;

        EXPECT_EQ (unlike, 0);
    }
}
