/*
 * Checks how clips are drawn from a set and how the shared audio source is found, created, given
 * its volume and silenced. The fixture puts a manager on a bare object, and the tests read what
 * was played back from the run's recording device. The level-change test instead builds the
 * managers from shipped content and changes the level through the game manager. A set lists its
 * clips by raw pointer, so the tones a test makes have to outlive their use in the set.
 */
#include "audio/AudioManager.h"
#include "audio/AudioClipSet.h"
#include "audio/SoundData.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The sample count is the length times the rate, so 2.0 seconds gives 16000 samples. All samples
// have the same value, because the tests depend on a clip's identity and length and not on its
// sound.
std::unique_ptr<engine::AudioClip> Tone(float seconds)
{
    return std::make_unique<engine::AudioClip>(
        1, 8000, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000), 1000));
}

/// A bare audio manager on an object of its own, over the recording device.
class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Manager = &m_World.CreateGameObject("Managers").AddComponent<AudioManager>(); }

    // Declared before the world, so it is destroyed after it: the recording device is still there
    // while the world's objects are torn down.
    gametest::FreshRun m_Run;
    engine::World m_World;
    AudioManager* m_Manager = nullptr;
    // Two seconds long, so it is still sounding when a test asks whether the source plays.
    std::unique_ptr<engine::AudioClip> m_Long = Tone(2.0f);
};
} // namespace

TEST(AudioClipSetTest, PicksEachClipOfTheSetEquallyOften)
{
    AudioClipSet empty;
    EXPECT_EQ(empty.GetRandomClip(), nullptr);

    const auto a = Tone(0.1f), b = Tone(0.1f), c = Tone(0.1f);
    AudioClipSet one;
    one.clips = {a.get()};
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(one.GetRandomClip(), a.get());

    AudioClipSet three;
    three.clips = {a.get(), b.get(), c.get()};
    // A fixed seed makes the draws repeatable, so the tolerance below cannot fail by chance on one
    // run and pass on the next.
    engine::Random::InitState(7);
    std::map<const engine::AudioClip*, int> counts;
    constexpr int Draws = 9000;
    for (int i = 0; i < Draws; ++i)
        ++counts[three.GetRandomClip()];
    // A clip that was never drawn has no entry in the map, and the loop below would not notice it.
    ASSERT_EQ(counts.size(), 3u);
    // The tolerance is 270 draws, so each clip has to come up between 2730 and 3270 times.
    for (const auto& [clip, count] : counts)
        EXPECT_NEAR(count, Draws / 3, Draws * 0.03);
}

TEST_F(AudioManagerTest, TheDefaultSourceIsTheObjectsOwnOrOneAddedOnFirstUse)
{
    engine::AudioSource& added = m_Manager->DefaultAudioSorce();
    EXPECT_EQ(&m_Manager->DefaultAudioSorce(), &added);
    EXPECT_EQ(m_Manager->GetComponent<engine::AudioSource>(), &added);
    // With the source gone, the next call has to give one that is really on the object again, not
    // a reference to the destroyed one.
    m_World.DestroyImmediate(added);
    engine::AudioSource& again = m_Manager->DefaultAudioSorce();
    EXPECT_NE(&again, nullptr);
    EXPECT_EQ(m_Manager->GetComponent<engine::AudioSource>(), &again);

    // Here the source is on the object before the manager is, so the manager has to take that one
    // instead of adding a second.
    engine::GameObject& other = m_World.CreateGameObject("Placed");
    engine::AudioSource& placed = other.AddComponent<engine::AudioSource>();
    AudioManager& second = other.AddComponent<AudioManager>();
    EXPECT_EQ(&second.DefaultAudioSorce(), &placed);
}

TEST_F(AudioManagerTest, PlayingASetAtAVolumeKeepsThatVolumeOnTheSharedSource)
{
    AudioClipSet set;
    set.clips = {m_Long.get()};
    m_Manager->PlayAudioClipSet(set, 0.4f);
    m_Manager->PlayAudioClipSet(set, 0.4f);

    const auto& plays = m_Run.Audio().Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].Source, "Managers");
    // The second play shows that the volume is set and not multiplied into the one before, which
    // would give 0.16.
    EXPECT_FLOAT_EQ(plays[1].Volume, 0.4f);
    EXPECT_TRUE(m_Manager->DefaultAudioSorce().IsPlaying()); // one-shots overlap

    // An empty set is silent but still sets the volume.
    m_Manager->PlayAudioClipSet(AudioClipSet{}, 0.7f);
    EXPECT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(m_Manager->DefaultAudioSorce().Volume(), 0.7f);
}

TEST_F(AudioManagerTest, PlayingOnAnotherSourceUsesThatSourcesVolume)
{
    // The record carries the name of the source's object, which tells this source from the shared
    // one. No volume is passed, so the source's own 0.5 has to stand.
    engine::AudioSource& feet = m_World.CreateGameObject("Footballer").AddComponent<engine::AudioSource>();
    feet.SetVolume(0.5f);
    AudioClipSet set;
    set.clips = {m_Long.get()};
    m_Manager->PlayAudioClipSet(feet, set);

    const auto& plays = m_Run.Audio().Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Source, "Footballer");
    EXPECT_FLOAT_EQ(plays[0].Volume, 0.5f);
}

TEST_F(AudioManagerTest, TheStartUpPhaseLetsANewRunFindItsManagerAgain)
{
    m_World.DestroyImmediate(m_Manager->GetGameObject());
    EXPECT_EQ(AudioManager::Instance(), nullptr); // shutting down: nothing, and nothing created

    // Only after this phase may the manager be created on demand again. The object name below
    // shows it is a new one, as the fixture's sits on an object called Managers.
    engine::Startup::RunBeforeSceneLoad();
    AudioManager* fresh = AudioManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetGameObject().Name(), "[S] AudioManager");
}

// A level change silences what the shared source plays (a win cheer), not the footsteps of the
// characters' own sources.
TEST(AudioLevelChangeTest, ALevelChangeStopsTheSharedSourceOnly)
{
    gametest::FreshRun run;
    engine::AssetDatabase assets(gametest::ShippedContent());
    engine::World world;
    gametest::Build(world, assets, gametest::Managers());
    world.Step(1.0 / 120.0);
    const SoundData& sounds = *GameManager::Instance()->SoundData();
    AudioManager& audio = *AudioManager::Instance();
    engine::AudioSource& feet = world.CreateGameObject("Footballer").AddComponent<engine::AudioSource>();

    for (const bool restart : {true, false})
    {
        SCOPED_TRACE(restart ? "restart" : "next level");
        audio.PlayAudioClipSet(sounds.WinSounds(), 1.0f);
        audio.PlayAudioClipSet(feet, sounds.FootstepSounds());
        // Both sources have to be sounding first, or the silence checked after the level change
        // would prove nothing.
        ASSERT_TRUE(audio.DefaultAudioSorce().IsPlaying());
        ASSERT_TRUE(feet.IsPlaying());
        if (restart)
            GameManager::Instance()->RestartLevel();
        else
            GameManager::Instance()->NextLevel();
        // Checked with no step in between, so the stop has to happen within the call, and the
        // footstep cannot have ended just because time passed.
        EXPECT_FALSE(audio.DefaultAudioSorce().IsPlaying());
        EXPECT_TRUE(feet.IsPlaying());
        world.Step(0.5);
    }
}
