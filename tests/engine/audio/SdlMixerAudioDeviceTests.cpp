#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestContent.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/World.h"
#include <SDL.h>
#include <gtest/gtest.h>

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
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        AudioDevice::Set(nullptr);
        std::unique_ptr<SdlMixerAudioDevice> device = SdlMixerAudioDevice::Open();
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
    for (int i = 0; i < SdlMixerAudioDevice::InitialChannels + 4; ++i)
    {
        sources.push_back(&LoopingSource("Crowd"));
        sources.back()->Play();
    }
    EXPECT_GE(m_Device->ChannelCount(), SdlMixerAudioDevice::InitialChannels + 4);
    for (AudioSource* source : sources)
        EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, SoundsAskedForWhilePausedStartOnResume)
{
    AudioSource& source = LoopingSource("Speaker");
    m_Device->SetPaused(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    m_Device->SetPaused(false);
    EXPECT_TRUE(source.IsPlaying());

    m_Device->SetPaused(true);
    source.Stop(); // stopping while paused also drops what waits for the resume
    source.Play();
    source.Stop();
    m_Device->SetPaused(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SdlMixerAudioDeviceTest, AClipGoingAwayWhilePlayingIsSilenced)
{
    AudioSource& source = LoopingSource("Speaker");
    auto clip = std::make_unique<AudioClip>(1, 8000, std::vector<std::int16_t>(8000, 1000));
    source.SetClip(clip.get());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(nullptr);
    clip.reset();
    EXPECT_FALSE(source.IsPlaying());
}
