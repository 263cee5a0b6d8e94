#pragma once
#include "engine/animation/AnimationClip.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine
{

class Avatar;
class Transform;

/// Binds a set of clips to the transforms of one animated hierarchy and mixes weighted samples
/// of them into a single pose, which it writes to those transforms. Whatever weight the samples
/// leave over goes to the rest pose, so a bone that only some blended clips animate eases
/// towards rest instead of snapping. Everything is sized at Bind: mixing allocates nothing.
class PoseMixer
{
public:
    /// Humanoid bones of the hierarchy (null where missing), for clips that drive bones by name.
    using BoneTable = std::array<Transform*, HumanBoneCount>;

    /// Resolves every curve of `clips` below `root`: humanoid curves through `bones`, the others
    /// by path. Rest poses come from `avatar` for its bones and otherwise from the transforms as
    /// they are now, except for transforms this mixer had bound before (they keep their rest).
    void Bind(Transform& root, const std::vector<const AnimationClip*>& clips, const Avatar* avatar,
              const BoneTable& bones);
    void Clear();

    /// Starts a new pose with no samples in it.
    void Begin();
    /// Adds clip `slot` (its index in the bound list) sampled at clip time `time`.
    void AddClip(std::size_t slot, float time, float weight);
    /// Adds the pose frozen by the last Freeze.
    void AddFrozen(float weight);
    /// Completes the pose and writes it to the transforms.
    void Write();
    /// Keeps the pose written last, to fade out from when a cross-fade is interrupted. Comes
    /// before the next Begin.
    void Freeze();

    /// Whether a bound transform has been destroyed since Bind (the skeleton was swapped).
    bool LostTargets() const { return m_LostTargets; }
    std::size_t TargetCount() const { return m_Targets.size(); }
    /// Scale applied to hips offsets and root motion of clip `slot` (skin hips over reference hips).
    float HumanScale(std::size_t slot) const { return m_Slots[slot].HumanScale; }

private:
    enum ChannelBits : std::uint8_t
    {
        PositionChannel = 1,
        RotationChannel = 2,
        ScaleChannel = 4,
    };

    struct Pose
    {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1, 0, 0, 0};
        glm::vec3 Scale{1.0f};
    };

    struct Target
    {
        Ref<Transform> Node;
        Transform* Raw = nullptr;
        Pose Rest;
        std::uint8_t Channels = 0;
    };

    /// What writing a target needs every frame, kept apart from its rest pose (read seldom).
    struct Output
    {
        Ref<Transform> Node;
        /// Node as it was bound, used while no object has been destroyed since every node
        /// was last found alive.
        Transform* Raw = nullptr;
        std::uint8_t Channels = 0;
    };

    /// A power of two in size, the rotation and its weight first: sampling a turn reaches a
    /// target's sum with a shift, and in one cache line.
    struct alignas(64) Sum
    {
        glm::vec4 Rotation{0.0f};
        float RotationWeight = 0.0f;
        glm::vec3 Position{0.0f};
        float PositionWeight = 0.0f;
        glm::vec3 Scale{0.0f};
        float ScaleWeight = 0.0f;
    };

    /// A curve of a bound clip with the target it drives, packed for the sampling loop.
    struct BoundCurve
    {
        const KeyTrack<glm::vec3>* Position = nullptr;
        const KeyTrack<glm::quat>* Rotation = nullptr;
        const KeyTrack<glm::vec3>* Scale = nullptr;
        std::uint32_t Target = 0;
        /// Hips positions of humanoid clips are offsets from the rest pose.
        bool PositionIsOffset = false;
    };

    /// A bound curve of a clip laid out as KeyFrames: where its values sit in a key's run.
    struct PackedCurve
    {
        /// The target's rest rotation, the hemisphere of a first sample (read here, beside the
        /// rest of the curve, rather than from the target).
        glm::quat RestRotation{1, 0, 0, 0};
        std::uint32_t Target = 0;
        AnimationClip::KeyFrames::Offsets Offsets;
        bool PositionIsOffset = false;
        bool RotationStep = false;
        bool PositionStep = false;
        bool ScaleStep = false;
    };

    struct Slot
    {
        const AnimationClip* Clip = nullptr;
        std::vector<BoundCurve> Curves;
        /// The clip's keys laid out key by key, when it has them; Packed then mirrors Curves.
        const AnimationClip::KeyFrames* Frames = nullptr;
        std::vector<PackedCurve> Packed;
        /// Of Packed, the curves that only turn their target between keys (most of a skeleton),
        /// moved here when no two curves of the clip drive one target, so that the order they
        /// are added in does not matter.
        struct Turn
        {
            glm::quat RestRotation{1, 0, 0, 0};
            std::uint32_t Target = 0;
            std::int32_t Offset = 0;
        };
        std::vector<Turn> Turns;
        /// Set when every bound track has these same key times (baked clips): one lookup serves all.
        const KeyTimes* SharedTimes = nullptr;
        float HumanScale = 1.0f;
    };

    template <bool Shared> void Sample(const Slot& slot, float time, float weight);
    void SamplePacked(const Slot& slot, float time, float weight);
    std::int32_t TargetFor(Transform& node, const Avatar* avatar, const BoneTable& bones,
                           const std::vector<Target>& previous);
    /// Target `i`'s pose from its sum and rest as Write sets it, into `pose` for the channels
    /// the target has (the others are left as they are).
    void Compose(std::size_t i, Pose& pose) const;
    void Accumulate(Sum& sum, const Pose& pose, std::uint8_t channels, float weight) const;
    /// Write's loop; false when a target was found destroyed.
    template <bool Alive> bool WriteTargets();

    std::vector<Target> m_Targets;
    /// Parallel to m_Targets.
    std::vector<Output> m_Outputs;
    std::vector<Sum> m_Sums;
    std::vector<Pose> m_Frozen;
    std::vector<Slot> m_Slots;
    bool m_LostTargets = false;
    /// A pose was written since Bind (and the sums still hold it until the next Begin).
    bool m_Written = false;
    /// Object::DestroyedCount() when every target was last found alive; none has been destroyed
    /// while it is unchanged. The count is never all ones.
    std::uint64_t m_AliveAt = ~std::uint64_t{0};
};

} // namespace engine
