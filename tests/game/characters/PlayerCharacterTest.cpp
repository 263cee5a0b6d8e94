/*
 * Plays the shipped scene and checks the footballer from outside: how he runs and turns, how the
 * camera follows, and how skins, results, tackles and animation events change him. The fixture
 * owns one game run per test and looks up the player through the level manager, which works only
 * after SetUp has run the scene for a moment. Most tests then tap to start dribbling, act on the
 * player or the event bus, and read the outcome from transforms, animator parameters or the run's
 * stage lines. The last test needs no scene and builds a small hierarchy in a bare world.
 */
#include "characters/PlayerCharacter.h"
#include "characters/Abilities.h"
#include "characters/AnimatorMonitor.h"
#include "characters/CameraController.h"
#include "characters/CharacterLocomotion.h"
#include "characters/CharacterSkin.h"
#include "characters/InputManager.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "economy/SkinData.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "integration/GameRun.h"
#include <filesystem>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using Stage = GameManager::GameStage;
constexpr double Frame = engine::Application::HeadlessFrameTime;

/// Counts the physics steps of the object it sits on.
class StepCounter : public engine::Behaviour
{
public:
    void FixedUpdate() override { ++Steps; }
    int Steps = 0;
};

/// The shipped scene, started and left in `Menu` with the footballer spawned.
class PlayerCharacterTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Run.Run(0.3); }

    PlayerCharacter& Player() { return *LevelManager::Instance()->Player(); }
    engine::Transform& Body() { return Player().GetTransform(); }
    GameManager& Game() { return *GameManager::Instance(); }
    // The cast is unchecked: it relies on the run having installed a scripted input source.
    engine::ScriptedInputSource& Pointer()
    {
        return static_cast<engine::ScriptedInputSource&>(*engine::Input::Source());
    }
    // The counter is added on the first call and misses any step before that, so the tests use
    // only differences between two readings.
    StepCounter& Counter()
    {
        if (!m_Counter) m_Counter = &Player().GetGameObject().AddComponent<StepCounter>();
        return *m_Counter;
    }
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    void StartDribbling()
    {
        m_Run.Tap(0.5f, 0.6f);
        m_Run.Run(0.2);
        ASSERT_EQ(Game().Stage(), Stage::Dribbling);
    }
    // Both values are read from the animator's integer parameters, so they show what the animation
    // graph gets to see.
    int Ability() { return Player().AnimatorMonitor()->Animator()->GetInteger("AbilityIndex"); }
    int AbilityData() { return Player().AnimatorMonitor()->Animator()->GetInteger("AbilityIndexIntData"); }

    // Declared ahead of m_Run because members are built in the order of declaration and the run is
    // constructed from this path. The test's name is part of the folder, so tests do not share
    // saved data.
    std::filesystem::path m_Data =
        std::filesystem::path(testing::TempDir()) /
        ("chars-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    GameRun m_Run{m_Data};
    StepCounter* m_Counter = nullptr;
};
} // namespace

TEST_F(PlayerCharacterTest, RunsForwardAtThreeUnitsPerSecondOnlyWhileDribbling)
{
    // Gives the distance covered in his own axes, together with the physics steps it took. The
    // start point seen from where he ends up lies behind him, so its sign is flipped: after 1.5
    // units forward the start is at local z -1.5, and the result is 1.5. This is a straight
    // displacement only while he does not turn, hence the yaw check.
    const auto RunAndMeasure = [this](double seconds)
    {
        const glm::vec3 start = Body().Position();
        const float yaw = Player().Locomotion()->Yaw();
        const int steps = Counter().Steps;
        m_Run.Run(seconds);
        EXPECT_FLOAT_EQ(Player().Locomotion()->Yaw(), yaw) << "no input, no turn";
        return std::pair{Body().InverseTransformPoint(start) * -1.0f, Counter().Steps - steps};
    };
    Counter();
    const auto [menuMove, menuSteps] = RunAndMeasure(0.5);
    EXPECT_NEAR(glm::length(menuMove), 0.0f, 1e-4f) << "stands in Menu";

    StartDribbling();
    const auto [move, steps] = RunAndMeasure(0.5);
    EXPECT_GT(steps, 20);
    // The expected distance comes from the steps actually run, not from the seconds asked for: at
    // 0.02 s a step and 3 units a second he covers 0.06 per step, so 25 steps make 1.5. One step
    // more or less in the half second does not upset the check.
    EXPECT_NEAR(move.z, 3.0f * 0.02f * static_cast<float>(steps), 1e-3f);
    EXPECT_NEAR(move.x, 0.0f, 1e-4f);
    EXPECT_TRUE(Player().AnimatorMonitor()->Animator()->GetBool("IsMoving"));

    for (Stage stage : {Stage::Kicking, Stage::Waiting, Stage::Menu})
    {
        Game().SetStage(stage);
        // One frame passes before the measuring starts, so that the new stage has taken hold and
        // no movement from the previous one is counted.
        m_Run.Run(Frame);
        const auto [still, stillSteps] = RunAndMeasure(0.3);
        EXPECT_NEAR(glm::length(still), 0.0f, 1e-4f) << static_cast<int>(stage);
        EXPECT_FALSE(Player().AnimatorMonitor()->Animator()->GetBool("IsMoving")) << static_cast<int>(stage);
    }
}

TEST_F(PlayerCharacterTest, ADragToTheRightTurnsHimClockwiseByTheRecordedAxisValues)
{
    StartDribbling();
    const float rotationSpeed = Player().Locomotion()->RotationSpeed();
    const float startYaw = Player().Locomotion()->Yaw();
    // The scripted events carry absolute times, so they are placed relative to the run's present
    // time.
    const double now = m_Run.Now();
    // A third of the screen's width in half a second, as a thumb would.
    Pointer().Push(engine::TimelineEvent::PointerDown(now, {0.4f, 0.7f}));
    Pointer().Push(engine::TimelineEvent::PointerMove(now + 0.5, {0.4f + 1.0f / 3.0f, 0.7f}));
    Pointer().Push(engine::TimelineEvent::PointerUp(now + 0.6));

    // Rebuilds the turn independently of the locomotion code: each physics step adds the axis
    // sample times 0.02 s times the rotation speed. The sample starts at 0 because nothing has
    // been dragged yet.
    float expected = 0.0f, sample = 0.0f, totalAxis = 0.0f;
    for (int frame = 0; frame < 100; ++frame)
    {
        const int before = Counter().Steps;
        m_Run.Run(Frame);
        // The steps of a frame run before its update, on the previous frame's sample.
        expected += static_cast<float>(Counter().Steps - before) * sample * 0.02f * rotationSpeed;
        // Read after the frame has run and so applied to the steps of the next one. Reading it
        // before the sum above would shift the expected turn by a frame.
        sample = InputManager::ReadMapped("Horizontal");
        // Movement counts only while the button is held, as in a drag.
        totalAxis += engine::Input::GetMouseButton(0) ? engine::Input::GetAxis("Mouse X") : 0.0f;
    }
    const float turned = Player().Locomotion()->Yaw() - startYaw;
    EXPECT_NEAR(totalAxis, 18.0f, 0.5f) << "a third of the width reads 18";
    EXPECT_GT(turned, 0.0f) << "clockwise";
    EXPECT_NEAR(turned, expected, 1e-2f);
    // 45 degrees for an axis total of 18 comes to 2.5 degrees per unit.
    EXPECT_NEAR(turned, 45.0f, 5.0f) << "the phone feel the rotation speed is tuned for";
    // Compared as an angle difference because the same heading can be written in more than one
    // way: 350 and -10 are 0 apart here, though 360 apart as plain numbers.
    EXPECT_NEAR(
        engine::math::DeltaAngle(engine::math::ToEuler(Body().Rotation()).y, Player().Locomotion()->Yaw()),
        0.0f, 0.05f);
}

TEST_F(PlayerCharacterTest, TheCameraChasesFromBehindAndStaysPutOnceplaced)
{
    CameraController& camera = *Game().CameraController();
    EXPECT_EQ(camera.Target(), &Body());
    StartDribbling();
    Player().Locomotion()->Rotate(30.0f, false);
    m_Run.Run(0.3);
    const glm::vec3 local = Body().InverseTransformPoint(camera.GetTransform().Position());
    // The offset is fixed in his own space, 2 up and 3 behind, so it swings round with him. At a
    // yaw of 30 that puts the camera about 1.5 to the left and 2.6 back in world axes.
    EXPECT_NEAR(glm::length(local - glm::vec3(0, 2, -3)), 0.0f, 1e-3f);
    const glm::vec3 euler = engine::math::ToEuler(camera.GetTransform().Rotation());
    EXPECT_NEAR(euler.x, 20.0f, 0.05f);
    EXPECT_NEAR(engine::math::DeltaAngle(euler.y, 30.0f), 0.0f, 0.05f);

    // Placing the camera by hand ends the chase. The run then goes on for 0.3 s, time in which a
    // camera still chasing would have left this spot.
    camera.SetPositionAndRotation({0, 5, -10}, {10, 0, 0});
    m_Run.Run(0.3);
    EXPECT_NEAR(glm::length(camera.GetTransform().Position() - glm::vec3(0, 5, -10)), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::math::ToEuler(camera.GetTransform().Rotation()).x, 10.0f, 0.05f);
}

TEST_F(PlayerCharacterTest, SetSkinTwiceRebindsToTheSecondSkinAndDestroysTheFirstAtOnce)
{
    engine::AssetDatabase& assets = *engine::AssetDatabase::Current();
    const SkinData* first = assets.Load<SkinData>("Skins/Drago");
    const SkinData* second = assets.Load<SkinData>("Skins/Gatto");
    ASSERT_TRUE(first && second);
    std::vector<CharacterSkin*> told;
    struct Listener
    {
        std::vector<CharacterSkin*>* Told;
        void OnSkin(CharacterSkin& skin) { Told->push_back(&skin); }
    } listener{&told};
    // Added after the scene has started, so the skin he put on at spawn is not among the ones
    // told.
    Player().OnSkinChanged().Add({&listener, &Listener::OnSkin});

    Player().SetSkin(*first);
    // The reference turns false once its object is destroyed, which makes the check after the
    // second change possible without touching a dead skin.
    const engine::Ref<CharacterSkin> firstSkin = Player().CurrentSkin();
    Player().SetSkin(*second);
    EXPECT_FALSE(firstSkin) << "destroyed within the call, not at the end of the frame";
    CharacterSkin* worn = Player().CurrentSkin();
    ASSERT_NE(worn, nullptr);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], worn);

    engine::Transform* foot =
        Player().AnimatorMonitor()->Animator()->GetBoneTransform(engine::HumanBodyBones::RightFoot);
    ASSERT_NE(foot, nullptr);
    bool insideWorn = false;
    // Climbs from the bone to the root. An animator still bound to the first skin would give a
    // foot that never passes through the worn one.
    for (engine::Transform* t = foot; t; t = t->Parent())
        insideWorn = insideWorn || t == &worn->GetTransform();
    EXPECT_TRUE(insideWorn);
    // Only direct children are looked at, which is where a skin left over from the first change
    // would show up.
    int skins = 0;
    for (engine::Transform* child : Body().Children())
        skins += child->GetGameObject().GetComponent<CharacterSkin>() ? 1 : 0;
    EXPECT_EQ(skins, 1);
    // Only the character's own animator drives him; the skin's is gone by the end of the frame.
    m_Run.Run(Frame);
    EXPECT_EQ(worn->GetGameObject().GetComponent<engine::Animator>(), nullptr);
    // The listener lives on this function's stack, while the run belongs to the fixture and
    // outlasts the test body, so the callback has to come off first.
    Player().OnSkinChanged().Remove({&listener, &Listener::OnSkin});
}

TEST_F(PlayerCharacterTest, ASkinWithoutAModelLeavesTheWornSkinOn)
{
    const SkinData* drago = engine::AssetDatabase::Current()->Load<SkinData>("Skins/Drago");
    ASSERT_NE(drago, nullptr);
    Player().SetSkin(*drago);
    // Held as a reference that notices destruction, so the check below can tell a skin that was
    // kept from one that was destroyed.
    const engine::Ref<CharacterSkin> worn = Player().CurrentSkin();
    ASSERT_TRUE(worn);
    int told = 0;
    struct Listener
    {
        int* Told;
        void OnSkin(CharacterSkin&) { ++*Told; }
    } listener{&told};
    Player().OnSkinChanged().Add({&listener, &Listener::OnSkin});

    const SkinData noModel; // no template: nothing to change into
    Player().SetSkin(noModel);
    EXPECT_TRUE(worn) << "not destroyed: he would run on invisible";
    EXPECT_EQ(Player().CurrentSkin(), worn.Get());
    EXPECT_EQ(told, 0);
    Player().OnSkinChanged().Remove({&listener, &Listener::OnSkin});
}

TEST_F(PlayerCharacterTest, TheResultPlaysTheFinishAnimationWonOrLost)
{
    // The integer is 0 for a win and 1 for a loss, the reverse of how the flag itself would
    // convert.
    const struct
    {
        bool IsWin;
        int Data;
    } cases[] = {{true, 0}, {false, 1}};
    for (const auto& c : cases)
    {
        // No frame runs between the raise and the checks, so the animator's integers have to be
        // set within the call. The second case also shows that a later result replaces the earlier
        // one.
        eventbus::EventHandler::Execute(Events::OnGoalResult, c.IsWin);
        EXPECT_EQ(Ability(), Abilities::FinishAnimation);
        EXPECT_EQ(AbilityData(), c.Data) << c.IsWin;
    }
}

TEST_F(PlayerCharacterTest, ATackleFallsOnceAndOnlyWhileDribbling)
{
    Player().DoFall();
    EXPECT_EQ(Ability(), Abilities::None) << "ignored in Menu";
    EXPECT_EQ(Game().Stage(), Stage::Menu);

    StartDribbling();
    Player().DoFall();
    EXPECT_EQ(Ability(), Abilities::Fall);
    EXPECT_TRUE(Player().AnimatorMonitor()->Animator()->ApplyRootMotion());
    EXPECT_EQ(Game().Stage(), Stage::Waiting);
    // By now the stage is Waiting, so this call must be ignored. If it were not, a second
    // "Waiting" line could appear in the count below.
    Player().DoFall();
    m_Run.Run(0.1);
    int losses = 0;
    for (const nlohmann::json& line : m_Run.Lines("stage"))
        losses += line["stage"] == "Waiting" ? 1 : 0;
    EXPECT_EQ(losses, 1);
}

TEST_F(PlayerCharacterTest, AnimationEventsReachTheGlobalBusWithoutArgument)
{
    int raised = 0;
    struct Counter
    {
        int* Raised;
        void On() { ++*Raised; }
    } counter{&raised};
    eventbus::EventHandler::Subscribe(Events::OnAnimatorKickStart, &counter, &Counter::On);
    // Raised by its bare name, the way an animation event arrives, while the subscription above
    // uses the typed key. Both must lead to the same entry.
    Player().AnimatorMonitor()->ExecuteEvent(Events::OnAnimatorKickStart.Name);
    eventbus::EventHandler::Unsubscribe(Events::OnAnimatorKickStart, &counter, &Counter::On);
    EXPECT_EQ(raised, 1);
}

// Trigger zones ask this of every collider inside them at every physics step, by the registry
// entries each object remembers: the answers must follow components coming and going.
TEST(PlayerCharacterOfTest, FindsTheFootballerAPartBelongsToAsTheHierarchyChanges)
{
    engine::World world;
    engine::GameObject& body = world.CreateGameObject("Footballer");
    engine::GameObject& hips = world.CreateGameObject("Hips", &body.GetTransform());
    engine::GameObject& foot = world.CreateGameObject("Foot", &hips.GetTransform());
    engine::GameObject& ball = world.CreateGameObject("Ball");
    const auto of = [](const engine::GameObject& part) { return PlayerCharacter::Of(part.GetTransform()); };

    EXPECT_EQ(of(foot), nullptr) << "no footballer yet";
    // The foot has already been asked once and answered null, so an answer remembered from then
    // must not hide the new component.
    PlayerCharacter& player = body.AddComponent<PlayerCharacter>();
    struct Row
    {
        const char* What;
        const engine::GameObject* Part;
        const PlayerCharacter* Expected;
    };
    const Row rows[] = {
        {"his own object", &body, &player},
        {"a child", &hips, &player},
        {"a grandchild", &foot, &player},
        {"the ball", &ball, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.What);
        EXPECT_EQ(of(*row.Part), row.Expected);
        // The plain walk up the parents serves as the reference that the faster lookup has to
        // agree with.
        EXPECT_EQ(of(*row.Part), row.Part->GetComponentInParent<PlayerCharacter>());
    }

    // Inactive objects on the way up are passed over; an inactive footballer is nobody.
    hips.SetActive(false);
    EXPECT_EQ(of(foot), &player);
    EXPECT_EQ(foot.GetComponentInParent<PlayerCharacter>(), &player);
    hips.SetActive(true);
    // With the component's own object inactive the lookup finds nobody, although the component
    // still exists.
    body.SetActive(false);
    EXPECT_EQ(of(foot), nullptr);
    EXPECT_EQ(foot.GetComponentInParent<PlayerCharacter>(), nullptr);
    body.SetActive(true);
    EXPECT_EQ(of(foot), &player);

    // The earlier questions have all found this player, so a remembered entry that outlived the
    // component would give itself away here.
    world.DestroyImmediate(player);
    EXPECT_EQ(of(foot), nullptr) << "gone with the component";
    EXPECT_EQ(of(body), nullptr);
}
