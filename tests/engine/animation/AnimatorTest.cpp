/*
 * Runs Animator on skins built in code and checks the bones' poses, the current state, clip
 * events, root motion and behaviour calls. A test builds clips and a controller, lets AddAnimator
 * compile and attach them, sets parameters and steps the world, mostly by frame lengths that make
 * the expected figures easy to work out. Event receivers and state loggers write to the shared
 * g_Calls, so one list shows the order of calls across objects. Bone finds its transform afresh
 * below m_Skin, so a test that swaps the skin must also update that member.
 */
#include "engine/animation/Animator.h"
#include "../core/LogCapture.h"
#include "AnimationRig.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using Kind = AnimatorController::ParameterKind;
using Mode = AnimatorController::ConditionMode;

namespace
{

/// The left upper arm rolls up a quarter turn over half a second and back down over the next.
void SwingLeftArm(AnimationClip& clip)
{
    // Between keys the angle goes evenly: 0.25 s gives 45 degrees on the way up and 0.75 s gives
    // 45 again on the way down.
    AnimationClip::Curve& arm = clip.AddBoneCurve(HumanBodyBones::LeftUpperArm);
    arm.Rotation.Add(0.0f, rig::Roll(0));
    arm.Rotation.Add(0.5f, rig::Roll(90));
    arm.Rotation.Add(1.0f, rig::Roll(0));
}

// Shared by the listeners and the loggers below, so its order is the order of the calls. SetUp
// clears it before each test.
std::vector<std::string> g_Calls;

/// Receives the clips' events ("OnStep" with its text, "ExecuteEvent" with the event name).
class TestStepListener : public Component
{
public:
    void OnStep(std::string_view foot) { g_Calls.push_back("step " + std::string(foot)); }
    // Logs the text the event carries and not the event's own name, so "ExecuteEvent" with
    // "OnAnimatorKickStart" appears as the latter.
    void ExecuteEvent(std::string_view name) { g_Calls.push_back(std::string(name)); }
    static void Reflect(TypeBuilder<TestStepListener>& t)
    {
        t.Operation<&TestStepListener::OnStep>("OnStep").Operation<&TestStepListener::ExecuteEvent>(
            "ExecuteEvent");
    }
};

/// A second receiver of the same event, and a component without it.
class TestStepEcho : public Component
{
public:
    // Takes no argument although the event is authored with the text "left": a receiver may leave
    // the text out.
    void OnStep() { g_Calls.push_back("echo"); }
    static void Reflect(TypeBuilder<TestStepEcho>& t) { t.Operation<&TestStepEcho::OnStep>("OnStep"); }
};
// Has no operations. AnimatorEventTest adds it between the two receivers, so an event has to get
// past it to reach the second.
class TestDeaf : public Component
{
};

const Registrar<TestStepListener> ListenerRegistration("TestStepListener");
const Registrar<TestStepEcho> EchoRegistration("TestStepEcho");
const Registrar<TestDeaf> DeafRegistration("TestDeaf");

/// Logs what it is told, tagged with the state and its own count of updates.
class TestStateLogger : public StateMachineBehaviour
{
public:
    void OnStateEnter(Animator&, const AnimatorStateInfo& state) override
    {
        g_Calls.push_back(m_Tag + " enter " + std::string(state.Name));
    }
    // Counted on the object and kept out of g_Calls, so the log holds only enters and exits
    // however many frames a test runs.
    void OnStateUpdate(Animator&, const AnimatorStateInfo&) override { ++Updates; }
    void OnStateExit(Animator&, const AnimatorStateInfo& state) override
    {
        g_Calls.push_back(m_Tag + " exit " + std::string(state.Name));
    }
    static void Reflect(TypeBuilder<TestStateLogger>& t) { t.Field("m_Tag", &TestStateLogger::m_Tag); }

    std::string m_Tag = "log";
    int Updates = 0;
};
const BehaviourRegistrar<TestStateLogger> LoggerRegistration("TestStateLogger");

// The tag tells one state's lines from another's: Logger("kick") on the state Kick logs "kick
// enter Kick".
AnimatorController::Behaviour Logger(std::string tag)
{
    TestStateLogger logger;
    logger.m_Tag = std::move(tag);
    return AnimatorController::Behaviour::Of(logger);
}

class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }

    Animator& AddAnimator(AnimatorController& controller)
    {
        // Compile comes before the controller is handed over. The rig's states and transitions
        // name their targets and parameters by text, and a wrong name would be listed here.
        const std::vector<std::string> faults = controller.Compile();
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        Animator& animator = m_Character.AddComponent<Animator>();
        animator.SetController(&controller);
        return animator;
    }

    // The result is dereferenced at once, so the bone must exist below m_Skin. Nothing is kept
    // between calls.
    Transform& Bone(HumanBodyBones bone) { return *rig::Find(m_Skin->GetTransform(), HumanBoneName(bone)); }

    void Run(float seconds, float frame)
    {
        // Adding 0.5 before the cast rounds to the nearest count: 0.8 / 0.1 may come out just
        // under 8 as a float and would otherwise run only 7 frames.
        for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i)
            m_World.Step(frame);
    }

    // Declared first because the two members below are made by it while the fixture is being
    // constructed.
    World m_World;
    GameObject& m_Character = m_World.CreateGameObject("Player");
    GameObject* m_Skin = &rig::BuildSkin(m_World, "Vantor", &m_Character.GetTransform());
};

} // namespace

TEST_F(AnimatorTest, ClipIsSampledAtItsKeysAndInterpolatedBetweenThem)
{
    AnimationClip clip;
    SwingLeftArm(clip);
    // Position keys on the hips are offsets from their rest place (0, 1, 0). At 0.25 s half of (0,
    // -0.2, 0.4) is added, which gives (0, 0.9, 0.2).
    AnimationClip::Curve& hips = clip.AddBoneCurve(HumanBodyBones::Hips);
    hips.Position.Add(0.0f, glm::vec3(0.0f));
    hips.Position.Add(0.5f, glm::vec3(0.0f, -0.2f, 0.4f));
    hips.Position.Add(1.0f, glm::vec3(0.0f));
    AnimatorController controller;
    controller.States() = {rig::ClipState("Wave", clip)};
    AddAnimator(controller);

    struct Case
    {
        float Degrees;
        glm::vec3 Hips;
    };
    // Frames of 0.25 s: between keys, on a key, between, on the last key, and held after the end.
    const Case cases[] = {
        {45, {0, 0.9f, 0.2f}}, {90, {0, 0.8f, 0.4f}}, {45, {0, 0.9f, 0.2f}}, {0, {0, 1, 0}}, {0, {0, 1, 0}}};
    // The first step already advances the clip, so the first case is read at 0.25 s. The fifth is
    // read at 1.25 s, where a clip that looped would show 45 degrees again and not 0.
    for (const Case& c : cases)
    {
        m_World.Step(0.25);
        EXPECT_NEAR(
            rig::AngleBetween(Bone(HumanBodyBones::LeftUpperArm).LocalRotation(), rig::Roll(c.Degrees)), 0.0f,
            0.1f);
        const glm::vec3 p = Bone(HumanBodyBones::Hips).LocalPosition();
        EXPECT_NEAR(glm::distance(p, c.Hips), 0.0f, 1e-4f) << p.y << " " << p.z;
    }
    // Bones no clip animates keep their rest pose.
    EXPECT_EQ(Bone(HumanBodyBones::Head).LocalPosition(), glm::vec3(0.0f, 0.1f, 0.0f));
}

TEST_F(AnimatorTest, OneDimensionalBlendAtItsMidpointGivesTheHalfWayPose)
{
    const auto low = rig::HoldClip(HumanBodyBones::LeftUpperArm, rig::Roll(0));
    const auto high = rig::HoldClip(HumanBodyBones::LeftUpperArm, rig::Roll(80));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("IdleBlend", Kind::Float)};
    AnimatorController::State idle;
    idle.Name = "Idle";
    idle.Motion.Blend = AnimatorController::BlendKind::Blend1D;
    idle.Motion.Parameter = "IdleBlend";
    // Each child is a clip and its threshold. At 1.5 both weigh one half, so 0 and 80 degrees give
    // 40.
    idle.Motion.Children = {{high.get(), 2.0f}, {low.get(), 1.0f}};
    controller.States() = {idle};
    Animator& animator = AddAnimator(controller);

    // Thresholds 1 and 2, listed out of order; outside them the nearest child plays alone.
    const std::pair<float, float> cases[] = {{0.0f, 0}, {1.0f, 0}, {1.5f, 40}, {2.0f, 80}, {3.0f, 80}};
    for (const auto& [blend, degrees] : cases)
    {
        // The same animator goes through all the cases, so each one also checks that a changed
        // parameter takes effect on the next frame.
        animator.SetFloat(Animator::StringToHash("IdleBlend"), blend);
        m_World.Step(0.1);
        EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::LeftUpperArm).LocalRotation(), rig::Roll(degrees)),
                    0.0f, 0.1f)
            << "IdleBlend " << blend;
    }
}

TEST_F(AnimatorTest, ABlendStateEnteredWithItsParameterUnchangedPlaysItsOwnBlend)
{
    // Two blends on one parameter with other thresholds: at Speed 1.5, Walk plays its lowered
    // child alone (0 degrees) and Run is half way to its raised one (40). The parameter stays put
    // while the machine goes from one to the other and back.
    const auto low = rig::HoldClip(HumanBodyBones::LeftUpperArm, rig::Roll(0));
    const auto high = rig::HoldClip(HumanBodyBones::LeftUpperArm, rig::Roll(80));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("Speed", Kind::Float), rig::Parameter("Go", Kind::Bool)};
    const auto blend = [&](std::string name, float from, float to)
    {
        AnimatorController::State state;
        state.Name = std::move(name);
        state.Motion.Blend = AnimatorController::BlendKind::Blend1D;
        state.Motion.Parameter = "Speed";
        state.Motion.Children = {{low.get(), from}, {high.get(), to}};
        return state;
    };
    controller.States() = {blend("Walk", 1.5f, 3.0f), blend("Run", 1.0f, 2.0f)};
    AnimatorController::Transition toRun = rig::To("Run");
    // The two transitions test the same Bool in opposite ways and have no duration, so flipping Go
    // changes the state within one step.
    toRun.Conditions = {rig::When("Go", Mode::If)};
    AnimatorController::Transition toWalk = rig::To("Walk");
    toWalk.Conditions = {rig::When("Go", Mode::IfNot)};
    controller.States()[0].Transitions = {toRun};
    controller.States()[1].Transitions = {toWalk};
    Animator& animator = AddAnimator(controller);
    animator.SetFloat("Speed", 1.5f);

    // Weights carried over from Walk because Speed had not changed would leave the second frame at
    // 0 degrees where 40 is due. The third frame stays in Run, and the fourth checks the way back.
    const std::pair<bool, float> frames[] = {{false, 0}, {true, 40}, {true, 40}, {false, 0}};
    for (const auto& [go, degrees] : frames)
    {
        animator.SetBool("Go", go);
        m_World.Step(0.1);
        EXPECT_EQ(animator.CurrentStateName(), go ? "Run" : "Walk");
        EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::LeftUpperArm).LocalRotation(), rig::Roll(degrees)),
                    0.0f, 0.1f)
            << animator.CurrentStateName();
    }
}

TEST_F(AnimatorTest, ConditionsOnAnIntParameterCompareWithTheThresholdRounded)
{
    // `Holds` is the outcome with the threshold rounded first. Greater than 1.6 becomes greater
    // than 2, which 2 fails; greater than 1.4 becomes greater than 1, which 2 meets. -1.5 rounds
    // to -2.
    struct Case
    {
        Mode Test;
        float Threshold;
        int Value;
        bool Holds;
    };
    // Half-way thresholds round away from zero, as std::round does.
    const Case cases[] = {
        {Mode::Greater, 1.6f, 2, false}, {Mode::Greater, 1.4f, 2, true},   {Mode::Less, 2.4f, 2, false},
        {Mode::Less, 2.6f, 2, true},     {Mode::Equals, 2.5f, 3, true},    {Mode::Equals, 2.5f, 2, false},
        {Mode::Equals, -1.5f, -2, true}, {Mode::NotEqual, 1.6f, 2, false}, {Mode::NotEqual, 1.6f, 1, true},
    };
    const auto still = rig::HoldClip(HumanBodyBones::Spine, rig::Roll(0));
    // Characters from earlier cases stay in the world and are stepped again with each new case, so
    // their controllers have to live on. Holding them by pointer keeps their addresses fixed while
    // the vector grows.
    std::vector<std::unique_ptr<AnimatorController>> controllers;
    for (const Case& c : cases)
    {
        auto& controller = *controllers.emplace_back(std::make_unique<AnimatorController>());
        controller.Parameters() = {rig::Parameter("Count", Kind::Int)};
        // Both states play the same clip: only the state's name tells whether the condition held.
        controller.States() = {rig::ClipState("Idle", *still), rig::ClipState("Hit", *still)};
        AnimatorController::Transition toHit = rig::To("Hit");
        toHit.Conditions = {rig::When("Count", c.Test, c.Threshold)};
        // No duration, so a condition that holds shows as "Hit" after a single step.
        controller.AnyStateTransitions() = {toHit};
        EXPECT_TRUE(controller.Compile().empty());
        GameObject& character = m_World.CreateGameObject("Counter");
        rig::BuildSkin(m_World, "Vantor", &character.GetTransform());
        Animator& animator = character.AddComponent<Animator>();
        animator.SetController(&controller);
        animator.SetInteger("Count", c.Value);
        m_World.Step(0.1);
        EXPECT_EQ(animator.CurrentStateName(), c.Holds ? "Hit" : "Idle")
            << static_cast<int>(c.Test) << " " << c.Threshold << " with " << c.Value;
    }
}

TEST_F(AnimatorTest, BonesAskedForTheirWorldPoseEveryFrameFollowEveryFramesPose)
{
    // The arm swings and the hips turn (bones that only turn); the hand's world pose is asked for
    // after every frame, as the game asks for a foot's, and must always be its chain of local
    // poses as they are now.
    AnimationClip clip;
    SwingLeftArm(clip);
    AnimationClip::Curve& hips = clip.AddBoneCurve(HumanBodyBones::Hips);
    hips.Rotation.Add(0.0f, rig::Roll(0));
    hips.Rotation.Add(1.0f, rig::Roll(-30));
    AnimatorController controller;
    controller.States() = {rig::ClipState("Swing", clip)};
    AddAnimator(controller);
    // Moves the character off the origin, so a world pose that left out the top of the chain would
    // be seen to be wrong.
    m_Character.GetTransform().SetPosition(glm::vec3(1.0f, 0.0f, 2.0f));

    // One reference serves for the whole run: the animator poses this transform in place, frame
    // after frame.
    const Transform& hand = Bone(HumanBodyBones::LeftHand);
    for (int frame = 0; frame < 12; ++frame)
    {
        // Twelve frames of 0.07 s end at 0.84 s, inside the clip, and step over the arm's key at
        // 0.5 s without landing on it.
        m_World.Step(0.07);
        // Works out the hand's world matrix without asking for any world pose: each pass puts a
        // parent's translation, rotation and scale in front, up to the root.
        glm::mat4 expected(1.0f);
        for (const Transform* t = &hand; t; t = t->Parent())
            expected = glm::translate(glm::mat4(1.0f), t->LocalPosition()) *
                       glm::mat4_cast(t->LocalRotation()) * glm::scale(glm::mat4(1.0f), t->LocalScale()) *
                       expected;
        // glm's constructor takes w first, so this is no rotation. Parents multiply from the left,
        // as in the matrix above.
        glm::quat rotation(1, 0, 0, 0);
        for (const Transform* t = &hand; t; t = t->Parent())
            rotation = t->LocalRotation() * rotation;
        EXPECT_NEAR(glm::distance(hand.Position(), glm::vec3(expected[3])), 0.0f, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(rig::AngleBetween(hand.Rotation(), rotation), 0.0f, 0.05f) << "frame " << frame;
    }
}

TEST_F(AnimatorTest, ClipsLaidOutKeyByKeyPoseTheSkeletonExactlyAsTheirTracksDo)
{
    // Every channel keyed at the same moments: linear and held tracks, rotations whose keys flip
    // hemisphere, hips offsets, scales. The twin's copies carry one more curve, for a node the
    // skin does not have, keyed at other moments: those clips cannot be laid out and are sampled
    // track by track, which must give the same figures to the last bit.
    const float times[] = {0.0f, 0.2f, 0.4f, 0.6f};
    // `lean` shifts the angles and offsets, so two calls give clips with the same key times but
    // different poses, which the blend can then mix.
    const auto make = [&](float lean)
    {
        auto clip = std::make_unique<AnimationClip>();
        // A curve's reference holds until the next AddCurve: each is filled as it is added.
        AnimationClip::Curve& arm = clip->AddBoneCurve(HumanBodyBones::LeftUpperArm);
        for (int k = 0; k < 4; ++k)
        {
            const glm::quat q = rig::Roll(lean + 35.0f * static_cast<float>(k));
            // q and -q are the same rotation, so turning the sign on odd keys leaves the poses
            // alone but makes the interpolation choose the short way between neighbours.
            arm.Rotation.Add(times[k], k % 2 ? -q : q);
        }
        AnimationClip::Curve& hips = clip->AddBoneCurve(HumanBodyBones::Hips);
        for (int k = 0; k < 4; ++k)
        {
            const float f = static_cast<float>(k);
            hips.Position.Add(times[k], glm::vec3(0.1f * f, -0.05f * f + lean * 0.001f, 0.03f));
            hips.Rotation.Add(times[k], rig::Roll(-lean * f));
        }
        AnimationClip::Curve& spine = clip->AddBoneCurve(HumanBodyBones::Spine);
        // A held track: the value stays at one key until the next is reached, with no mixing
        // between them.
        spine.Rotation.Step = true;
        for (int k = 0; k < 4; ++k)
            spine.Rotation.Add(times[k], rig::Roll(10.0f * static_cast<float>(k) + lean));
        AnimationClip::Curve& chest = clip->AddBoneCurve(HumanBodyBones::Chest);
        chest.Position.Step = true;
        for (int k = 0; k < 4; ++k)
        {
            const float f = static_cast<float>(k);
            chest.Position.Add(times[k], glm::vec3(0.0f, 0.2f + 0.01f * f, lean * 0.002f));
            chest.Scale.Add(times[k], glm::vec3(1.0f + 0.1f * f, 1.0f, 1.0f - 0.05f * f));
        }
        clip->SetReferenceHipsHeight(1.0f);
        return clip;
    };
    const auto withStray = [](std::unique_ptr<AnimationClip> clip)
    {
        // The key at 0.5 is not among the shared times, and it comes before their last one at 0.6,
        // so the stray curve is not the last to end.
        AnimationClip::Curve& stray = clip->AddCurve("Nowhere/Node");
        stray.Rotation.Add(0.0f, rig::Roll(0));
        stray.Rotation.Add(0.5f, rig::Roll(20));
        return clip;
    };
    const auto sway = make(0.0f);
    const auto lean = make(25.0f);
    const auto straySway = withStray(make(0.0f));
    const auto strayLean = withStray(make(25.0f));
    // Makes sure the two pairs really take different paths. If both were laid out, or neither was,
    // the comparison below would prove nothing.
    ASSERT_NE(sway->Frames(), nullptr);
    ASSERT_EQ(straySway->Frames(), nullptr);

    const auto controllerOf = [](const AnimationClip& a, const AnimationClip& b)
    {
        // Returned uncompiled: AddAnimator compiles the first controller and the test compiles the
        // second itself.
        AnimatorController controller;
        controller.Parameters() = {rig::Parameter("Blend", Kind::Float)};
        AnimatorController::State state;
        state.Name = "Sway";
        state.Motion.Blend = AnimatorController::BlendKind::Blend1D;
        state.Motion.Parameter = "Blend";
        state.Motion.Children = {{&a, 0.0f}, {&b, 1.0f}};
        controller.States() = {state};
        return controller;
    };
    AnimatorController laidOut = controllerOf(*sway, *lean);
    AnimatorController byTrack = controllerOf(*straySway, *strayLean);
    Animator& first = AddAnimator(laidOut);
    // Lives in the same world as the first character, so one Step advances both by the same time.
    GameObject& twin = m_World.CreateGameObject("Twin");
    GameObject& twinSkin = rig::BuildSkin(m_World, "Vantor", &twin.GetTransform());
    EXPECT_TRUE(byTrack.Compile().empty());
    Animator& second = twin.AddComponent<Animator>();
    second.SetController(&byTrack);

    // Frames between keys, on them, across a blend that moves, and held after the end.
    const std::pair<double, float> frames[] = {{0.05, 0.0f}, {0.15, 0.3f}, {0.2, 0.5f}, {0.07, 1.0f},
                                               {0.13, 0.8f}, {0.3, 0.5f},  {0.4, 0.2f}};
    // The steps add up to 0.05, 0.2, 0.4, 0.47, 0.6, 0.9 and 1.3 s. The keys at 0.2, 0.4 and 0.6
    // are met, and the last two frames lie past the end.
    for (const auto& [step, blend] : frames)
    {
        first.SetFloat("Blend", blend);
        second.SetFloat("Blend", blend);
        m_World.Step(step);
        for (const rig::BonePlacement& p : rig::Skeleton)
        {
            const Transform& a = Bone(p.Bone);
            const Transform& b = *rig::Find(twinSkin.GetTransform(), HumanBoneName(p.Bone));
            EXPECT_EQ(a.LocalPosition(), b.LocalPosition()) << HumanBoneName(p.Bone);
            // Exact comparison, so even the sign has to agree: -q would fail here although it is
            // the same rotation.
            EXPECT_EQ(a.LocalRotation(), b.LocalRotation()) << HumanBoneName(p.Bone);
            EXPECT_EQ(a.LocalScale(), b.LocalScale()) << HumanBoneName(p.Bone);
        }
    }
}

TEST_F(AnimatorTest, TwoDimensionalBlendPlaysEachChildAtItsPositionAndMixesBetween)
{
    const auto idle = rig::HoldClip(HumanBodyBones::Spine, rig::Roll(0));
    const auto run = rig::HoldClip(HumanBodyBones::Spine, rig::Roll(60));
    const auto left = rig::HoldClip(HumanBodyBones::Spine, rig::Roll(-30));
    const auto right = rig::HoldClip(HumanBodyBones::Spine, rig::Roll(30));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("Horizontal", Kind::Float),
                               rig::Parameter("Vertical", Kind::Float)};
    AnimatorController::State locomotion;
    locomotion.Name = "Locomotion";
    locomotion.Motion.Blend = AnimatorController::BlendKind::Blend2D;
    locomotion.Motion.Parameters = {"Horizontal", "Vertical"};
    // Each child is a clip, a threshold and a position. A 2D blend goes by the position, so the
    // threshold is left at 0.
    locomotion.Motion.Children = {
        {idle.get(), 0, {0, 0}}, {run.get(), 0, {0, 1}}, {left.get(), 0, {-1, 0}}, {right.get(), 0, {1, 0}}};
    controller.States() = {locomotion};
    Animator& animator = AddAnimator(controller);

    struct Case
    {
        glm::vec2 Input;
        float Degrees;
    };
    // (0, 0.5) lies half way from idle's 0 to run's 60 degrees, so 30. (0, 2) is beyond the last
    // child, and run plays alone.
    const Case cases[] = {{{0, 0}, 0},  {{0, 1}, 60},    {{-1, 0}, -30},
                          {{1, 0}, 30}, {{0, 0.5f}, 30}, {{0, 2}, 60}};
    for (const Case& c : cases)
    {
        animator.SetFloat("Horizontal", c.Input.x);
        animator.SetFloat("Vertical", c.Input.y);
        m_World.Step(0.1);
        EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Spine).LocalRotation(), rig::Roll(c.Degrees)),
                    0.0f, 0.1f)
            << c.Input.x << ", " << c.Input.y;
    }
}

TEST_F(AnimatorTest, AbilityIndexThreeEntersFallFromAnyStateAndCrossFadesOverTheDuration)
{
    const auto stand = rig::HoldClip(HumanBodyBones::Chest, rig::Roll(0));
    const auto fall = rig::HoldClip(HumanBodyBones::Chest, rig::Roll(90), 1.0f, false);
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("AbilityIndex", Kind::Int)};
    controller.States() = {rig::ClipState("Locomotion", *stand), rig::ClipState("Fall", *fall)};
    // Only Fall has a logger, so g_Calls counts how often Fall is entered or left.
    controller.States()[1].Behaviours = {Logger("fall")};
    AnimatorController::Transition toFall = rig::To("Fall", 0.2f);
    toFall.Conditions = {rig::When("AbilityIndex", Mode::Equals, 3)};
    controller.AnyStateTransitions() = {toFall};
    Animator& animator = AddAnimator(controller);
    // The id can be worked out once and used for each call; other tests pass the name itself.
    const int abilityIndex = Animator::StringToHash("AbilityIndex");

    m_World.Step(0.05);
    EXPECT_EQ(animator.CurrentStateName(), "Locomotion");
    // 2 is not the 3 the condition asks for, so the next step must start no fade.
    animator.SetInteger(abilityIndex, 2);
    m_World.Step(0.05);
    EXPECT_FALSE(animator.IsInTransition());

    animator.SetInteger(abilityIndex, 3);
    // The frame that takes the transition starts the fade at 0, so the chest still shows
    // Locomotion's pose.
    m_World.Step(0.05);
    ASSERT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateName(), "Fall");
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(0)), 0.0f, 0.1f);

    // Two frames of 0.05 s are half of the 0.2 s fade: 45 of 90 degrees.
    m_World.Step(0.05);
    m_World.Step(0.05);
    EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(45)), 0.0f, 0.1f);

    // Two more frames complete the 0.2 s. Fall then becomes the current state, and until that
    // point it was the next one.
    m_World.Step(0.05);
    m_World.Step(0.05);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_EQ(animator.CurrentStateName(), "Fall");
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(90)), 0.0f, 0.1f);

    // The condition still holds, but a playing state is not entered again.
    Run(1.0f, 0.05f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"fall enter Fall"}));
}

TEST_F(AnimatorTest, ExitTimeTransitionLeavesTheKickAndItsClosingEventStillFiresDuringTheFade)
{
    m_Character.AddComponent<TestStepListener>();
    const auto idle = rig::HoldClip(HumanBodyBones::RightUpperLeg, rig::Roll(0));
    auto kick = rig::HoldClip(HumanBodyBones::RightUpperLeg, rig::Roll(70), 1.0f, false);
    kick->AddEvent(0.42f, "ExecuteEvent", "OnAnimatorKickStart");
    // Lies after the exit time of 0.85, so it can only fire if the clip being left runs on and
    // raises its events during the fade.
    kick->AddEvent(0.97f, "ExecuteEvent", "OnAnimatorKickComplete");
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("IsKicking", Kind::Bool)};
    controller.States() = {rig::ClipState("Locomotion", *idle), rig::ClipState("Kick", *kick)};
    AnimatorController::Transition toKick = rig::To("Kick", 0.0f);
    toKick.Conditions = {rig::When("IsKicking", Mode::If)};
    controller.States()[0].Transitions = {toKick};
    AnimatorController::Transition back = rig::To("Locomotion", 0.3f);
    // There are no conditions on this transition: the exit time alone makes it wait.
    back.HasExitTime = true;
    back.ExitTime = 0.85f;
    controller.States()[1].Transitions = {back};
    Animator& animator = AddAnimator(controller);

    m_World.Step(0.1);
    animator.SetBool("IsKicking", true);
    m_World.Step(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Kick");
    // Cleared while the kick plays, or Locomotion would start another kick as soon as it is back.
    animator.SetBool("IsKicking", false);
    // Kick stands at 0 on the frame that enters it, so eight more frames bring it to 0.8, short of
    // 0.85. The ninth brings it to 0.9 and starts the fade.
    Run(0.8f, 0.1f);
    EXPECT_FALSE(animator.IsInTransition()) << "left before the exit time";
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnAnimatorKickStart"}));
    m_World.Step(0.1);
    ASSERT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateName(), "Locomotion");
    // The kick moves on from 0.9 to 1.0 and passes its event at 0.97, while the fade has run 0.1
    // of its 0.3 s.
    m_World.Step(0.1);
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"OnAnimatorKickStart", "OnAnimatorKickComplete"}));
    Run(0.3f, 0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Locomotion");
    // Still two: neither event has fired a second time.
    EXPECT_EQ(g_Calls.size(), 2u);
}

TEST_F(AnimatorTest, AnyStateTransitionCutsACrossFadeShortFadingOutOfThePoseAsItStood)
{
    const auto stand = rig::HoldClip(HumanBodyBones::Chest, rig::Roll(0));
    const auto kick = rig::HoldClip(HumanBodyBones::Chest, rig::Roll(40), 1.0f, false);
    const auto fall = rig::HoldClip(HumanBodyBones::Chest, rig::Roll(100), 1.0f, false);
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("IsKicking", Kind::Bool),
                               rig::Parameter("AbilityIndex", Kind::Int)};
    controller.States() = {rig::ClipState("Locomotion", *stand), rig::ClipState("Kick", *kick),
                           rig::ClipState("Fall", *fall)};
    controller.States()[0].Behaviours = {Logger("loco")};
    controller.States()[1].Behaviours = {Logger("kick")};
    AnimatorController::Transition toKick = rig::To("Kick", 0.2f);
    toKick.Conditions = {rig::When("IsKicking", Mode::If)};
    controller.States()[0].Transitions = {toKick};
    AnimatorController::Transition toFall = rig::To("Fall", 0.2f);
    toFall.Conditions = {rig::When("AbilityIndex", Mode::Equals, 3)};
    controller.AnyStateTransitions() = {toFall};
    Animator& animator = AddAnimator(controller);

    m_World.Step(0.05);
    animator.SetBool("IsKicking", true);
    // The first of these three frames starts the fade at 0 and the other two bring it to 0.1 of
    // 0.2 s, so 20 of 40 degrees.
    m_World.Step(0.05);
    m_World.Step(0.05);
    m_World.Step(0.05);
    // Half-way into the kick: the chest stands at 20 degrees when the fall cuts in.
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(20)), 0.0f, 0.1f);
    // Drops the enter lines logged so far, leaving only what the cut causes.
    g_Calls.clear();
    animator.SetInteger("AbilityIndex", 3);
    // The cut ends both states of the running fade on this frame, the one being left first and
    // then the one being entered. The new fade starts at 0, so two more frames bring it half way.
    m_World.Step(0.05);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"loco exit Locomotion", "kick exit Kick"}));
    EXPECT_EQ(animator.NextStateName(), "Fall");
    EXPECT_EQ(animator.CurrentStateName(), "");
    m_World.Step(0.05);
    m_World.Step(0.05);
    // Half-way from the frozen 20 degrees to the fall's 100.
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(60)), 0.0f, 0.1f);
    m_World.Step(0.05);
    m_World.Step(0.05);
    EXPECT_EQ(animator.CurrentStateName(), "Fall");
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Chest).LocalRotation(), rig::Roll(100)), 0.0f, 0.1f);
}

// Frame length in seconds, number of frames, and how often an event at 0.3 s of a one-second loop
// must have fired by then.
struct EventCase
{
    float Frame;
    int Frames;
    int Steps;
};

class AnimatorEventTest : public AnimatorTest, public ::testing::WithParamInterface<EventCase>
{
};

TEST_P(AnimatorEventTest, EventFiresOncePerLoopHoweverTheFramesFall)
{
    // The receivers are called in the order they were added, which is why "step left" is expected
    // before "echo".
    m_Character.AddComponent<TestStepListener>();
    m_Character.AddComponent<TestDeaf>();
    m_Character.AddComponent<TestStepEcho>();
    auto run = rig::HoldClip(HumanBodyBones::LeftFoot, rig::Roll(10), 1.0f, true);
    // Not at either end of the loop, so a single frame can pass it more than once, as the 2.5 s
    // case does.
    run->AddEvent(0.3f, "OnStep", "left");
    AnimatorController controller;
    controller.States() = {rig::ClipState("Run", *run)};
    AddAnimator(controller);

    const EventCase c = GetParam();
    for (int i = 0; i < c.Frames; ++i)
        m_World.Step(c.Frame);
    std::vector<std::string> expected;
    for (int i = 0; i < c.Steps; ++i)
        expected.insert(expected.end(), {"step left", "echo"});
    EXPECT_EQ(g_Calls, expected);
}

// 25 frames of 0.1 s make 2.5 s and pass 0.3, 1.3 and 2.3, so three. One frame of 2.5 s passes the
// same three and must not merge them. One of 0.25 s stops short, so none.
INSTANTIATE_TEST_SUITE_P(Frames, AnimatorEventTest,
                         ::testing::Values(EventCase{0.5f, 1, 1}, EventCase{0.5f, 4, 2},
                                           EventCase{0.5f, 6, 3}, EventCase{0.1f, 25, 3},
                                           EventCase{1.0f, 3, 3}, EventCase{2.5f, 1, 3},
                                           EventCase{0.25f, 1, 0}));

TEST_F(AnimatorTest, EventsAtTheStartAndEndOfALoopFireAtEveryWrapInOrder)
{
    m_Character.AddComponent<TestStepListener>();
    auto gesture = rig::HoldClip(HumanBodyBones::RightHand, rig::Roll(5), 1.0f, true);
    // Added before the start event although it comes later in the clip, so the order expected
    // below is by time and not by the order added.
    gesture->AddEvent(1.0f, "ExecuteEvent", "end");
    gesture->AddEvent(0.0f, "ExecuteEvent", "start");
    AnimatorController controller;
    controller.States() = {rig::ClipState("Gesture", *gesture)};
    AddAnimator(controller);

    // Nine frames reach 2.25 s: start at 0, then end and start again at each of the two wraps.
    // Every fourth frame lands on the wrap itself.
    Run(2.25f, 0.25f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"start", "end", "start", "end", "start"}));
}

// `Metres` is the distance expected along the character's facing after `Seconds`, with the clip's
// 2 m per pass.
struct RootMotionCase
{
    const char* Name;
    bool Loop;
    bool Apply;
    float Seconds;
    float Metres;
};

class AnimatorRootMotionTest : public AnimatorTest, public ::testing::WithParamInterface<RootMotionCase>
{
};

TEST_P(AnimatorRootMotionTest, RootMotionMovesTheKinematicBodyByTheClipsDisplacement)
{
    const RootMotionCase c = GetParam();
    Rigidbody& body = m_Character.AddComponent<Rigidbody>();
    // Kinematic and without gravity, so only the root motion can move the body.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    // Facing +x: the clip's forward is the character's.
    m_Character.GetTransform().SetPositionAndRotation({1, 0, 0}, math::Euler(0, 90, 0));
    AnimationClip slide;
    slide.RootPosition().Add(0.0f, glm::vec3(0.0f));
    // 2 m along the clip's own z in one second.
    slide.RootPosition().Add(1.0f, glm::vec3(0.0f, 0.0f, 2.0f));
    slide.AddBoneCurve(HumanBodyBones::Hips).Rotation.Add(0.0f, rig::Roll(0));
    slide.SetLength(1.0f);
    slide.SetLooping(c.Loop);
    AnimatorController controller;
    controller.States() = {rig::ClipState("Slide", slide)};
    Animator& animator = AddAnimator(controller);
    animator.SetApplyRootMotion(c.Apply);

    Run(c.Seconds, 0.02f);
    // The character starts at x = 1 and is turned 90 degrees, so the clip's z is the world's x.
    // Two and a half loops of 2 m add 5, with nothing lost or counted twice at the wraps.
    const glm::vec3 expected(1.0f + c.Metres, 0.0f, 0.0f);
    EXPECT_NEAR(glm::distance(m_Character.GetTransform().Position(), expected), 0.0f, 2e-3f);
    // The body is where the transform is, and physics steps leave it there.
    Run(0.1f, 0.02f);
    // A looping clip has moved on during the extra 0.1 s, so only the others can be compared with
    // the same place.
    if (!c.Loop)
    {
        EXPECT_NEAR(glm::distance(body.Position(), expected), 0.0f, 2e-3f);
    }
    EXPECT_NEAR(math::Angle(body.Rotation(), math::Euler(0, 90, 0)), 0.0f, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Clips, AnimatorRootMotionTest,
                         ::testing::Values(RootMotionCase{"OnceThrough", false, true, 1.2f, 2.0f},
                                           RootMotionCase{"Looping", true, true, 2.5f, 5.0f},
                                           RootMotionCase{"Off", false, false, 1.2f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnimatorTest, RootMotionThatTurnsCarriesTheCharacterAlongTheClipsPath)
{
    // The clip walks 1 m forward while turning a quarter to the right; the character, facing -z,
    // must end 1 m along its own forward and facing its own right, however the frames fall.
    AnimationClip turn;
    // Keys every 0.1 s along a straight path of 1 m while the facing turns by 90 degrees. Each
    // frame's move has to be taken relative to the facing at that moment, or the turn would bend
    // the path.
    for (int k = 0; k <= 10; ++k)
    {
        const float t = 0.1f * static_cast<float>(k);
        turn.RootPosition().Add(t, glm::vec3(0.0f, 0.0f, t));
        turn.RootRotation().Add(t, math::Euler(0, 90 * t, 0));
    }
    turn.SetLooping(false);
    AnimatorController controller;
    controller.States() = {rig::ClipState("Turn", turn)};
    Animator& animator = AddAnimator(controller);
    animator.SetApplyRootMotion(true);
    // A yaw of 180 makes the character's forward -z. The clip's quarter turn then ends at 270.
    m_Character.GetTransform().SetRotation(math::Euler(0, 180, 0));

    // 45 frames run to 1.5 s, half a second past the last key, so the held end of the clip must
    // add no further movement.
    Run(1.5f, 1.0f / 30.0f);
    EXPECT_NEAR(glm::distance(m_Character.GetTransform().Position(), glm::vec3(0, 0, -1)), 0.0f, 1e-3f);
    EXPECT_NEAR(math::Angle(m_Character.GetTransform().Rotation(), math::Euler(0, 270, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, AfterAnAvatarChangeAndRebindBonesComeFromTheNewSkin)
{
    const auto avatar = Avatar::FromHierarchy(m_Skin->GetTransform());
    const auto pose = rig::HoldClip(HumanBodyBones::RightLowerLeg, rig::Roll(20));
    AnimatorController controller;
    controller.States() = {rig::ClipState("Idle", *pose)};
    Animator& animator = AddAnimator(controller);
    animator.SetAvatar(avatar.get());
    animator.Rebind();
    // Compares addresses: the animator must return this very transform and not merely one of the
    // same name.
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::RightFoot), &Bone(HumanBodyBones::RightFoot));
    m_World.Step(0.1);

    // The way a character swaps skins: the old one goes at once, the new one brings its avatar.
    m_World.DestroyImmediate(*m_Skin);
    m_Skin = &rig::BuildSkin(m_World, "Daisy", &m_Character.GetTransform(), 0.8f);
    const auto daisy = Avatar::FromHierarchy(m_Skin->GetTransform());
    animator.SetAvatar(daisy.get());
    animator.Rebind();
    // Switches the character off and on to check that the new binding survives it.
    m_Character.SetActive(false);
    m_Character.SetActive(true);

    for (HumanBodyBones bone : {HumanBodyBones::RightFoot, HumanBodyBones::Hips, HumanBodyBones::RightHand})
    {
        Transform* found = animator.GetBoneTransform(bone);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, &Bone(bone));
        // Guards against a bone kept from the destroyed skin: what was found must hang below the
        // new one.
        EXPECT_TRUE(found->IsChildOf(m_Skin->GetTransform()));
    }
    m_World.Step(0.1);
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::RightLowerLeg).LocalRotation(), rig::Roll(20)), 0.0f,
                0.1f);
    // No clip moves the hips here, so 0.8 is the new skin's own rest height and not the old skin's
    // 1.
    EXPECT_FLOAT_EQ(Bone(HumanBodyBones::Hips).LocalPosition().y, 0.8f);
}

TEST_F(AnimatorTest, ASkinSwappedWithoutANewAvatarIsFoundOnTheNextBoneLookup)
{
    const auto pose = rig::HoldClip(HumanBodyBones::Head, rig::Roll(15));
    AnimatorController controller;
    controller.States() = {rig::ClipState("Idle", *pose)};
    Animator& animator = AddAnimator(controller);
    m_World.Step(0.1);
    m_World.DestroyImmediate(*m_Skin);
    // Bone searches below m_Skin, so the member has to follow the swap.
    m_Skin = &rig::BuildSkin(m_World, "Plain", &m_Character.GetTransform());

    // No SetAvatar or Rebind comes before this: the lookup itself has to notice that the old bones
    // are gone.
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftFoot), &Bone(HumanBodyBones::LeftFoot));
    m_World.Step(0.1);
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Head).LocalRotation(), rig::Roll(15)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, ASkinSwappedUnderAPlayingAnimatorIsPosedWithoutAnyBoneLookup)
{
    // A new skin's head stands at 0 degrees, so reading 15 at the end proves that the animator has
    // posed the new bones.
    const auto pose = rig::HoldClip(HumanBodyBones::Head, rig::Roll(15));
    AnimatorController controller;
    controller.States() = {rig::ClipState("Idle", *pose)};
    AddAnimator(controller);
    m_World.Step(0.1);
    // Something else goes first (the bones are all still there), then the skin itself.
    m_World.DestroyImmediate(m_World.CreateGameObject("Spark"));
    // Destroying an unrelated object must leave the binding to the present skin working.
    m_World.Step(0.1);
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Head).LocalRotation(), rig::Roll(15)), 0.0f, 0.1f);
    m_World.DestroyImmediate(*m_Skin);
    m_Skin = &rig::BuildSkin(m_World, "Plain", &m_Character.GetTransform());

    // The frame after the swap finds the old bones gone, the next poses the new ones.
    m_World.Step(0.1);
    m_World.Step(0.1);
    EXPECT_NEAR(rig::AngleBetween(Bone(HumanBodyBones::Head).LocalRotation(), rig::Roll(15)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, HipsOffsetsScaleWithTheSkinsHipsHeight)
{
    AnimationClip crouch;
    // The hips height the offsets were authored for. A skin of 0.5 is half of it, so half of each
    // offset applies.
    crouch.SetReferenceHipsHeight(1.0f);
    crouch.AddBoneCurve(HumanBodyBones::Hips).Position.Add(0.0f, glm::vec3(0.0f, -0.2f, 0.1f));
    crouch.SetLength(1.0f);
    AnimatorController controller;
    controller.States() = {rig::ClipState("Crouch", crouch)};
    Animator& animator = AddAnimator(controller);

    m_World.DestroyImmediate(*m_Skin);
    m_Skin = &rig::BuildSkin(m_World, "Small", &m_Character.GetTransform(), 0.5f);
    const auto small = Avatar::FromHierarchy(m_Skin->GetTransform());
    animator.SetAvatar(small.get());
    m_World.Step(0.1);
    // The rest height of 0.5 plus half of (0, -0.2, 0.1): y = 0.5 - 0.1 = 0.4 and z = 0.05.
    EXPECT_NEAR(glm::distance(Bone(HumanBodyBones::Hips).LocalPosition(), glm::vec3(0.0f, 0.4f, 0.05f)), 0.0f,
                1e-5f);

    // Without an avatar there is no hips height to go by: offsets apply as authored.
    animator.SetAvatar(nullptr);
    m_World.Step(0.1);
    // The whole offset this time: y = 0.5 - 0.2 = 0.3 and z = 0.1, on the same skin.
    EXPECT_NEAR(glm::distance(Bone(HumanBodyBones::Hips).LocalPosition(), glm::vec3(0.0f, 0.3f, 0.1f)), 0.0f,
                1e-5f);
}

TEST_F(AnimatorTest, StateBehavioursAreToldOfEnterUpdateAndExitEachOnTheirOwnCopy)
{
    const auto idle = rig::HoldClip(HumanBodyBones::Neck, rig::Roll(0));
    const auto run = rig::HoldClip(HumanBodyBones::Neck, rig::Roll(30));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("IsMoving", Kind::Bool)};
    controller.States() = {rig::ClipState("Idle", *idle), rig::ClipState("Run", *run)};
    controller.States()[0].Behaviours = {Logger("a")};
    controller.States()[1].Behaviours = {Logger("b")};
    AnimatorController::Transition go = rig::To("Run", 0.1f);
    go.Conditions = {rig::When("IsMoving", Mode::If)};
    controller.States()[0].Transitions = {go};
    Animator& animator = AddAnimator(controller);
    GameObject& other = m_World.CreateGameObject("Other");
    rig::BuildSkin(m_World, "Skin", &other.GetTransform());
    Animator& second = other.AddComponent<Animator>();
    // Both animators run the same controller, so anything they shared by mistake would show in the
    // other's state or log.
    second.SetController(&controller);

    m_World.Step(0.05);
    // One line from each animator, since both enter Idle on their first step.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a enter Idle", "a enter Idle"}));
    g_Calls.clear();
    // Set on one animator only; parameter values belong to the animator and not to the controller.
    animator.SetBool("IsMoving", true);
    m_World.Step(0.05);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"b enter Run"})) << "entered when the fade starts";
    m_World.Step(0.05);
    // The fade stands at 0.05 of 0.1 s, so Idle has not been left yet and nothing new is logged.
    EXPECT_EQ(g_Calls.size(), 1u);
    m_World.Step(0.05);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"b enter Run", "a exit Idle"})) << "left when the fade ends";
    EXPECT_EQ(second.CurrentStateName(), "Idle");
    // The authored behaviour is only copied from: the running ones are the animators' own.
    const auto& prototype =
        static_cast<const TestStateLogger&>(*controller.States()[0].Behaviours[0].Prototype);
    // Updates that reached the controller's own copy would have raised this count.
    EXPECT_EQ(prototype.Updates, 0);
}

TEST_F(AnimatorTest, ReenablingStartsTheMachineAfreshWithDefaultParameters)
{
    const auto idle = rig::HoldClip(HumanBodyBones::Neck, rig::Roll(0));
    const auto fall = rig::HoldClip(HumanBodyBones::Neck, rig::Roll(30));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("AbilityIndex", Kind::Int, 0),
                               rig::Parameter("Speed", Kind::Float, 1.5f)};
    controller.States() = {rig::ClipState("Idle", *idle), rig::ClipState("Fall", *fall)};
    AnimatorController::Transition toFall = rig::To("Fall");
    // Compares with 2, so the 3 set below enters Fall while the default of 0 does not.
    toFall.Conditions = {rig::When("AbilityIndex", Mode::Greater, 2)};
    controller.AnyStateTransitions() = {toFall};
    Animator& animator = AddAnimator(controller);
    // The default can be read before the first step.
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    animator.SetInteger("AbilityIndex", 3);
    animator.SetFloat("Speed", 4.0f);
    m_World.Step(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Fall");

    // Both the state and the parameters must be reset. If AbilityIndex stayed at 3, the next step
    // would go straight back to Fall.
    m_Character.SetActive(false);
    m_Character.SetActive(true);
    EXPECT_EQ(animator.GetInteger("AbilityIndex"), 0);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 1.5f);
    m_World.Step(0.1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParameterIdsAreStableHashesAndUnknownIdsAreIgnoredWithOneWarning)
{
    static_assert(Animator::StringToHash("") == -2128831035);
    // Fixed figures, so a change to the hash is noticed: an id worked out elsewhere must go on
    // matching. The second is negative because the id is a signed int.
    EXPECT_EQ(Animator::StringToHash("Horizontal"), 1811125385);
    EXPECT_EQ(Animator::StringToHash("AbilityIndex"), -2034630777);

    const auto idle = rig::HoldClip(HumanBodyBones::Neck, rig::Roll(0));
    AnimatorController controller;
    controller.Parameters() = {rig::Parameter("Horizontal", Kind::Float)};
    controller.States() = {rig::ClipState("Idle", *idle)};
    Animator& animator = AddAnimator(controller);
    // Made after the animator is set up, so the count covers only the calls below.
    LogCapture log;
    animator.SetFloat("Vertical", 1.0f);
    // The name is known but the kind is wrong: the Float must stay at 0, as the last line checks,
    // and the count below leaves no room for an extra line.
    animator.SetBool("Horizontal", true);
    // The second use of the same unknown name must not add another line.
    animator.SetFloat("Vertical", 2.0f);
    EXPECT_EQ(log.Lines.size(), 1u);
    EXPECT_FALSE(animator.HasParameter(Animator::StringToHash("Vertical")));
    EXPECT_FLOAT_EQ(animator.GetFloat("Horizontal"), 0.0f);
}
