#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include <array>

namespace engine
{
class AudioSource;
class Transform;
} // namespace engine
class BaseCharacter;
class CharacterLocomotion;
class CharacterSkin;
struct AudioClipSet;

/// Plays a footstep on the character's own source each time one of his feet lands while he is
/// being moved, the two feet in turn. It needs no animation events: once per physics step it
/// watches both foot bones of the worn skin fall in the character's frame, and a foot that has been
/// seen falling long enough since the last step has landed.
class CharacterFootEffects : public engine::Behaviour
{
public:
    /// One foot bone watched.
    struct Foot
    {
        engine::Transform* Transform() const { return m_Transform.Get(); }
        void SetTransform(engine::Transform* transform) { m_Transform = transform; }

        engine::Ref<engine::Transform> m_Transform;
    };

    static constexpr int LeftFoot = 0;
    static constexpr int RightFoot = 1;

    /// Plays one random clip of `clipSet` on the character's own source.
    virtual void FootStep(const AudioClipSet& clipSet);

    const std::array<Foot, 2>& Feet() const { return m_Feet; }
    /// The bone of the foot that played the last step; null before the first.
    engine::Transform* LastFootDown() const { return m_LastFootDown.Get(); }
    /// Per foot, the physics steps it has been seen going down since the last step of either foot.
    const std::array<int, 2>& DownCount() const { return m_DownCount; }
    /// Per foot, its height in the character's frame at the last step it was watched.
    const std::array<float, 2>& LastVerticalOffset() const { return m_LastVerticalOffset; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CharacterFootEffects>& type);

private:
    /// Finds the worn skin's feet; the first time also takes their heights and switches the
    /// component on. Later runs (skin swaps) keep heights, counts and the last foot as they are.
    void Prepare();
    void OnSkinChanged(CharacterSkin& skin);
    /// The foot's height relative to the character root, in the root's local units.
    float VerticalOffset(const engine::Transform& foot) const;
    void DetectSteps();

    /// A falling foot must have been counted falling more than this many steps before it plays.
    int m_MoveDirectionFrameCount = 7;
    engine::Ref<engine::AudioSource> m_AudioSource;
    engine::Ref<CharacterLocomotion> m_CharacterLocomotion;
    engine::Ref<BaseCharacter> m_Character;
    std::array<Foot, 2> m_Feet;
    bool m_HasFeet = false;
    engine::Ref<engine::Transform> m_LastFootDown;
    std::array<float, 2> m_LastVerticalOffset{};
    std::array<int, 2> m_DownCount{};
    bool m_Prepared = false;
    bool m_Listening = false;
};
