#include "render/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

#include "core/FileReplacement.h"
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

juce::uint32 littleEndian (const juce::uint8* p, int numBytes) noexcept
{
    juce::uint32 value = 0;

    for (int i = numBytes; --i >= 0;)
        value = (value << 8) | p[i];

    return value;
}

// Why the WAV reader refused the file, for the formats it does not read: it says
// no more than that it could not. Only the format chunk is looked at, within
// the bytes there are.
juce::String whatIsNotRead (const CountingStream& bytes)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getDataSize();

    if (size < 12 || (std::memcmp (data, "RIFF", 4) != 0 && std::memcmp (data, "RF64", 4) != 0)
        || std::memcmp (data + 8, "WAVE", 4) != 0)
        return {};

    for (size_t chunk = 12; chunk + 8 <= size;)
    {
        const auto length = static_cast<size_t> (littleEndian (data + chunk + 4, 4));

        if (std::memcmp (data + chunk, "fmt ", 4) == 0)
        {
            if (length < 16 || chunk + 8 + 16 > size)
                return {};

            const auto* format = data + chunk + 8;
            auto tag = littleEndian (format, 2);
            const auto bits = littleEndian (format + 14, 2);

            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format's first two bytes.
            if (tag == 0xfffe && length >= 26 && chunk + 8 + 26 <= size)
                tag = littleEndian (format + 24, 2);

            if (tag == 3 && bits != 32)
                return "its samples are " + juce::String (bits) + "-bit floating point";

            if (tag == 1 && bits > 32)
                return "its samples are " + juce::String (bits) + "-bit integers";

            if (tag != 1 && tag != 3)
                return "its samples are in WAV format 0x" + juce::String::toHexString (static_cast<int> (tag)).paddedLeft ('0', 4)
                       + " (compressed or encoded)";

            return {};
        }

        // Chunks are padded to an even length.
        if (length > size - chunk - 8)
            return {};

        chunk += 8 + length + (length & 1);
    }

    return {};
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

    auto owned = std::make_unique<CountingStream> (std::move (*bytes));
    const auto fileSize = static_cast<juce::int64> (owned->getDataSize());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (owned.get(), false));

    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";

        if (const auto unreadable = whatIsNotRead (*owned); unreadable.isNotEmpty())
            error << ": " << unreadable << ", and the tool reads 8-, 16-, 24- and 32-bit integer and 32-bit floating-point samples";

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

    audio.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (room));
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

    if (juce::String why; ! vorel::FileReplacement::replaceWith (file, bytes, &why))
        return "cannot write " + file.getFullPathName() + ": " + why;

    return {};
}
