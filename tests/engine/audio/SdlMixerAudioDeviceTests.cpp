/*
 * Plays sources through the SDL_mixer device on SDL output drivers that need no sound card. The
 * fixture selects the driver, opens the device, makes it current and loads a tone from the
 * fixtures; its tests then look at playing state, channels and volumes. The last test stands
 * apart: it sends the mix to a file and measures the peak of what was written. In both, the driver
 * hint must be set before the device opens, and a device that cannot open skips the test.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestContent.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/World.h"
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::SdlMixerAudioDevice;
using namespace audiotest;

/// The real mixer on SDL's "dummy" output, which consumes sound without a sound card. Sounds
/// are looped wherever a check must not race the mixer finishing them.
class SdlMixerAudioDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SDL reads the hint when audio is opened, so it comes before Open. Override priority
        // makes it win over a driver chosen in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        // SDL_mixer has a single global output, so a device still installed is let go before
        // another one opens.
        AudioDevice::Set(nullptr);
        std::unique_ptr<SdlMixerAudioDevice> device = SdlMixerAudioDevice::Open();
        // Skipping leaves SetUp early with m_Device still null. TearDown runs all the same and
        // uses only Current().
        if (!device) GTEST_SKIP() << "SDL cannot open the dummy audio output here";
        m_Device = device.get();
        AudioDevice::Set(std::move(device));
        m_Database =
            std::make_unique<engine::AssetDatabase>(fs::path(GOALRUSH_SOURCE_DIR) / "tests" / "fixtures");
        m_Tone = m_Database->Load<AudioClip>("audio/Tone");
        ASSERT_NE(m_Tone, nullptr);
    }

    void TearDown() override
    {
        AudioDevice::Current().SetPaused(false);
        AudioDevice::Set(nullptr);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }

    // Returned ready but silent: the caller starts it, after any change of volume or pitch.
    AudioSource& LoopingSource(const char* name)
    {
        AudioSource& source = m_World.CreateGameObject(name).AddComponent<AudioSource>();
        source.SetClip(m_Tone);
        source.SetLoop(true);
        return source;
    }

    engine::World m_World;
    std::unique_ptr<engine::AssetDatabase> m_Database;
    SdlMixerAudioDevice* m_Device = nullptr;
    const AudioClip* m_Tone = nullptr;
};

TEST_F(SdlMixerAudioDeviceTest, PlaysAndStopsPerSource)
{
    EXPECT_GT(m_Device->Frequency(), 0);
    AudioSource& first = LoopingSource("First");
    AudioSource& second = LoopingSource("Second");
    first.Play();
    // Gives the first source a loop and a one-shot, so the single Stop below has both kinds to
    // silence.
    first.PlayOneShot(*m_Tone, 0.5f);
    second.SetPitch(2.0f); // a second conversion of the same clip
    second.Play();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());

    first.Stop();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    second.Stop();
    EXPECT_FALSE(second.IsPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, AddsChannelsWhenAllAreBusy)
{
    std::vector<AudioSource*> sources;
    // Looping sources never finish and free a channel, so the last four cannot be served by the
    // initial ones.
    for (int i = 0; i < SdlMixerAudioDevice::InitialChannels + 4; ++i)
    {
        sources.push_back(&LoopingSource("Crowd"));
        sources.back()->Play();
    }
    EXPECT_GE(m_Device->ChannelCount(), SdlMixerAudioDevice::InitialChannels + 4);
    // The earlier sources must still sound too: none may be cut off to make room for a later one.
    for (AudioSource* source : sources)
        EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, SoundsAskedForWhilePausedStartOnResume)
{
    AudioSource& source = LoopingSource("Speaker");
    m_Device->SetPaused(true);
    source.Play();
    // A sound waiting for the resume already counts as playing.
    EXPECT_TRUE(source.IsPlaying());
    m_Device->SetPaused(false);
    EXPECT_TRUE(source.IsPlaying());

    m_Device->SetPaused(true);
    // Covers two cases in a row: the first Stop hits a sound that was playing before the pause,
    // the second one that was asked for during it. Neither may come back on resume.
    source.Stop(); // stopping while paused also drops what waits for the resume
    source.Play();
    source.Stop();
    m_Device->SetPaused(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, AClipGoingAwayWhilePlayingIsSilenced)
{
    AudioSource& source = LoopingSource("Speaker");
    // Owned by the test and not by the database, so that it can be destroyed in the middle of
    // playing.
    auto clip = std::make_unique<AudioClip>(1, 8000, std::vector<std::int16_t>(8000, 1000));
    source.SetClip(clip.get());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // The source gives up its pointer before the clip is destroyed, so it is not left pointing at
    // freed memory. Silence is checked after both steps together.
    source.SetClip(nullptr);
    clip.reset();
    EXPECT_FALSE(source.IsPlaying());
}

// A sound asked for in a frame is mixed into the next buffer the sound card takes: with buffers of
// 512 frames, well inside the 30 ms that a tap and its sound still feel as one.
TEST_F(SdlMixerAudioDeviceTest, ABufferHoldsFarLessThanThirtyMilliseconds)
{
    EXPECT_GT(m_Device->BufferSeconds(), 0.0);
    // At 44100 Hz, 512 frames last about 11.6 ms and two buffers 23.2 ms. With 1024 frames two
    // buffers would take 46.4 ms and fail.
    EXPECT_LE(2.0 * m_Device->BufferSeconds(), 0.030) << "even with a second buffer queued at the card";
}

TEST_F(SdlMixerAudioDeviceTest, ALoopingSoundFollowsItsSourcesVolume)
{
    AudioSource& crowd = LoopingSource("Crowd");
    crowd.SetVolume(0.25f);
    crowd.Play();
    // Finds the first busy channel, which is the crowd's because nothing else plays. Passing -1 to
    // Mix_Volume reads the volume without changing it. The lambda's own -1 means that no channel
    // is playing.
    const auto channelVolume = [&]
    {
        for (int channel = 0; channel < m_Device->ChannelCount(); ++channel)
            if (Mix_Playing(channel)) return Mix_Volume(channel, -1);
        return -1;
    };
    // SDL_mixer volumes run from 0 to 128: 0.25 * 128 = 32, and 0.75 * 128 = 96 below.
    EXPECT_EQ(channelVolume(), 32);
    crowd.SetVolume(0.75f);
    EXPECT_EQ(channelVolume(), 96);
}

// SDL's "disk" output writes the mix to a file: eight loud sounds at once, whose plain sum is far
// past full scale, reach it below full scale and still loud.
TEST(SdlMixerAudioDeviceOutput, OverlappingSoundsNeverClip)
{
    const fs::path file = fs::temp_directory_path() / ("goalrush-mix-" + std::to_string(::getpid()) + ".raw");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    AudioDevice::Set(nullptr);
    std::unique_ptr<SdlMixerAudioDevice> device = SdlMixerAudioDevice::Open();
    if (!device)
    {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        GTEST_SKIP() << "SDL cannot write its output to a file here";
    }
    // Samples in the machine's own float format can also be read back from the file below without
    // conversion.
    ASSERT_EQ(device->Format(), AUDIO_F32SYS) << "mixed in floats, where a sum can pass full scale";
    AudioDevice::Set(std::move(device));
    {
        engine::AssetDatabase database(fs::path(GOALRUSH_SOURCE_DIR) / "tests" / "fixtures");
        const AudioClip* tone = database.Load<AudioClip>("audio/Tone");
        ASSERT_NE(tone, nullptr);
        float tonePeak = 0.0f;
        // Dividing by 32768 maps 16-bit samples to the range -1 to 1, the scale of the mixed
        // floats.
        for (const std::int16_t sample : tone->Samples())
            tonePeak = std::max(tonePeak, std::abs(static_cast<float>(sample)) / 32768.0f);
        // Makes sure the plain sum really would pass full scale. With a quieter tone the peak
        // check below would hold without any limiting.
        ASSERT_GT(8.0f * tonePeak, 1.5f);
        engine::World world;
        AudioSource& source = world.CreateGameObject("Loud").AddComponent<AudioSource>();
        // One-shots on one source overlap, so all eight add up instead of restarting each other.
        for (int i = 0; i < 8; ++i)
            source.PlayOneShot(*tone, 1.0f);
        // The mixer runs in real time on its own thread, so the test has to wait for it to write
        // some sound.
        SDL_Delay(300);
        // Closes the output before the file is read.
        AudioDevice::Set(nullptr);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ::unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    // The file is a bare run of floats with no header. Reading ends at the first incomplete
    // sample.
    for (float sample = 0.0f; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
        samples.push_back(sample);
    // Deleted before the checks, so a failing one leaves no file behind.
    fs::remove(file);
    ASSERT_FALSE(samples.empty());
    float peak = 0.0f;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.5f) << "limited, not silenced";
}
