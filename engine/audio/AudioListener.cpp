/*
 * Passes the master volume to and from whichever device is current, storing nothing here.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioDevice.h"

namespace engine
{

float AudioListener::Volume()
{
    return AudioDevice::Current().MasterVolume();
}

void AudioListener::SetVolume(float volume)
{
    AudioDevice::Current().SetMasterVolume(volume);
}

} // namespace engine
