/*
 * Checks how audio sources turn calls into plays and stops, using a device that makes no sound but
 * records what it was asked to do. The fixture installs that device as the process-wide current
 * one, writes its clips into a temporary content folder and loads them back through the asset
 * database. A test then triggers sources, steps the world's clock and compares IsPlaying and the
 * recorded lists with end times worked out by hand. Pause state and master volume outlive a
 * device, so they are put back after each test.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTestContent.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/ContentError.h"
#include <gtest/gtest.h>

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;
using engine::NullAudioDevice;
using namespace audiotest;

/// A world on the null device with two clips: "Short" (0.25 s) and "Long" (1 s). Time steps are
/// powers of two so that sound ends fall exactly on frame times.
class AudioSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto device = std::make_unique<NullAudioDevice>();
        // Has to be read before the move below, which leaves the local pointer null.
        m_Device = device.get();
        AudioDevice::Set(std::move(device));
        m_Content.Write("Sounds/Short.wav", SilentWav(0.25));
        m_Content.Write("Sounds/Long.wav", SilentWav(1.0));
        m_Database = std::make_unique<engine::AssetDatabase>(m_Content.Root());
        m_Short = m_Database->Load<AudioClip>("Sounds/Short");
        m_Long = m_Database->Load<AudioClip>("Sounds/Long");
        // A fatal failure here makes GoogleTest skip the test body, so the tests dereference both
        // clips without checking them again.
        ASSERT_TRUE(m_Short && m_Long);
    }

    void TearDown() override
    {
        // Settings carry over to the next device, so put them back before handing over.
        AudioDevice::Current().SetPaused(false);
        engine::AudioListener::SetVolume(1.0f);
        // Runs while the world and its sources still exist, since fixture members are destroyed
        // only after TearDown.
        AudioDevice::Set(nullptr);
    }

    // The name given here is what the device later reports as the Source of a play or stop.
    // Sources that a test tells apart need different names.
    AudioSource& MakeSource(const char* name)
    {
        return m_World.CreateGameObject(name).AddComponent<AudioSource>();
    }

    /// Advances game time to `seconds`.
    void RunUntil(double seconds)
    {
        // Compares unscaled time, so the loop also ends while the time scale is 0. The small
        // tolerance prevents an extra step from rounding. A target between steps overshoots: 0.3
        // would stop at 0.375, so targets should be multiples of 0.125. A time already reached
        // takes no step.
        while (m_World.GetClock().UnscaledTime + 1e-9 < seconds)
            m_World.Step(0.125);
    }

    // Declared first and therefore destroyed last, so the folder outlives the database that reads
    // from it.
    TempContent m_Content;
    engine::World m_World;
    std::unique_ptr<engine::AssetDatabase> m_Database;
    NullAudioDevice* m_Device = nullptr;
    const AudioClip* m_Short = nullptr;
    const AudioClip* m_Long = nullptr;
};

namespace
{
// Holds its own strings, so an entry stays readable after the announcement that produced it has
// returned.
struct HeardPlay
{
    std::string Clip;
    std::string Source;
    float Volume;
};
// Global because the listener is a plain function with no fixture to write to. It outlives a test,
// so a test clears it before listening.
std::vector<HeardPlay> g_Heard;
void OnPlayHeard(const engine::AudioPlay& play)
{
    g_Heard.push_back({play.Clip->Name(), std::string(play.SourceName), play.Volume});
}
} // namespace

TEST_F(AudioSourceTest, OneShotIsRecordedAndAnnouncedAtVolumeTimesScale)
{
    struct Case
    {
        float SourceVolume;
        float Scale;
        float Expected;
    };
    // The source volume is limited to 1 before scaling: 1.5 with scale 0.5 gives 0.5, not 0.75.
    // The product is limited as well: 0.8 * 2 = 1.6 becomes 1, and 0.5 * -1 becomes 0.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f}, {0.5f, 0.5f, 0.25f}, {0.8f, 2.0f, 1.0f}, {1.5f, 0.5f, 0.5f}, {0.5f, -1.0f, 0.0f}};
    AudioSource& source = MakeSource("Speaker");
    g_Heard.clear();
    AudioDevice::OnPlay().Add(&OnPlayHeard);
    for (const Case& c : cases)
    {
        source.SetVolume(c.SourceVolume);
        source.PlayOneShot(*m_Short, c.Scale);
    }
    // Removed before the first ASSERT, which would leave the function early and keep the handler
    // registered for later tests.
    AudioDevice::OnPlay().Remove(&OnPlayHeard);

    // Both sizes are fatal checks because the loop below indexes the two lists by case number.
    ASSERT_EQ(m_Device->Plays().size(), std::size(cases));
    ASSERT_EQ(g_Heard.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        const NullAudioDevice::PlayRecord& record = m_Device->Plays()[i];
        EXPECT_EQ(record.Clip, "Short");
        EXPECT_EQ(record.Source, "Speaker");
        EXPECT_FLOAT_EQ(record.Volume, cases[i].Expected);
        EXPECT_FALSE(record.Loop);
        EXPECT_EQ(g_Heard[i].Clip, "Short");
        EXPECT_EQ(g_Heard[i].Source, "Speaker");
        EXPECT_FLOAT_EQ(g_Heard[i].Volume, cases[i].Expected);
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapUntilTheLastOneEnds)
{
    AudioSource& source = MakeSource("Speaker");
    EXPECT_FALSE(source.IsPlaying());
    source.PlayOneShot(*m_Long); // ends at 1.0
    RunUntil(0.5);
    source.PlayOneShot(*m_Short); // ends at 0.75, without cutting the long one
    EXPECT_EQ(m_Device->Plays().size(), 2u);

    // The short sound ended at 0.75, so only the long one can still answer here. At exactly 1.0
    // the source already counts as silent: the end time itself is not part of the sound.
    RunUntil(0.875);
    EXPECT_TRUE(source.IsPlaying());
    RunUntil(1.0);
    EXPECT_FALSE(source.IsPlaying());

    // And the other way round: a later, longer one-shot keeps the source busy past the first.
    source.PlayOneShot(*m_Short); // ends at 1.25
    RunUntil(1.125);
    // Started while the short sound has 0.125 s left, so the busy time must grow from 1.25 to
    // 2.125.
    source.PlayOneShot(*m_Long); // ends at 2.125
    RunUntil(2.0);
    EXPECT_TRUE(source.IsPlaying());
    RunUntil(2.125);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, StopSilencesOnlyThatSource)
{
    AudioSource& stopped = MakeSource("Manager");
    AudioSource& other = MakeSource("Player");
    stopped.PlayOneShot(*m_Long);
    stopped.PlayOneShot(*m_Short);
    other.PlayOneShot(*m_Long);

    RunUntil(0.125);
    stopped.Stop();
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    // Two sounds were playing on the source, yet one Stop call leaves one record.
    ASSERT_EQ(m_Device->Stops().size(), 1u);
    EXPECT_EQ(m_Device->Stops()[0].Source, "Manager");

    // The stopped source plays again normally afterwards.
    stopped.PlayOneShot(*m_Short);
    EXPECT_TRUE(stopped.IsPlaying());
    // The other source began at 0 with the 1 s clip, so it still ends at 1.0, unaffected by the
    // stop at 0.125.
    RunUntil(1.0);
    EXPECT_FALSE(other.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndLeavesOneShotsSounding)
{
    AudioSource& source = MakeSource("Speaker");
    source.SetClip(m_Short);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(*m_Long); // ends at 1.0
    RunUntil(4.0);
    EXPECT_TRUE(source.IsPlaying()) << "a looping clip plays until stopped";

    // By now the one-shot is long over and the loop alone keeps the source busy. The new setting
    // is followed by Play, which starts the clip without looping.
    source.SetLoop(false);
    source.Play(); // the loop is cut; the new play ends at 4.25
    RunUntil(4.25);
    EXPECT_FALSE(source.IsPlaying());
    // The three plays are the loop, the one-shot and the restart, in that order.
    ASSERT_EQ(m_Device->Plays().size(), 3u);
    EXPECT_TRUE(m_Device->Plays()[0].Loop);
    EXPECT_TRUE(m_Device->Stops().empty()) << "restarting is not a stop of the source";

    source.Play();
    source.PlayOneShot(*m_Long);
    RunUntil(4.5);
    // The clip started here lasts until 4.75, so the source can be playing at 5.0 only through the
    // one-shot begun at 4.25.
    source.Play(); // cuts only the clip: the one-shot runs on to 5.25
    RunUntil(5.0);
    EXPECT_TRUE(source.IsPlaying());
    RunUntil(5.25);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsSoundsAndTimeScaleDoesNot)
{
    AudioSource& source = MakeSource("Speaker");
    source.PlayOneShot(*m_Short); // 0.25 s
    RunUntil(0.125);
    AudioDevice::Current().SetPaused(true);
    // World time runs on during the pause but uses up none of the sound. With 0.125 s left at the
    // resume at 1.125, the first source ends at 1.25, while the late one plays its full 0.25 s
    // until 1.375.
    RunUntil(1.125);
    EXPECT_TRUE(source.IsPlaying()) << "0.125 s left while paused";
    AudioSource& late = MakeSource("Late");
    late.PlayOneShot(*m_Short); // asked for while paused: starts on resume
    AudioDevice::Current().SetPaused(false);
    RunUntil(1.25);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(late.IsPlaying());
    RunUntil(1.375);
    EXPECT_FALSE(late.IsPlaying());

    // An advert may set the time scale to 0; sounds follow the unscaled clock like a real mixer.
    engine::Time::SetTimeScale(0.0f);
    // Starts at 1.375 and ends at 1.625 although scaled time stands still.
    source.PlayOneShot(*m_Short);
    RunUntil(1.625);
    EXPECT_FALSE(source.IsPlaying());
    // The time scale is not part of what TearDown restores, so it is put back here. The check
    // above is an EXPECT, so a failure still reaches this line.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, InactiveSourcesPlayNothingAndDeactivatingSilences)
{
    AudioSource& source = MakeSource("Speaker");
    // A disabled source drops both kinds of play: neither reaches the device.
    source.SetEnabled(false);
    source.PlayOneShot(*m_Long);
    source.SetClip(m_Long);
    source.Play();
    EXPECT_TRUE(m_Device->Plays().empty());

    source.SetEnabled(true);
    source.PlayOneShot(*m_Long);
    source.GetGameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(m_Device->Stops().size(), 1u);

    // Deactivating a silent source leaves no stop behind.
    source.GetGameObject().SetActive(true);
    // The count staying at 1 also shows that reactivating did not bring the silenced one-shot
    // back, as that would have been stopped again here.
    source.GetGameObject().SetActive(false);
    EXPECT_EQ(m_Device->Stops().size(), 1u);

    AudioSource& destroyed = MakeSource("Doomed");
    destroyed.PlayOneShot(*m_Long);
    // Copied first, because the component must not be read once its object is destroyed. The
    // device is then asked by id.
    const std::uint64_t id = destroyed.InstanceId();
    m_World.DestroyImmediate(destroyed.GetGameObject());
    EXPECT_FALSE(AudioDevice::Current().IsPlaying(id));
}

TEST_F(AudioSourceTest, TemplateFieldsAndPlayOnAwake)
{
    m_Content.WriteText("Prefabs/Speaker.json", R"({"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": {"asset": "Sounds/Short"}, "volume": 0.5, "pitch": 2,
         "loop": true, "playOnAwake": true}]})");
    // The file was written after the database was opened, so loading has to find it on demand.
    const auto* prefab = m_Database->Load<engine::Template>("Prefabs/Speaker");
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(m_Device->Plays().empty()) << "validating a template wakes nothing";

    engine::GameObject* speaker = prefab->Instantiate(m_World);
    ASSERT_NE(speaker, nullptr);
    const AudioSource* source = speaker->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // The template's clip is the very object the fixture loaded, not a second copy from the same
    // path.
    EXPECT_EQ(source->Clip(), m_Short);
    ASSERT_EQ(m_Device->Plays().size(), 1u);
    const NullAudioDevice::PlayRecord& record = m_Device->Plays()[0];
    EXPECT_EQ(record.Clip, "Short");
    EXPECT_EQ(record.Source, "Speaker");
    EXPECT_FLOAT_EQ(record.Volume, 0.5f);
    EXPECT_FLOAT_EQ(record.Pitch, 2.0f);
    EXPECT_TRUE(record.Loop);
    // Far beyond the 0.25 s clip, so only looping can explain that it still plays.
    RunUntil(3.0);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, TemplateWithAMissingOrBrokenClipIsRefused)
{
    // Just the four-byte RIFF tag: the file exists but holds no sound, unlike the missing one.
    m_Content.Write("Sounds/Broken.wav", {'R', 'I', 'F', 'F'});
    struct Case
    {
        const char* Clip;
        const char* Expected;
    };
    // A missing clip is reported by its asset path, a broken one by its file name.
    const Case cases[] = {{"Sounds/Missing", "Sounds/Missing"}, {"Sounds/Broken", "Broken.wav"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Clip);
        const std::string name = fs::path(c.Clip).filename().string();
        m_Content.WriteText(
            "Prefabs/" + name + ".json",
            std::string(R"({"name": "S", "components": [{"type": "AudioSource", "clip": {"asset": ")") +
                c.Clip + R"("}}]})");
        try
        {
            m_Database->Load("Prefabs/" + name);
            // Non-fatal, so the remaining case still runs.
            ADD_FAILURE() << "loaded";
        }
        catch (const engine::ContentError& e)
        {
            // The first message alone must name both the template file and the clip at fault.
            const std::string& message = e.Messages().front();
            EXPECT_NE(message.find(name + ".json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        }
    }
}

TEST_F(AudioSourceTest, MasterVolumeAndPauseCarryOverToANewDevice)
{
    engine::AudioListener::SetVolume(0.25f);
    AudioDevice::Current().SetPaused(true);
    // Replaces the fixture's device, so from here on the test goes through Current() and leaves
    // m_Device alone.
    AudioDevice::Set(std::make_unique<NullAudioDevice>());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.25f);
    EXPECT_TRUE(AudioDevice::Current().IsPaused());
    // Out of range on purpose: 7 is limited to 1.
    engine::AudioListener::SetVolume(7.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
}

// A crowd that swells and fades: the source's own clip follows its volume while it plays, a
// one-shot keeps the loudness it started with.
TEST_F(AudioSourceTest, TheSourcesOwnClipFollowsItsVolumeWhileOneShotsKeepTheirs)
{
    AudioSource& source = MakeSource("Crowd");
    source.SetClip(m_Long);
    source.SetLoop(true);
    source.SetVolume(0.2f);
    source.Play();
    // Kept in a local because ClipVoice goes back to 0, meaning no voice, after Stop. The old id
    // is still needed to ask the device about it.
    const engine::VoiceId loop = source.ClipVoice();
    ASSERT_NE(loop, 0u);
    source.PlayOneShot(*m_Long);
    EXPECT_FLOAT_EQ(m_Device->VoiceVolume(loop), 0.2f);

    source.SetVolume(0.6f);
    EXPECT_FLOAT_EQ(m_Device->VoiceVolume(loop), 0.6f);
    // Index 0 is the loop and index 1 the one-shot, which was started at 0.2 before the volume
    // changed.
    EXPECT_FLOAT_EQ(m_Device->Plays()[1].Volume, 0.2f) << "the one-shot as it was started";
    source.Stop();
    EXPECT_EQ(source.ClipVoice(), 0u);
    EXPECT_FLOAT_EQ(m_Device->VoiceVolume(loop), -1.0f) << "nothing left to change";
}
