/*
 * Measures the cost of one animation phase for eight characters and fails if that phase allocates.
 * Clips, controller and skeleton are made in code rather than loaded. BuildController fills the
 * clips and the state machine first, BuildCharacters then gives each character its bones and an
 * animator pointing at them, and the benchmark sets parameters and invokes the phase frame by
 * frame. A Scene owns all of it, and 600 untimed frames come before the timed ones.
 */
#include "CountingAllocator.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{

using namespace engine;

constexpr int Characters = 8;
constexpr float Frame = 1.0f / 60.0f;

/// Counts the footsteps the run clips raise, as the footstep effects would.
class BenchFootsteps : public Component
{
public:
    void OnFootstep(std::string_view) { ++Steps; }
    static void Reflect(TypeBuilder<BenchFootsteps>& t)
    {
        // Must stay the same as the event name BakedClip writes, or the footsteps no longer reach
        // the counter.
        t.Operation<&BenchFootsteps::OnFootstep>("OnFootstep");
    }
    std::int64_t Steps = 0;
};
const Registrar<BenchFootsteps> FootstepsRegistration("BenchFootsteps");

// One joint of the test skeleton, placed by its offset from its parent. LastBone as the parent
// marks the root, which hangs from the skin object instead of a bone.
struct Bone
{
    HumanBodyBones Id;
    HumanBodyBones Parent;
    glm::vec3 Offset;
};

const Bone Skeleton[] = {
    {HumanBodyBones::Hips, HumanBodyBones::LastBone, {0, 1, 0}},
    {HumanBodyBones::Spine, HumanBodyBones::Hips, {0, 0.1f, 0}},
    {HumanBodyBones::Chest, HumanBodyBones::Spine, {0, 0.2f, 0}},
    {HumanBodyBones::Neck, HumanBodyBones::Chest, {0, 0.25f, 0}},
    {HumanBodyBones::Head, HumanBodyBones::Neck, {0, 0.1f, 0}},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips, {-0.1f, -0.05f, 0}},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg, {0, -0.45f, 0}},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg, {0, -0.45f, 0}},
    {HumanBodyBones::LeftToes, HumanBodyBones::LeftFoot, {0, -0.05f, 0.12f}},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips, {0.1f, -0.05f, 0}},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg, {0, -0.45f, 0}},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg, {0, -0.45f, 0}},
    {HumanBodyBones::RightToes, HumanBodyBones::RightFoot, {0, -0.05f, 0.12f}},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::Chest, {-0.2f, 0.2f, 0}},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm, {-0.25f, 0, 0}},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm, {-0.25f, 0, 0}},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::Chest, {0.2f, 0.2f, 0}},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm, {0.25f, 0, 0}},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm, {0.25f, 0, 0}},
};

/// A clip baked at 30 keys a second, the way the content generator writes them: every bone
/// swings, the hips bob, the root moves forward, and two footsteps per pass.
std::unique_ptr<AnimationClip> BakedClip(float length, float swing, glm::vec3 travel, bool loop,
                                         bool footsteps)
{
    auto clip = std::make_unique<AnimationClip>();
    // The extra key closes the far end: 2 seconds give 61 keys, 1/30 apart. The length must be at
    // least 1/30 of a second, since a single key would make the divisions by keys - 1 below divide
    // by zero.
    const int keys = static_cast<int>(length * 30.0f) + 1;
    clip->SetReferenceHipsHeight(1.0f);
    for (std::size_t b = 0; b < HumanBoneCount; ++b)
    {
        AnimationClip::Curve& curve = clip->AddBoneCurve(static_cast<HumanBodyBones>(b));
        for (int k = 0; k < keys; ++k)
        {
            const float t = length * static_cast<float>(k) / static_cast<float>(keys - 1);
            // The sine makes one full turn per pass, so the last key matches the first and a loop
            // has no jump. The bone's index shifts the phase, so that the bones do not swing in
            // step.
            const float phase = std::sin(6.2831853f * t / length + static_cast<float>(b));
            curve.Rotation.Add(t, math::Euler(swing * phase, 0.3f * swing * phase, 0.0f));
            if (b == 0) curve.Position.Add(t, glm::vec3(0.0f, 0.03f * phase, 0.0f));
        }
    }
    for (int k = 0; k < keys; ++k)
    {
        const float t = length * static_cast<float>(k) / static_cast<float>(keys - 1);
        // Travel is the distance covered in one pass, not a speed: the run's 2.1 over 0.7 seconds
        // comes to 3 units a second.
        clip->RootPosition().Add(t, travel * (t / length));
    }
    if (footsteps)
    {
        clip->AddEvent(0.25f * length, "OnFootstep", "Left");
        clip->AddEvent(0.75f * length, "OnFootstep", "Right");
    }
    clip->SetLength(length);
    clip->SetLooping(loop);
    return clip;
}

// Members are destroyed in reverse order, so the world with its animators goes before the avatar,
// controller and clips that were handed over as plain pointers. Keep Objects below those three.
struct Scene
{
    std::vector<std::unique_ptr<AnimationClip>> Clips;
    AnimatorController Controller;
    std::unique_ptr<Avatar> SkinAvatar;
    engine::World Objects;
    std::vector<Animator*> Animators;
};

/// Locomotion as a 2D blend of idle and four directions, a kick on "IsKicking" and back.
void BuildController(Scene& scene)
{
    using Kind = AnimatorController::ParameterKind;
    auto& clips = scene.Clips;
    // The order matters: the first five clips are matched by index with the blend positions below,
    // and the sixth is the kick.
    clips.push_back(BakedClip(2.0f, 3.0f, glm::vec3(0.0f), true, false));         // idle
    clips.push_back(BakedClip(0.7f, 35.0f, glm::vec3(0, 0, 2.1f), true, true));   // run
    clips.push_back(BakedClip(0.8f, 25.0f, glm::vec3(0, 0, -1.2f), true, true));  // back
    clips.push_back(BakedClip(0.8f, 25.0f, glm::vec3(-1.2f, 0, 0), true, true));  // left
    clips.push_back(BakedClip(0.8f, 25.0f, glm::vec3(1.2f, 0, 0), true, true));   // right
    clips.push_back(BakedClip(1.0f, 60.0f, glm::vec3(0, 0, 0.3f), false, false)); // kick

    AnimatorController& c = scene.Controller;
    for (const char* name : {"Horizontal", "Vertical"})
    {
        AnimatorController::Parameter p;
        p.Name = name;
        p.Kind = Kind::Float;
        c.Parameters().push_back(p);
    }
    AnimatorController::Parameter kicking;
    kicking.Name = "IsKicking";
    kicking.Kind = Kind::Bool;
    c.Parameters().push_back(kicking);

    AnimatorController::State locomotion;
    locomotion.Name = "Locomotion";
    locomotion.Motion.Blend = AnimatorController::BlendKind::Blend2D;
    locomotion.Motion.Parameters = {"Horizontal", "Vertical"};
    const glm::vec2 positions[] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 5; ++i)
        locomotion.Motion.Children.push_back({clips[static_cast<std::size_t>(i)].get(), 0.0f, positions[i]});
    AnimatorController::Transition toKick;
    toKick.To = "Kick";
    toKick.Duration = 0.1f;
    AnimatorController::Condition when;
    when.Parameter = "IsKicking";
    when.Mode = AnimatorController::ConditionMode::If;
    toKick.Conditions = {when};
    locomotion.Transitions = {toKick};

    AnimatorController::State kick;
    kick.Name = "Kick";
    kick.Motion.Clip = clips[5].get();
    AnimatorController::Transition back;
    back.To = "Locomotion";
    // No condition is set here, so the kick ends by its exit time alone; IsKicking, held for only
    // 5 frames, plays no part.
    back.HasExitTime = true;
    back.ExitTime = 0.9f;
    back.Duration = 0.15f;
    kick.Transitions = {back};
    // The states are copied in here, so their transitions must be complete by now, and Compile
    // comes after both parameters and states are in place.
    c.States() = {locomotion, kick};
    c.Compile();
}

void BuildCharacters(Scene& scene)
{
    for (int i = 0; i < Characters; ++i)
    {
        GameObject& character = scene.Objects.CreateGameObject("Character");
        character.GetTransform().SetPosition(glm::vec3(2.0f * static_cast<float>(i), 0.0f, 0.0f));
        GameObject& skin = scene.Objects.CreateGameObject("Skin", &character.GetTransform());
        Transform* bones[HumanBoneCount] = {};
        for (const Bone& bone : Skeleton)
        {
            Transform* parent = bone.Parent == HumanBodyBones::LastBone
                                    ? &skin.GetTransform()
                                    : bones[static_cast<std::size_t>(bone.Parent)];
            GameObject& node = scene.Objects.CreateGameObject(HumanBoneName(bone.Id), parent);
            node.GetTransform().SetLocalPosition(bone.Offset);
            bones[static_cast<std::size_t>(bone.Id)] = &node.GetTransform();
        }
        // Made once, from the first character's finished bones, and shared by the rest, whose
        // skeletons are built from the same table.
        if (!scene.SkinAvatar) scene.SkinAvatar = Avatar::FromHierarchy(skin.GetTransform());
        character.AddComponent<BenchFootsteps>();
        Animator& animator = character.AddComponent<Animator>();
        animator.SetAvatar(scene.SkinAvatar.get());
        animator.SetController(&scene.Controller);
        // Even-numbered characters apply root motion and odd ones do not, so four of each kind are
        // measured together.
        animator.SetApplyRootMotion(i % 2 == 0);
        scene.Animators.push_back(&animator);
    }
}

/// One animation phase of 8 running characters, each with its parameters changed every frame.
void BM_AnimatorEvaluate(benchmark::State& state)
{
    auto scene = std::make_unique<Scene>();
    BuildController(*scene);
    BuildCharacters(*scene);
    World& world = scene->Objects;
    world.GetClock().DeltaTime = Frame;
    const int horizontal = Animator::StringToHash("Horizontal");
    const int vertical = Animator::StringToHash("Vertical");
    const int kicking = Animator::StringToHash("IsKicking");
    std::int64_t frame = 0;
    const auto step = [&]
    {
        const float t = static_cast<float>(frame) * Frame;
        // The index shifts each character's waves, so their blends differ; Vertical stays between
        // 0 and 1. The kick passes on every 90 frames: frames 180 to 184 set it for character 2,
        // and frame 185 clears it.
        for (int i = 0; i < Characters; ++i)
        {
            Animator& animator = *scene->Animators[static_cast<std::size_t>(i)];
            animator.SetFloat(horizontal, std::sin(0.7f * t + static_cast<float>(i)));
            animator.SetFloat(vertical, 0.5f + 0.5f * std::cos(0.4f * t + static_cast<float>(i)));
            // Now and then one of them kicks, so transitions and cross-fades are part of the load.
            animator.SetBool(kicking, (frame / 90) % Characters == i && frame % 90 < 5);
        }
        world.Phase(FramePhase::Animation).Invoke();
        ++frame;
    };
    // Warm up: bind, enter the default states, let the event queue find its size.
    for (int i = 0; i < 600; ++i)
        step();

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        step();
        benchmark::ClobberMemory();
    }
    // Read before the counters and label are set, so that what those allocate is not charged to
    // the loop.
    const std::size_t after = bench::AllocationCount();
    bench::FailOnAllocations(state, before, after);
    state.counters["characters"] = Characters;
    state.SetLabel("time per iteration = one frame of 8 characters");
}
BENCHMARK(BM_AnimatorEvaluate)->Unit(benchmark::kMicrosecond);

} // namespace
