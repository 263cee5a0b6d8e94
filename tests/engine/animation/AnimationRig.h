/*
 * Builds in code what the animation tests share: a skin of 19 bones, clips that hold one pose, and
 * short forms for a controller's parameters, states, transitions and conditions. BuildSkin walks
 * the Skeleton table and names its objects by HumanBoneName, which is how Find can fetch a bone
 * back later. A test puts the pieces into a controller, compiles it and hands it to an animator.
 * TempContent is for tests that read files: it makes an empty folder when constructed and deletes
 * it when destroyed.
 */
#pragma once
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

/// Small humanoids and clips built in code for the animation tests.
namespace rig
{

using engine::AnimationClip;
using engine::AnimatorController;
using engine::HumanBodyBones;

/// Each humanoid bone under its parent, with the local offset a blocky skin would give it.
struct BonePlacement
{
    HumanBodyBones Bone;
    HumanBodyBones Parent; ///< LastBone: directly under the skin root
    glm::vec3 Offset;
};

// Order matters: a parent must come before its children, because BuildSkin looks the parent up
// among the bones it has already made. A child listed too early would find a null parent there.
inline constexpr BonePlacement Skeleton[] = {
    {HumanBodyBones::Hips, HumanBodyBones::LastBone, {0.0f, 1.0f, 0.0f}},
    {HumanBodyBones::Spine, HumanBodyBones::Hips, {0.0f, 0.1f, 0.0f}},
    {HumanBodyBones::Chest, HumanBodyBones::Spine, {0.0f, 0.2f, 0.0f}},
    {HumanBodyBones::Neck, HumanBodyBones::Chest, {0.0f, 0.25f, 0.0f}},
    {HumanBodyBones::Head, HumanBodyBones::Neck, {0.0f, 0.1f, 0.0f}},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips, {-0.1f, -0.05f, 0.0f}},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::LeftToes, HumanBodyBones::LeftFoot, {0.0f, -0.05f, 0.12f}},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips, {0.1f, -0.05f, 0.0f}},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::RightToes, HumanBodyBones::RightFoot, {0.0f, -0.05f, 0.12f}},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::Chest, {-0.2f, 0.2f, 0.0f}},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm, {-0.25f, 0.0f, 0.0f}},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm, {-0.25f, 0.0f, 0.0f}},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::Chest, {0.2f, 0.2f, 0.0f}},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm, {0.25f, 0.0f, 0.0f}},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm, {0.25f, 0.0f, 0.0f}},
};

/// A skin: a root named `name` below `parent` with the 19 humanoid bones; `hipsHeight` sets the
/// proportions (legs scale with it).
inline engine::GameObject& BuildSkin(engine::World& world, std::string_view name, engine::Transform* parent,
                                     float hipsHeight = 1.0f)
{
    engine::GameObject& skin = world.CreateGameObject(name, parent);
    // Indexed by HumanBodyBones and null until the bone is made.
    engine::Transform* bones[engine::HumanBoneCount] = {};
    for (const BonePlacement& p : Skeleton)
    {
        engine::Transform* under = p.Parent == HumanBodyBones::LastBone
                                       ? &skin.GetTransform()
                                       : bones[static_cast<std::size_t>(p.Parent)];
        engine::GameObject& bone = world.CreateGameObject(engine::HumanBoneName(p.Bone), under);
        glm::vec3 offset = p.Offset;
        // Only the height of the hips changes here; the other offsets are the same for every skin,
        // so 0.8 lowers the whole body by 0.2 without shortening its legs.
        if (p.Bone == HumanBodyBones::Hips) offset.y = hipsHeight;
        bone.GetTransform().SetLocalPosition(offset);
        bones[static_cast<std::size_t>(p.Bone)] = &bone.GetTransform();
    }
    return skin;
}

/// A clip that holds `bone` at `rotation` for `length` seconds.
inline std::unique_ptr<AnimationClip> HoldClip(HumanBodyBones bone, const glm::quat& rotation,
                                               float length = 1.0f, bool loop = true)
{
    auto clip = std::make_unique<AnimationClip>();
    AnimationClip::Curve& curve = clip->AddBoneCurve(bone);
    // Two equal keys, at the start and at `length`, so a sample at any time between them gives the
    // same rotation. Tests can then read blend weights straight from the angle.
    curve.Rotation.Add(0.0f, rotation);
    curve.Rotation.Add(length, rotation);
    clip->SetLength(length);
    clip->SetLooping(loop);
    return clip;
}

/// Rotation about z by `degrees`.
inline glm::quat Roll(float degrees)
{
    return engine::math::Euler(0.0f, 0.0f, degrees);
}

inline AnimatorController::Parameter Parameter(std::string name, AnimatorController::ParameterKind kind,
                                               float value = 0.0f)
{
    AnimatorController::Parameter p;
    p.Name = std::move(name);
    p.Kind = kind;
    // The default is a float whatever the kind: a Bool that starts true is 1, an Int of 2 is 2.
    p.Default.Value = value;
    return p;
}

inline AnimatorController::State ClipState(std::string name, const AnimationClip& clip)
{
    AnimatorController::State state;
    state.Name = std::move(name);
    // The state keeps the clip's address, so the clip has to stay alive for as long as the
    // controller plays it.
    state.Motion.Clip = &clip;
    return state;
}

inline AnimatorController::Transition To(std::string state, float duration = 0.0f)
{
    AnimatorController::Transition t;
    t.To = std::move(state);
    // Seconds of cross-fade. With the default of 0 the machine is in the new state on the very
    // frame the transition is taken.
    t.Duration = duration;
    return t;
}

inline AnimatorController::Condition When(std::string parameter, AnimatorController::ConditionMode mode,
                                          float threshold = 0.0f)
{
    AnimatorController::Condition c;
    c.Parameter = std::move(parameter);
    c.Mode = mode;
    c.Threshold = threshold;
    return c;
}

/// The first node named `name` below `under`, depth first.
inline engine::Transform* Find(engine::Transform& under, std::string_view name)
{
    // Tests a child before its descendants, and goes through a child's whole subtree before its
    // next sibling. `under` itself is not tested, and null means no match.
    for (engine::Transform* child : under.Children())
    {
        if (child->GetGameObject().Name() == name) return child;
        if (engine::Transform* found = Find(*child, name)) return found;
    }
    return nullptr;
}

/// A content folder of its own for one test, removed afterwards.
class TempContent
{
public:
    TempContent()
    {
        // Null when no test is running, so a TempContent may only be made inside a test or as a
        // member of its fixture.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name are both in the path, so two tests running at once do not delete
        // each other's files.
        m_Root = std::filesystem::temp_directory_path() /
                 ("goalrush-animation-" + Safe(test->test_suite_name()) + "-" + Safe(test->name()));
        // Clears what a run that ended before its destructor may have left, so the test starts
        // from an empty folder.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
    }
    ~TempContent() { std::filesystem::remove_all(m_Root); }
    const std::filesystem::path& Root() const { return m_Root; }
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = m_Root / relative;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk when
        // Write returns. A file already there is replaced.
        std::ofstream(file) << text;
    }

private:
    // Parameterised test names carry '/'.
    static std::string Safe(std::string name)
    {
        // Left in, a '/' would turn the folder name into nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
    std::filesystem::path m_Root;
};

/// Angle in degrees between two rotations.
inline float AngleBetween(const glm::quat& a, const glm::quat& b)
{
    return engine::math::Angle(a, b);
}

} // namespace rig
