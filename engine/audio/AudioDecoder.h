#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine
{

class AudioClip;

/// Turns the bytes of a sound file into a clip. Strict on purpose: a truncated or malformed file
/// is a content fault (ContentError naming `file`), never a silently shortened sound.
class AudioDecoder
{
public:
    /// RIFF/WAVE with integer PCM (8, 16, 24 or 32 bits) or IEEE float (32 or 64 bits).
    static std::unique_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& file);
    /// One Ogg Vorbis stream, complete up to its end-of-stream page.
    static std::unique_ptr<AudioClip> DecodeOggVorbis(std::span<const std::uint8_t> bytes,
                                                      const std::string& file);

    /// Channel counts the mixer can convert.
    static constexpr int MaxChannels = 8;
    static constexpr int MaxSampleRate = 384000;
};

} // namespace engine
