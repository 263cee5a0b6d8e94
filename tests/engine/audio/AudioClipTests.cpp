/*
 * Feeds generated WAV files and an Ogg Vorbis fixture to the audio clip loader and checks the
 * decoded 16-bit samples, channel count, rate and length. Damaged inputs are derived from good
 * ones by cutting, overwriting or flipping bytes, and must end in a ContentError that names the
 * file and the reason. Clips are loaded through the asset database, by a path without extension,
 * or straight from a file with AudioClip::FromFile.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestContent.h"
#include "engine/reflect/ContentError.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using engine::AssetDatabase;
using engine::AudioClip;
using engine::ContentError;
using namespace audiotest;

namespace
{

// Copies the values as they lie in memory, four bytes each. WAV data is little-endian, so the
// result suits a little-endian machine.
std::vector<std::uint8_t> FloatBytes(std::initializer_list<float> values)
{
    std::vector<std::uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

std::vector<std::uint8_t> DoubleBytes(std::initializer_list<double> values)
{
    std::vector<std::uint8_t> out(values.size() * 8);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

/// Rewrites the checksum of the Ogg page at `start` after a test has edited it on purpose.
void ResealOggPage(std::vector<std::uint8_t>& bytes, std::size_t start, std::size_t size)
{
    // The checksum covers the whole page including its own four bytes, which count as zero while
    // it is computed.
    std::fill(bytes.begin() + start + 22, bytes.begin() + start + 26, 0);
    std::uint32_t crc = 0;
    for (std::size_t i = start; i < start + size; ++i)
    {
        // Ogg's CRC takes the highest bit first, starts from zero and has no final inversion, so
        // the common zlib crc32 would give a different value.
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    // Stored with the lowest byte first.
    for (int k = 0; k < 4; ++k)
        bytes[start + 22 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

/// The message of the ContentError that loading `path` throws, or a note that none came.
std::string LoadError(AssetDatabase& database, const std::string& path)
{
    try
    {
        database.Load(path);
    }
    catch (const ContentError& e)
    {
        return e.Messages().front();
    }
    // Contains neither a file name nor an expected reason, so a load that wrongly succeeds fails
    // the caller's text checks.
    return "(no error)";
}

} // namespace

TEST(AudioClipTest, DecodesEveryWavEncodingTo16BitSamples)
{
    struct Case
    {
        const char* Name;
        WavLayout Layout;
        std::vector<std::uint8_t> Data;
        std::vector<std::int16_t> Expected;
    };
    // Integers are brought to 16 bits by position: the unsigned byte 255 becomes (255 - 128) * 256
    // = 32512, and the 24-bit value 0x123456 keeps its upper bits, 0x1234. Floats are multiplied
    // by 32767 and rounded, so 0.5 gives 16384 and -1.0 gives -32767, not -32768.
    const Case cases[] = {
        {"Unsigned8", {.Bits = 8}, {0, 128, 255}, {-32768, 0, 32512}},
        {"Stereo16",
         {.Channels = 2, .SampleRate = 44100},
         {0xE8, 0x03, 0x18, 0xFC, 0xFF, 0x7F, 0x00, 0x80},
         {1000, -1000, 32767, -32768}},
        {"Packed24", {.Bits = 24}, {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, {0x1234, -1}},
        {"Int32", {.Bits = 32}, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80}, {32767, -32768}},
        // Out-of-range floats are clipped, not wrapped.
        {"Float32", {.Tag = 3, .Bits = 32}, FloatBytes({0.5f, -1.0f, 2.0f}), {16384, -32767, 32767}},
        {"Float64", {.Tag = 3, .Bits = 64}, DoubleBytes({0.25, -0.25}), {8192, -8192}},
        {"Extensible", {.Channels = 2, .Extensible = true}, {0x01, 0x00, 0x02, 0x00}, {1, 2}},
    };
    TempContent content;
    for (const Case& c : cases)
        content.Write(std::string("Sounds/") + c.Name + ".wav", MakeWav(c.Layout, c.Data));

    AssetDatabase database(content.Root());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const AudioClip* clip = database.Load<AudioClip>(std::string("Sounds/") + c.Name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.Name);
        EXPECT_EQ(clip->Channels(), c.Layout.Channels);
        EXPECT_EQ(clip->SampleRate(), static_cast<int>(c.Layout.SampleRate));
        EXPECT_EQ(clip->Samples(), c.Expected);
        // Length counts frames, not samples: the four samples of Stereo16 are two frames, which
        // last 2 / 44100 seconds.
        EXPECT_FLOAT_EQ(clip->Length(),
                        static_cast<float>(c.Expected.size() / c.Layout.Channels) / c.Layout.SampleRate);
    }
}

TEST(AudioClipTest, SkipsUnknownChunksAndTheirPadding)
{
    // An odd-sized "LIST" chunk before the data, padded to an even length, as editors write it.
    std::vector<std::uint8_t> bytes = MakeWav({}, {0x10, 0x00});
    // The declared size is 3, but a fourth byte pads the chunk. A reader that moved on by 3 would
    // take the padding for the start of the next chunk's name and never find "data".
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    const auto dataChunk = std::search(bytes.begin(), bytes.end(), std::begin("data"), std::end("data") - 1);
    bytes.insert(dataChunk, list.begin(), list.end());
    TempContent content;
    const auto file = content.Write("Tagged.wav", bytes);

    const std::unique_ptr<AudioClip> clip = AudioClip::FromFile(file);
    EXPECT_EQ(clip->Samples(), std::vector<std::int16_t>{16});
}

TEST(AudioClipTest, DecodesTheOggVorbisFixture)
{
    // Tone.ogg: half a second of a 440 Hz sine at half scale, mono, 22050 Hz.
    AssetDatabase database(fs::path(GOALRUSH_SOURCE_DIR) / "tests" / "fixtures");
    const AudioClip* clip = database.Load<AudioClip>("audio/Tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Tone");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    // 11025 frames at 22050 Hz are the half second checked next.
    EXPECT_EQ(clip->FrameCount(), 11025u);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    int peak = 0;
    for (const std::int16_t s : clip->Samples())
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Half of full scale is about 16384; Vorbis is lossy, so the peak may be off by some hundreds.
    EXPECT_NEAR(peak, 16384, 1200);
}

TEST(AudioClipTest, BrokenFilesAreContentErrorsNamingTheFile)
{
    const std::vector<std::uint8_t> ogg = ReadFile(FixtureFile("Tone.ogg"));
    ASSERT_GT(ogg.size(), 1000u);
    // The "vorbis" signature of the first packet overwritten: once as damage, once resealed so that
    // only the decoder can tell.
    std::vector<std::uint8_t> badHeader = ogg;
    // The first page has a 27-byte header and one segment length, so its packet starts at byte 28
    // with the packet type, and the six letters of "vorbis" fill bytes 29 to 34.
    std::fill(badHeader.begin() + 29, badHeader.begin() + 35, 'x');
    std::vector<std::uint8_t> notVorbis = badHeader;
    // The first page is 58 bytes long: 28 bytes of header and the 30-byte identification packet.
    ResealOggPage(notVorbis, 0, 58);
    std::vector<std::uint8_t> flipped = ogg;
    flipped[flipped.size() - 100] ^= 0x10; // one bit of the audio, as a bad copy would damage it
    const std::vector<std::uint8_t> emptyWav = MakeWav({}, {});
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd', '!'};
    struct Case
    {
        const char* File;
        std::vector<std::uint8_t> Bytes;
        const char* Expected; // part of the message
    };
    // Rows are built so that a single check applies. NoData loses the 8-byte header of its data
    // chunk, while CutHeader loses just the size half of it. CutFrame has 6 bytes where a 16-bit
    // stereo frame takes 4, so it ends in the middle of a frame. NineChannels holds 18 bytes, one
    // whole frame, leaving the channel count as the reason. WavInside shows that content must
    // match the extension.
    const Case cases[] = {
        {"Empty.wav", {}, "not a WAV file"},
        {"Garbage.wav", garbage, "not a WAV file"},
        {"NoData.wav", std::vector<std::uint8_t>(emptyWav.begin(), emptyWav.end() - 8), "no 'data'"},
        {"CutData.wav", MakeWav({.DeclaredDataSize = 1000}, std::vector<std::uint8_t>(10)), "truncated"},
        {"CutFrame.wav", MakeWav({.Channels = 2}, std::vector<std::uint8_t>(6)), "truncated"},
        {"CutHeader.wav", std::vector<std::uint8_t>(emptyWav.begin(), emptyWav.end() - 4), "truncated"},
        {"Adpcm.wav", MakeWav({.Tag = 2, .Bits = 4}, std::vector<std::uint8_t>(4)),
         "unsupported WAV encoding"},
        {"NoRate.wav", MakeWav({.SampleRate = 0}, std::vector<std::uint8_t>(4)), "sample rate 0"},
        {"NineChannels.wav", MakeWav({.Channels = 9}, std::vector<std::uint8_t>(18)), "channel count 9"},
        {"Noise.ogg", garbage, "not an Ogg file"},
        {"Cut.ogg", std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + ogg.size() / 2), "truncated"},
        {"LastPageMissing.ogg", std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 58), "end-of-stream"},
        {"WavInside.ogg", SilentWav(0.1), "not an Ogg file"},
        {"BadHeader.ogg", badHeader, "fails its checksum"},
        {"Flipped.ogg", flipped, "fails its checksum"},
        {"NotVorbis.ogg", notVorbis, "not a Vorbis stream"},
    };
    TempContent content;
    // All files share one folder and are loaded without their extension, so their stems must
    // differ.
    for (const Case& c : cases)
        content.Write(std::string("Sounds/") + c.File, c.Bytes);

    AssetDatabase database(content.Root());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.File);
        const std::string path = "Sounds/" + fs::path(c.File).stem().string();
        const std::string message = LoadError(database, path);
        // The full path with extension must appear, although the load was asked for without one.
        EXPECT_NE(message.find((content.Root() / "Sounds" / c.File).string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
    }
}

TEST(AudioClipTest, MissingOrUnreadableFileIsAContentError)
{
    TempContent content;
    // A directory with a sound's name does exist, so checking for existence alone would not catch
    // it; the failure has to come from reading it.
    fs::create_directories(content.Root() / "Folder.wav");
    for (const fs::path& file : {content.Root() / "Nope.wav", content.Root() / "Folder.wav"})
    {
        SCOPED_TRACE(file.string());
        try
        {
            AudioClip::FromFile(file);
            ADD_FAILURE() << "loaded";
        }
        catch (const ContentError& e)
        {
            EXPECT_NE(e.Messages().front().find(file.string()), std::string::npos) << e.Messages().front();
        }
    }
}
