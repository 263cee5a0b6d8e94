/*
 * Decodes WAV and Ogg Vorbis bytes held in memory into clips of interleaved 16-bit samples. WAV is
 * parsed here: the chunks are walked first, the format is checked next, and only then are the
 * samples converted one by one, which rely on those checks. For Ogg the pages are checked for
 * completeness and damage before stb_vorbis gets to see the bytes. Faults in the content end in a
 * ContentError that starts with the file's name, so a caller gets either a whole clip or an
 * exception.
 */
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioClip.h"
#include "engine/reflect/ContentError.h"
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

// Declarations only here; the decoder itself is compiled once, at the end of this file.
#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace engine
{

namespace
{

// Being noreturn, it lets the code after a check count on that check having passed.
[[noreturn]] void Fail(const std::string& file, const std::string& what)
{
    throw ContentError(file + ": " + what);
}

// Puts the low byte first whatever the machine's own byte order or the alignment of `p`: the bytes
// 34 12 (hex) give 0x1234. The caller must have made sure that the bytes exist.
std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The tag's type has room for four characters and the terminating zero, which is not compared.
// Bytes too short to hold the tag give false.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5])
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The rate comes as a long long so that any 32-bit value from a file arrives unchanged: 4294967295
// is reported as that and not as -1.
void CheckLayout(int channels, long long sampleRate, const std::string& file)
{
    if (channels < 1 || channels > AudioDecoder::MaxChannels)
        Fail(file, "unsupported channel count " + std::to_string(channels));
    if (sampleRate < 1 || sampleRate > AudioDecoder::MaxSampleRate)
        Fail(file, "unsupported sample rate " + std::to_string(sampleRate));
}

std::int16_t FromFloat(double value)
{
    if (std::isnan(value)) return 0;
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

constexpr std::uint16_t WavePcm = 1;
constexpr std::uint16_t WaveFloat = 3;
// Says only that the real encoding stands further on in the chunk; DecodeWav replaces it with that
// tag before the encoding is checked.
constexpr std::uint16_t WaveExtensible = 0xFFFE;

// The 'fmt ' chunk's values as the file states them. BlockAlign counts the bytes of one frame, all
// channels together, and Bits those of one sample.
struct WavFormat
{
    std::uint16_t Tag = 0;
    int Channels = 0;
    std::uint32_t SampleRate = 0;
    int BlockAlign = 0;
    int Bits = 0;
};

/// One sample of the data chunk at `p`, widened or narrowed to 16 bits.
std::int16_t ReadWavSample(const std::uint8_t* p, const WavFormat& format)
{
    // Relies on CheckWavEncoding: a float that is not 32 bits wide must be 64, and the default
    // case below must be 32-bit integer.
    if (format.Tag == WaveFloat)
    {
        if (format.Bits == 32)
        {
            const std::uint32_t raw = ReadU32(p);
            float value;
            // Copies the bit pattern into the float; a cast would convert the number instead.
            std::memcpy(&value, &raw, sizeof value);
            return FromFloat(value);
        }
        const std::uint64_t raw = ReadU32(p) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return FromFloat(value);
    }
    switch (format.Bits)
    {
    case 8: // unsigned, centred on 128
        // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
        return static_cast<std::int16_t>(ReadU16(p));
    case 24:
        // Keeps the upper two of three bytes: 56 34 12 (hex) gives 0x1234. The lowest byte is
        // dropped without rounding, as are the lower two in the 32-bit case.
        return static_cast<std::int16_t>(ReadU16(p + 1));
    default:
        return static_cast<std::int16_t>(ReadU16(p + 2));
    }
}

void CheckWavEncoding(const WavFormat& format, const std::string& file)
{
    const bool pcm = format.Tag == WavePcm &&
                     (format.Bits == 8 || format.Bits == 16 || format.Bits == 24 || format.Bits == 32);
    const bool floating = format.Tag == WaveFloat && (format.Bits == 32 || format.Bits == 64);
    if (!pcm && !floating)
        Fail(file, "unsupported WAV encoding (format tag " + std::to_string(format.Tag) + ", " +
                       std::to_string(format.Bits) + " bits); save it as integer PCM or float");
    CheckLayout(format.Channels, format.SampleRate, file);
    // Stereo at 16 bits must give 2 * 16 / 8 = 4. Together with the checks above this also rules
    // out a block size of zero, by which DecodeWav divides.
    if (format.BlockAlign != format.Channels * format.Bits / 8)
        Fail(file, "inconsistent 'fmt ' chunk (block size " + std::to_string(format.BlockAlign) + " for " +
                       std::to_string(format.Channels) + " channels of " + std::to_string(format.Bits) +
                       " bits)");
}

// Works out for each byte value what eight single-bit steps, highest bit first, do to the
// checksum. Being constexpr, the table can be built at compile time.
constexpr std::array<std::uint32_t, 256> MakeOggCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> OggCrcTable = MakeOggCrcTable();

/// The page checksum, computed with its own field (bytes 22..25) read as zero.
std::uint32_t OggPageCrc(const std::uint8_t* page, std::size_t size)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        // The checksum's top byte, mixed with the next input byte, picks the entry that stands for
        // eight bit steps at once.
        crc = (crc << 8) ^ OggCrcTable[((crc >> 24) & 0xFFu) ^ byte];
    }
    return crc;
}

/// Walks the pages so that a cut-off or damaged file is reported, never decoded: the checksums
/// keep corrupted bytes away from the decoder, which does not defend itself against them.
void CheckOggPages(std::span<const std::uint8_t> bytes, const std::string& file)
{
    if (!HasTag(bytes, 0, "OggS")) Fail(file, "not an Ogg file (no 'OggS' page at the start)");
    // The fixed part of a page header. Its last byte, at offset 26, counts the entries of the
    // segment table that follows.
    constexpr std::size_t HeaderSize = 27;
    constexpr std::uint8_t EndOfStream = 0x04;
    std::size_t pos = 0;
    std::uint8_t lastFlags = 0;
    while (pos < bytes.size())
    {
        // Cannot wrap: a page is stepped over only after it was found to fit into what is left.
        // The length is tested three times below, each time before the bytes it covers are read.
        const std::size_t left = bytes.size() - pos;
        if (left < HeaderSize) Fail(file, "truncated: the last Ogg page is cut short");
        if (!HasTag(bytes, pos, "OggS"))
            Fail(file, "damaged: no Ogg page starts at byte " + std::to_string(pos));
        if (bytes[pos + 4] != 0) Fail(file, "unsupported Ogg version " + std::to_string(bytes[pos + 4]));
        const std::size_t segments = bytes[pos + 26];
        if (left < HeaderSize + segments) Fail(file, "truncated: the last Ogg page is cut short");
        // The body's length is the sum of the table's entries: 255, 255 and 10 make 520 bytes, and
        // with 27 + 3 bytes of header a page of 550.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += bytes[pos + HeaderSize + i];
        if (left < HeaderSize + segments + body) Fail(file, "truncated: the last Ogg page is cut short");
        const std::size_t pageSize = HeaderSize + segments + body;
        if (OggPageCrc(bytes.data() + pos, pageSize) != ReadU32(bytes.data() + pos + 22))
            Fail(file, "damaged: the Ogg page at byte " + std::to_string(pos) + " fails its checksum");
        // After the loop this holds the flags of the file's last page, the only ones the
        // end-of-stream check looks at.
        lastFlags = bytes[pos + 5];
        pos += pageSize;
    }
    if (!(lastFlags & EndOfStream)) Fail(file, "truncated: the stream ends before its end-of-stream page");
}

// Lets unique_ptr close the decoder on every way out, including the exceptions thrown by Fail.
struct VorbisCloser
{
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

} // namespace

std::unique_ptr<AudioClip> AudioDecoder::DecodeWav(std::span<const std::uint8_t> bytes,
                                                   const std::string& file)
{
    if (!HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE"))
        Fail(file, "not a WAV file (no RIFF/WAVE header)");

    WavFormat format;
    bool hasFormat = false;
    std::span<const std::uint8_t> data;
    bool hasData = false;
    // Skips the RIFF tag, its size field, which is not used, and the WAVE tag. The check above
    // proved that these 12 bytes exist, so the subtraction in the loop condition cannot wrap.
    std::size_t pos = 12;
    while (bytes.size() - pos >= 8)
    {
        const std::string id(reinterpret_cast<const char*>(bytes.data() + pos), 4);
        const std::uint32_t size = ReadU32(bytes.data() + pos + 4);
        pos += 8;
        // Compares with what remains instead of adding to `pos`, so a huge size cannot overflow
        // the sum.
        if (size > bytes.size() - pos)
            Fail(file, "truncated: the '" + id + "' chunk needs " + std::to_string(size) +
                           " bytes but only " + std::to_string(bytes.size() - pos) + " remain");
        const std::uint8_t* body = bytes.data() + pos;
        // Chunks may come in any order, as nothing is decoded until the walk is over. Of several
        // 'fmt ' chunks the last one counts, of several 'data' chunks the first; other chunks are
        // stepped over.
        if (id == "fmt ")
        {
            if (size < 16) Fail(file, "the 'fmt ' chunk is too short");
            format.Tag = ReadU16(body);
            format.Channels = ReadU16(body + 2);
            format.SampleRate = ReadU32(body + 4);
            format.BlockAlign = ReadU16(body + 12);
            format.Bits = ReadU16(body + 14);
            if (format.Tag == WaveExtensible)
            {
                if (size < 40) Fail(file, "the extensible 'fmt ' chunk is too short");
                format.Tag = ReadU16(body + 24); // the sub-format GUID starts with the plain tag
            }
            hasFormat = true;
        }
        else if (id == "data" && !hasData)
        {
            data = bytes.subspan(pos, size);
            hasData = true;
        }
        // Chunks are word aligned; a missing pad byte at the very end is harmless.
        pos = std::min(bytes.size(), pos + size + (size & 1u));
    }
    // One to seven bytes are left over, too few for a chunk's tag and size.
    if (pos != bytes.size()) Fail(file, "truncated: the file ends inside a chunk header");
    if (!hasFormat) Fail(file, "no 'fmt ' chunk");
    if (!hasData) Fail(file, "no 'data' chunk");
    // Has to precede the divisions below, which need a block size and a sample size above zero.
    CheckWavEncoding(format, file);
    const std::size_t frameBytes = static_cast<std::size_t>(format.BlockAlign);
    if (data.size() % frameBytes != 0) Fail(file, "truncated: the 'data' chunk ends inside a sample frame");

    const std::size_t sampleBytes = static_cast<std::size_t>(format.Bits / 8);
    // Counts single samples, not frames: 8 data bytes of 16-bit stereo give 4 samples, or 2
    // frames. An empty 'data' chunk gives a clip without frames.
    std::vector<std::int16_t> samples(data.size() / sampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = ReadWavSample(data.data() + i * sampleBytes, format);
    return std::make_unique<AudioClip>(format.Channels, static_cast<int>(format.SampleRate),
                                       std::move(samples));
}

std::unique_ptr<AudioClip> AudioDecoder::DecodeOggVorbis(std::span<const std::uint8_t> bytes,
                                                         const std::string& file)
{
    CheckOggPages(bytes, file);
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) Fail(file, "too large for a sound clip");

    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis)
        Fail(file,
             "not a Vorbis stream, or its headers are damaged (decoder error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    CheckLayout(info.channels, info.sample_rate, file);

    const int channels = info.channels;
    constexpr int FramesPerRead = 4096;
    // Sized in shorts, not frames: stereo needs 4096 * 2 = 8192.
    std::vector<short> buffer(static_cast<std::size_t>(FramesPerRead * channels));
    std::vector<std::int16_t> samples;
    // The call takes the buffer's length in shorts but returns frames per channel, hence the
    // multiplication when appending. Zero ends the loop.
    while (const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), channels, buffer.data(),
                                                                       static_cast<int>(buffer.size())))
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + frames * channels);
    // A return of zero does not tell the end of the stream from a failure, so the error state
    // decides whether the samples gathered are kept.
    error = stb_vorbis_get_error(vorbis.get());
    if (error != VORBIS__no_error)
        Fail(file, "damaged Vorbis audio (decoder error " + std::to_string(error) + ")");
    return std::make_unique<AudioClip>(channels, static_cast<int>(info.sample_rate), std::move(samples));
}

} // namespace engine

// The decoder's implementation, kept last so its internal macros reach none of the code above.
#undef STB_VORBIS_HEADER_ONLY
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wtype-limits"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
