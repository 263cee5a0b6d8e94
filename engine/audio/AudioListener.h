#pragma once

namespace engine
{

/// The player's ear: one master volume over every source, kept by the current audio device and
/// carried over if the device is replaced.
class AudioListener
{
public:
    /// 0..1.
    static float Volume();
    static void SetVolume(float volume);
};

} // namespace engine
