#pragma once
#include <cstdint>
#include <string_view>

namespace engine
{

class AudioClip;

/// One sound a source asks the device for: what, from whom and how loud.
struct AudioPlay
{
    const AudioClip* Clip = nullptr;
    /// Instance id of the requesting source; the device groups sounds by it so that stopping a
    /// source silences its own sounds and no others.
    std::uint64_t Source = 0;
    /// Object name of the source (records and the trace); valid only during the call.
    std::string_view SourceName;
    /// 0..1, before the master volume.
    float Volume = 1.0f;
    /// Playback speed; 2 plays an octave higher in half the time.
    float Pitch = 1.0f;
    /// Repeats until stopped.
    bool Loop = false;
};

} // namespace engine
