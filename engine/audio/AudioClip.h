#pragma once
#include "engine/assets/Asset.h"
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine
{

/// A decoded sound: interleaved signed 16-bit samples at the file's own rate and channel count.
/// Loaded from ".wav" and ".ogg" content files; decoding never needs an audio device, so headless
/// runs load, validate and time clips exactly as a run with sound does.
class AudioClip : public Asset
{
public:
    /// A clip made in code; `samples` holds `channels` interleaved values per frame.
    AudioClip(int channels, int sampleRate, std::vector<std::int16_t> samples);
    ~AudioClip() override;

    /// Reads and decodes a WAV or Ogg Vorbis file (by extension); any fault throws ContentError
    /// naming the file.
    static std::unique_ptr<AudioClip> FromFile(const std::filesystem::path& file);

    int Channels() const { return m_Channels; }
    /// Frames per second.
    int SampleRate() const { return m_SampleRate; }
    /// Number of sample frames (one value per channel each).
    std::size_t FrameCount() const { return m_Samples.size() / static_cast<std::size_t>(m_Channels); }
    /// Duration in seconds at pitch 1.
    float Length() const;
    /// Interleaved samples, `Channels()` per frame.
    const std::vector<std::int16_t>& Samples() const { return m_Samples; }

    /// Unique for the whole run (never reused), so devices can cache their converted copies by it.
    std::uint64_t Serial() const { return m_Serial; }

private:
    int m_Channels;
    int m_SampleRate;
    std::vector<std::int16_t> m_Samples;
    std::uint64_t m_Serial;
};

} // namespace engine
