#include "render/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

#include "common/CommandLine.h"
#include "core/RegularFile.h"

namespace
{
// A WAV file holds at most 4 GiB; the samples it can give fit in one buffer.
constexpr size_t largestInput = size_t { 1 } << 32;

// The reader pads whatever its header promises beyond the end of the data with
// silence, without a word. This counts the bytes it asks for and gets while the
// samples are read, so that a file cut short is read only as far as it goes.
class CountingStream : public juce::InputStream
{
public:
    explicit CountingStream (juce::MemoryBlock&& bytes) : source (std::move (bytes)) {}

    juce::int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return source.isExhausted(); }
    juce::int64 getPosition() override { return source.getPosition(); }
    bool setPosition (juce::int64 position) override { return source.setPosition (position); }

    int read (void* destination, int size) override
    {
        const auto got = source.read (destination, size);
        asked += static_cast<juce::uint64> (juce::jmax (0, size));
        given += static_cast<juce::uint64> (juce::jmax (0, got));
        return got;
    }

    void startCounting() noexcept { asked = given = 0; }

    const void* getData() const noexcept { return source.getData(); }
    size_t getDataSize() const noexcept { return source.getDataSize(); }

    juce::uint64 asked = 0, given = 0;

private:
    juce::MemoryInputStream source;
};

juce::uint64 littleEndian (const juce::uint8* p, int numBytes) noexcept
{
    juce::uint64 value = 0;

    for (int i = numBytes; --i >= 0;)
        value = (value << 8) | p[i];

    return value;
}

// Where JUCE's WAV reader finds a file's format and its audio, found by walking
// the chunks as it walks them: from the RIFF (or ds64) size's end no further, no
// chunk further than the bytes there are, and of two format or data chunks the
// last.
struct ChunkWalk
{
    bool isWav = false, isRF64 = false, hasSizes = false; // hasSizes: RIFF, or RF64 with its ds64 chunk
    size_t fileSize = 0, end = 0;                          // end: where the RIFF size says the file ends
    const juce::uint8* format = nullptr;
    size_t formatSize = 0;                                 // the bytes of it that are there
    bool hasData = false;
    size_t dataStart = 0, dataSizeAt = 0;                  // dataSizeAt: the size field the reader takes
    int dataSizeBytes = 4;
    juce::uint64 dataSize = 0;
    juce::String runsPast;                                 // the chunk whose size ran past the file's end, if one did
};

ChunkWalk walkChunks (const juce::uint8* data, size_t size)
{
    ChunkWalk walk;
    walk.fileSize = size;

    // A chunk whose size runs past the file's end is where the walk ends.
    const auto noteRunsPast = [&] (size_t chunk, juce::uint64 claimed)
    {
        if (claimed <= size - juce::jmin (chunk + 8, size))
            return;

        juce::String name;

        for (size_t i = 0; i < 4; ++i)
            name << (data[chunk + i] >= 0x20 && data[chunk + i] < 0x7f ? static_cast<char> (data[chunk + i]) : '?');

        walk.runsPast = "its '" + name + "' chunk at byte " + juce::String (chunk) + " says it holds " + juce::String (claimed)
                        + " bytes, past the file's end at byte " + juce::String (size);
    };

    if (size < 12 || std::memcmp (data + 8, "WAVE", 4) != 0)
        return walk;

    walk.isRF64 = std::memcmp (data, "RF64", 4) == 0;
    walk.isWav = walk.isRF64 || std::memcmp (data, "RIFF", 4) == 0;

    if (! walk.isWav)
        return walk;

    constexpr auto most = std::numeric_limits<juce::uint64>::max();
    juce::uint64 end = 8 + littleEndian (data + 4, 4);
    size_t chunk = 12;

    if (walk.isRF64)
    {
        // Its sizes are in a ds64 chunk of 28 bytes or more, first after WAVE.
        if (size < 48 || std::memcmp (data + 12, "ds64", 4) != 0 || littleEndian (data + 16, 4) < 28)
            return walk;

        const auto riffSize = littleEndian (data + 20, 8), length = littleEndian (data + 16, 4);
        end = riffSize > most - 8 ? most : riffSize + 8;
        walk.dataSize = juce::jmin (littleEndian (data + 28, 8), static_cast<juce::uint64> (std::numeric_limits<juce::int64>::max()));
        walk.dataSizeAt = 28;
        walk.dataSizeBytes = 8;
        chunk = static_cast<size_t> (juce::jmin (static_cast<juce::uint64> (size), 20 + length + (length & 1)));
        noteRunsPast (12, length);
    }

    walk.hasSizes = true;
    walk.end = static_cast<size_t> (juce::jmin (end, static_cast<juce::uint64> (size)));

    // A header cut short after its name reads as a chunk of no bytes, as the reader reads it.
    while (chunk < walk.end && size - chunk >= 4)
    {
        const auto* id = data + chunk;
        const auto body = juce::jmin (chunk + 8, size);
        const auto claimed = size - chunk >= 8 ? littleEndian (data + chunk + 4, 4) : 0;
        auto length = juce::jmin (claimed, static_cast<juce::uint64> (size - body));

        if (std::memcmp (id, "fmt ", 4) == 0)
        {
            walk.format = data + body;
            walk.formatSize = static_cast<size_t> (length);
        }
        else if (std::memcmp (id, "data", 4) == 0)
        {
            walk.hasData = true;
            walk.dataStart = body;

            if (! walk.isRF64)
            {
                walk.dataSize = claimed;
                walk.dataSizeAt = chunk + 4;
            }
            else if (walk.dataSize > 0)
            {
                length = juce::jmin (walk.dataSize, static_cast<juce::uint64> (size - body));
            }
        }

        noteRunsPast (chunk, claimed);
        chunk = static_cast<size_t> (body + length + (length & 1));
    }

    return walk;
}

// Why a chunk the reader looked for is missing, where the walk shows it.
juce::String whereItEnded (const ChunkWalk& walk)
{
    if (walk.runsPast.isNotEmpty())
        return ": " + walk.runsPast;

    if (walk.end < walk.fileSize)
        return " before byte " + juce::String (walk.end) + ", where its RIFF size ends it";

    return {};
}

// Why the WAV reader refused the file, which it does not say, read from the
// header as the reader read it.
juce::String whatIsNotRead (const CountingStream& bytes)
{
    const auto walk = walkChunks (static_cast<const juce::uint8*> (bytes.getData()), bytes.getDataSize());

    if (! walk.isWav)
        return "it does not begin as one does, with RIFF (or RF64) and WAVE";

    if (! walk.hasSizes)
        return "it is an RF64 file without the ds64 chunk, first after WAVE, that gives its sizes";

    if (walk.format == nullptr)
        return "it has no format chunk" + whereItEnded (walk);

    if (walk.formatSize < 16)
        return "its format chunk holds " + juce::String (walk.formatSize) + " bytes, short of the 16 of a format";

    const auto* format = walk.format;
    auto tag = littleEndian (format, 2);
    const auto channels = littleEndian (format + 2, 2), rate = littleEndian (format + 4, 4),
               blockAlign = littleEndian (format + 12, 2), bits = littleEndian (format + 14, 2);
    const juce::String samples = ", and the tool reads 8-, 16-, 24- and 32-bit integer and 32-bit floating-point samples";

    // WAVE_FORMAT_EXTENSIBLE keeps the real format in a sub-format: the format's tag
    // followed by the standard 12 bytes, or ambisonic integers.
    if (tag == 0xfffe)
    {
        static constexpr juce::uint8 standard[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 },
                                     ambisonic[] = { 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

        if (walk.formatSize < 40)
            return "its extensible format chunk holds " + juce::String (walk.formatSize) + " bytes, short of the 40 of such a format";

        tag = littleEndian (format + 24, 4);

        if (std::memcmp (format + 28, standard, 12) != 0 && ! (tag == 1 && std::memcmp (format + 28, ambisonic, 12) == 0))
            return "its samples are in an extensible sub-format of its own" + samples;
    }

    if (tag != 1 && tag != 3)
        return "its samples are in WAV format 0x" + juce::String::toHexString (static_cast<int> (tag)).paddedLeft ('0', 4)
               + " (compressed or encoded)" + samples;

    if (channels == 0)
        return "its format chunk gives it no channels";

    if (rate == 0 || rate > static_cast<juce::uint64> (std::numeric_limits<int>::max()))
        return "its sample rate is " + juce::String (rate) + " Hz";

    // The reader takes a sample size above 64 bits for a mistake, and the frame's
    // size from the bytes a second instead.
    auto frameBytes = static_cast<juce::int64> (channels * bits / 8);
    auto readBits = bits;

    if (bits > 64)
    {
        frameBytes = static_cast<juce::int32> (littleEndian (format + 8, 4)) / static_cast<juce::int32> (rate);
        readBits = static_cast<juce::uint32> (8u * static_cast<juce::uint32> (frameBytes)) / channels;
    }

    if (tag == 3 && readBits != 32)
        return "its samples are " + juce::String (bits) + "-bit floating point" + samples;

    if (readBits != 8 && readBits != 16 && readBits != 24 && readBits != 32)
        return "its samples are " + juce::String (bits) + "-bit integers" + samples;

    const auto takes = " bytes, where " + juce::String (channels) + " channels of " + juce::String (readBits) + "-bit samples take "
                       + juce::String (channels * readBits / 8);

    if (frameBytes != static_cast<juce::int64> (channels * readBits / 8))
        return "its bytes a second make frames of " + juce::String (frameBytes) + takes;

    if (blockAlign != (static_cast<juce::uint64> (frameBytes) & 0xffff))
        return "its block alignment is " + juce::String (blockAlign) + takes;

    if (! walk.hasData)
        return "it has no data chunk" + whereItEnded (walk);

    return {};
}

// A recording stopped before its header was finished leaves a data size of 0
// with the audio after it. After an empty data chunk of a finished file come
// other chunks, each named in letters and sized within the file, or nothing.
bool onlyChunksFollow (const juce::uint8* data, size_t from, size_t size)
{
    for (auto chunk = from; chunk < size;)
    {
        if (size - chunk < 8)
            return false;

        for (int i = 0; i < 4; ++i)
            if (data[chunk + i] < 0x20 || data[chunk + i] >= 0x7f)
                return false;

        const auto length = littleEndian (data + chunk + 4, 4);

        if (length > size - chunk - 8)
            return false;

        chunk += static_cast<size_t> (8 + length + (length & 1));
    }

    return true;
}

// Gives an unfinished recording's data chunk the size of the rest of the file;
// true when it did.
bool sizeUnfinishedData (juce::MemoryBlock& bytes)
{
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();
    const auto walk = walkChunks (data, size);

    if (! walk.hasData || walk.dataSize != 0 || onlyChunksFollow (data, walk.dataStart, size))
        return false;

    for (int i = 0; i < walk.dataSizeBytes; ++i)
        data[walk.dataSizeAt + static_cast<size_t> (i)] = static_cast<juce::uint8> ((static_cast<juce::uint64> (size - walk.dataStart) >> (8 * i)) & 0xff);

    return true;
}

juce::String seconds (juce::int64 frames, double sampleRate)
{
    return juce::String (static_cast<double> (frames) / sampleRate, 2) + " s";
}
} // namespace

bool WavFile::read (const juce::File& file, RenderAudio& audio, juce::String& error, juce::String& warning)
{
    // Read once, as a regular file: a pipe or a device that appeared at the path
    // since it was checked is refused rather than waited on.
    juce::String why;
    auto bytes = vorel::RegularFile::read (file, largestInput, &why);

    if (! bytes.has_value())
    {
        error = "cannot read " + file.getFullPathName() + ": " + why;
        return false;
    }

    const auto unfinished = sizeUnfinishedData (*bytes);
    auto owned = std::make_unique<CountingStream> (std::move (*bytes));
    const auto fileSize = static_cast<juce::int64> (owned->getDataSize());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (owned.get(), false));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";

        if (const auto unreadable = whatIsNotRead (*owned); unreadable.isNotEmpty())
            error << ": " << unreadable;

        return false;
    }

    auto* stream = owned.release(); // the reader owns it now

    // A header may claim far more than the file holds (one written to a pipe
    // claims 4 GiB): room is made for no more frames than its bytes can be.
    const auto claimed = reader->lengthInSamples;
    const auto frameBytes = juce::jmax (juce::int64 { 1 }, static_cast<juce::int64> (reader->numChannels * reader->bitsPerSample / 8));
    const auto room = juce::jmin (claimed, fileSize / frameBytes);

    if (room > std::numeric_limits<int>::max() || reader->numChannels < 1)
    {
        error = file.getFullPathName() + " is empty or too long";
        return false;
    }

    // Of a file with more channels, the render processes the first two: no more are
    // read, so that a file of many channels takes no more room than a stereo one.
    audio.channelsInFile = static_cast<int> (reader->numChannels);
    audio.samples.setSize (juce::jmin (audio.channelsInFile, 2), static_cast<int> (room));
    stream->startCounting();
    reader->read (&audio.samples, 0, static_cast<int> (room), 0, true, true);
    audio.sampleRate = reader->sampleRate;

    // Every frame takes the same number of bytes, so the share of the bytes asked
    // for that came is the share of the frames that are there.
    const auto held = stream->given < stream->asked
                          ? static_cast<int> (static_cast<juce::uint64> (room) * stream->given / stream->asked)
                          : static_cast<int> (room);

    if (held < claimed)
    {
        audio.samples.setSize (audio.samples.getNumChannels(), held, true);
        warning = "the input " + file.getFullPathName() + " holds " + seconds (held, audio.sampleRate) + "; its header says "
                  + seconds (claimed, audio.sampleRate) + " (the file was cut short): only what it holds is rendered";
    }

    if (unfinished && held > 0)
        warning = "the input " + file.getFullPathName() + " holds " + seconds (held, audio.sampleRate)
                  + "; its header says 0.00 s (a recording stopped before its header was finished): all it holds is rendered";

    // The output keeps the input's sample format, as far as a WAV file can be written.
    const auto bits = static_cast<int> (reader->bitsPerSample);
    audio.bitsPerSample = bits == 8 || bits == 16 || bits == 24 || bits == 32 ? bits : 32;
    return true;
}

juce::String WavFile::describe (const RenderAudio& audio)
{
    const auto channels = audio.samples.getNumChannels();
    return juce::String (channels) + (channels == 1 ? " channel, " : " channels, ") + juce::String (audio.bitsPerSample)
           + (audio.bitsPerSample == 32 ? "-bit float, " : "-bit, ") + juce::String (audio.sampleRate, 0) + " Hz, "
           + seconds (audio.samples.getNumSamples(), audio.sampleRate);
}

// A link keeps its link and its target gets the render; anything but a file is
// left alone.
juce::String WavFile::write (const juce::File& file, const RenderAudio& audio)
{
    juce::MemoryBlock bytes;

    {
        juce::WavAudioFormat wav;
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), audio.sampleRate, static_cast<unsigned int> (audio.samples.getNumChannels()),
                                 audio.bitsPerSample, {}, 0));

        if (writer == nullptr)
            return "cannot write a WAV file with " + describe (audio);

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio.samples, 0, audio.samples.getNumSamples()))
            return "writing " + file.getFullPathName() + " failed";
    }

    return CommandLine::writeOutput (file, bytes.getData(), bytes.getSize());
}
