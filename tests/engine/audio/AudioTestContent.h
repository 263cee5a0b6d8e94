/*
 * Builds small WAV files in memory, byte by byte, and puts them in a content folder that lives as
 * long as one test. The Put helpers append fields to a byte vector, MakeWav joins them into a
 * complete file, and TempContent writes the result where an asset database can load it. Other
 * helpers read files back and locate the fixtures kept in the source tree. TempContent must be
 * created while a test is running, because it names its folder after that test.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiotest
{

namespace fs = std::filesystem;

// Keeps the low 16 bits and writes the low byte first, as RIFF requires, whatever the host's byte
// order. 8000 is 0x1F40 and becomes 40 1F.
inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Reads exactly four characters, so shorter names need padding, as in "fmt ". No terminator is
// written.
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

/// How a test WAV file is laid out; defaults make a plain 16-bit mono PCM file.
struct WavLayout
{
    std::uint16_t Tag = 1;
    std::uint16_t Channels = 1;
    std::uint32_t SampleRate = 8000;
    std::uint16_t Bits = 16;
    bool Extensible = false;
    /// Overrides the data chunk's declared size (to fake a cut-off file).
    std::int64_t DeclaredDataSize = -1;
};

/// A RIFF/WAVE file around `data`, written the way common tools write it.
inline std::vector<std::uint8_t> MakeWav(const WavLayout& layout, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> fmt;
    PutU16(fmt, layout.Extensible ? 0xFFFE : layout.Tag);
    PutU16(fmt, layout.Channels);
    PutU32(fmt, layout.SampleRate);
    // Bytes per frame: 1 channel * 16 bits / 8 = 2, which gives 16000 bytes per second at 8000 Hz.
    const std::uint32_t blockAlign = layout.Channels * layout.Bits / 8u;
    PutU32(fmt, layout.SampleRate * blockAlign);
    PutU16(fmt, blockAlign);
    PutU16(fmt, layout.Bits);
    if (layout.Extensible)
    {
        // Size of what follows in this chunk: 2 + 4 + 2 + 14 bytes. The real format tag moves in
        // here, as the first field holds the extensible marker instead.
        PutU16(fmt, 22);
        PutU16(fmt, layout.Bits);
        PutU32(fmt, 0);
        PutU16(fmt, layout.Tag);
        const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), guidTail, guidTail + 14);
    }

    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // Counts what comes after this field: "WAVE", then two chunk headers of 8 bytes with their
    // contents. For 4000 data bytes in the plain layout that is 4 + 8 + 16 + 8 + 4000 = 4036. It
    // uses the real data size even when a false one is declared below.
    PutU32(out, static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, static_cast<std::uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    PutTag(out, "data");
    PutU32(out,
           static_cast<std::uint32_t>(layout.DeclaredDataSize >= 0 ? layout.DeclaredDataSize : data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

/// 16-bit mono silence of the given length.
inline std::vector<std::uint8_t> SilentWav(double seconds, std::uint32_t sampleRate = 8000)
{
    WavLayout layout;
    layout.SampleRate = sampleRate;
    // A fraction of a frame is dropped. 0.25 s at 8000 Hz is 2000 frames, or 4000 bytes at two
    // bytes each.
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    return MakeWav(layout, std::vector<std::uint8_t>(frames * 2, 0));
}

inline void WriteFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // ASSERT needs a function returning void and leaves only this one: the caller carries on with
    // the test marked as failed.
    ASSERT_TRUE(out.good()) << file;
}

// A file that cannot be opened gives an empty vector, not an error. The stream buffer iterators
// keep whitespace bytes.
inline std::vector<std::uint8_t> ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline fs::path FixtureFile(const std::string& name)
{
    return fs::path(GOALRUSH_SOURCE_DIR) / "tests" / "fixtures" / "audio" / name;
}

/// A content folder of the current test's own, removed afterwards.
class TempContent
{
public:
    TempContent()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // folders.
        for (char& c : name)
            if (c == '/') c = '_';
        m_Root = fs::temp_directory_path() / ("goalrush-audio-" + std::to_string(getpid()) + "-" + name);
        // Clears leftovers of an earlier run that had the same process id and did not clean up.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root);
    }
    ~TempContent()
    {
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const fs::path& Root() const { return m_Root; }
    fs::path Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        WriteFile(m_Root / relative, bytes);
        return m_Root / relative;
    }
    fs::path WriteText(const std::string& relative, const std::string& text) const
    {
        return Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

private:
    fs::path m_Root;
};

} // namespace audiotest
