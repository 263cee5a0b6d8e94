/*
 * Checks how the crowd loop glides between three loudness levels: 0.22 under play, 0.3 of that
 * while an ad is up, and 0.65 after a goal. The fixture drives the scripted ad layer and the world
 * together from one clock. The tests read the volume of the playing voice on the recording device,
 * so they see the result and not just a setting.
 */
#include "audio/CrowdAmbience.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioSource.h"
#include "engine/sdk/ScriptedAdMediation.h"
#include "game/game/FreshRun.h"
#include <gtest/gtest.h>

namespace
{
/// The shipped crowd loop on a source of its own, the ambience steering its loudness, and a
/// scripted ad layer to put an ad up with.
class CrowdAmbienceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto sdk = std::make_unique<engine::ScriptedAdMediation>();
        // The pointer is taken before ownership moves to AdMediation on the next line. It may be
        // used until TearDown takes the layer out.
        m_Sdk = sdk.get();
        engine::AdMediation::Set(std::move(sdk));
        m_Crowd = gametest::Build(m_World, m_Assets,
                                  {{"name", "Crowd"},
                                   {"components",
                                    {{{"type", "AudioSource"},
                                      {"clip", {{"asset", "Sounds/CrowdLoop"}}},
                                      {"loop", true},
                                      {"playOnAwake", true},
                                      {"volume", 0.22}},
                                     {{"type", "CrowdAmbience"}}}}});
        m_Source = m_Crowd->GetComponent<engine::AudioSource>();
    }
    void TearDown() override { engine::AdMediation::Set(nullptr); }

    /// The loudness the device plays the loop at now.
    float Heard() const { return m_Run.Audio().VoiceVolume(m_Source->ClipVoice()); }

    /// An interstitial up for `seconds` of pump time.
    void ShowAd(double seconds)
    {
        // The order is queued first so that the show below finds it. Initialising and loading each
        // get a tenth of a second of pumping before the call that depends on them.
        m_Sdk->QueueShow(engine::AdKind::Interstitial,
                         {engine::ScriptedAdMediation::ShowOrder::CloseOnly, seconds});
        m_Sdk->Initialize();
        Pump(0.1);
        m_Sdk->LoadInterstitial("unit");
        Pump(0.1);
        m_Sdk->ShowInterstitial("unit");
        // A failed assert leaves only this helper, and the calling test would go on.
        ASSERT_TRUE(m_Sdk->IsShowing());
    }
    void Pump(double seconds)
    {
        // The ad layer takes the absolute time and the world takes the step length. The clock runs
        // on across calls, so the ad layer's time never goes backwards, and the ad layer is pumped
        // first in each step.
        for (double t = 0.0; t < seconds; t += 1.0 / 120.0)
        {
            m_Clock += 1.0 / 120.0;
            m_Sdk->Pump(m_Clock);
            m_World.Step(1.0 / 120.0);
        }
    }

    gametest::FreshRun m_Run;
    engine::AssetDatabase m_Assets{gametest::ShippedContent()};
    engine::World m_World;
    engine::ScriptedAdMediation* m_Sdk = nullptr;
    engine::GameObject* m_Crowd = nullptr;
    engine::AudioSource* m_Source = nullptr;
    double m_Clock = 0.0;
};
} // namespace

TEST_F(CrowdAmbienceTest, TheLoopPlaysQuietlyUnderPlayFromTheStart)
{
    Pump(0.5);
    const auto& plays = m_Run.Audio().Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].Clip, "CrowdLoop");
    EXPECT_TRUE(plays[0].Loop);
    EXPECT_NEAR(Heard(), 0.22f, 1e-3f);
}

TEST_F(CrowdAmbienceTest, ItDucksWhileAnAdIsUpAndComesBackAfter)
{
    Pump(0.5);
    ShowAd(3.0);
    Pump(0.1);
    const float early = Heard();
    EXPECT_LT(early, 0.22f) << "gliding down";
    EXPECT_GT(early, 0.22f * 0.3f) << "not cut at once";
    Pump(1.0);
    // 0.22 times 0.3 is 0.066, reached 1.1 seconds into the ad.
    EXPECT_NEAR(Heard(), 0.22f * 0.3f, 1e-3f);
    // By the end of this, 4.1 seconds have passed since the ad was shown for 3, which leaves about
    // one second to glide back up.
    Pump(3.0);
    EXPECT_FALSE(m_Sdk->IsShowing());
    EXPECT_NEAR(Heard(), 0.22f, 1e-3f);
}

TEST_F(CrowdAmbienceTest, AGoalSwellsTheCrowdForAFewSecondsAndOtherAnswersDoNot)
{
    Pump(0.5);
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Saved, glm::vec3(0.0f));
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Missed, glm::vec3(0.0f));
    // The same delay at which a goal is at its full 0.65 below, so a swell caused by either of
    // these answers would show.
    Pump(1.0);
    EXPECT_NEAR(Heard(), 0.22f, 1e-3f);
    eventbus::EventHandler::Execute(Events::OnShotAnswer, ShotAnswer::Goal, glm::vec3(0.0f));
    Pump(1.0);
    EXPECT_NEAR(Heard(), 0.65f, 1e-3f);
    Pump(3.0);
    EXPECT_NEAR(Heard(), 0.22f, 1e-3f) << "and back under play";
}
