#pragma once
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/animation/PoseMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

class AnimationSystem;
class Avatar;
class Rigidbody;
class Transform;
template <class T> class TypeBuilder;

/// Plays an AnimatorController on the hierarchy below its object: evaluates the state machine
/// from the parameters, cross-fades between states, writes the blended pose to the bones, fires
/// the clips' events on this object (every component with the named operation receives them)
/// and, when root motion is on, moves the object by the clips' root motion. Runs in the
/// world's animation phase, after Update and the tweens and before LateUpdate.
///
/// Parameters are addressed by an id from StringToHash, computed once by the caller; setting
/// one is a search of a handful of ids. Disabling and enabling the animator (or its object)
/// starts the machine afresh: parameters back to their defaults, default state from its start.
class Animator : public Behaviour
{
public:
    /// A stable 32-bit FNV-1a hash of a parameter or state name.
    static constexpr int StringToHash(std::string_view name)
    {
        std::uint32_t hash = 2166136261u;
        for (char c : name)
        {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    Animator();
    ~Animator() override;

    const AnimatorController* Controller() const { return m_Controller; }
    /// Switches to another controller (rebinding, parameters at their defaults, default state).
    void SetController(const AnimatorController* controller);
    const Avatar* GetAvatar() const { return m_Avatar; }
    /// Takes effect at the next Rebind (or the next update or bone lookup, which rebind as needed).
    void SetAvatar(const Avatar* avatar);

    /// Whether the clips' root motion moves this object (through its Rigidbody when it has one).
    bool ApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply);
    /// Multiplies the animation speed of every state.
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

    /// Resolves the humanoid bones (the avatar's node names, or the standard bone names when
    /// there is no avatar) among this object's descendants, depth first, and binds every clip
    /// of the controller to the current hierarchy. The state machine carries on.
    void Rebind();
    /// The transform playing `bone`, or null when the skeleton has none.
    Transform* GetBoneTransform(HumanBodyBones bone);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    bool HasParameter(int id) const { return FindParameter(id) >= 0; }

    /// Jumps to a state at once (no cross-fade), from `normalizedTime`.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    /// The state playing (the one being left during a cross-fade); empty before the first update
    /// and while fading out of an interrupted cross-fade.
    std::string_view CurrentStateName() const;
    bool IsInTransition() const { return m_Fading; }
    /// The state being faded in; empty when not in a transition.
    std::string_view NextStateName() const;
    /// 0 at the start of the cross-fade, 1 at its end.
    float TransitionProgress() const;

    /// Advances the machine by `deltaTime` seconds and poses the skeleton; the animation phase
    /// calls it with the frame's delta time.
    void Evaluate(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Animator>& t);

private:
    friend class AnimationSystem;

    /// One state being played: the current one, or the one faded in.
    struct Layer
    {
        int State = -1;
        float Time = 0.0f;     ///< normalised
        float Previous = 0.0f; ///< normalised time before this update's advance
        bool Fresh = true;     ///< not advanced since it was entered: events at its start are due
        float Length = 0.0f;   ///< seconds per pass at the current blend, before speeds
        std::vector<float> Weights;
        /// The state and the bits of the blend parameters Weights and Length were worked out
        /// for: both depend on nothing else, and most frames leave them as they were.
        int WeighedState = -1;
        std::uint32_t WeighedX = 0;
        std::uint32_t WeighedY = 0;
    };

    struct ParameterSlot
    {
        int Id = 0;
        AnimatorController::ParameterKind Kind = AnimatorController::ParameterKind::Float;
        float Value = 0.0f;
    };

    void EnsureBound();
    void BuildForController();
    void ResetParameters();
    void ResetMachine();
    int FindParameter(int id) const;
    ParameterSlot* WritableParameter(int id, AnimatorController::ParameterKind kind);
    /// Out of the way of the setters, which game code calls every frame.
    [[gnu::cold, gnu::noinline]] void WarnOfParameter(int id, AnimatorController::ParameterKind kind);

    void UpdateWeights(Layer& layer);
    void Advance(Layer& layer, float deltaTime);
    void QueueEvents(const Layer& layer);
    AnimationClip::Displacement LayerRootMotion(const Layer& layer) const;
    bool ConditionsHold(const AnimatorController::Transition& transition) const;
    bool ExitTimeReached(const AnimatorController::Transition& transition, const Layer& layer) const;
    const AnimatorController::Transition* PickTransition();
    /// Returns false when a behaviour destroyed this animator.
    bool StartTransition(const AnimatorController::Transition& transition);
    /// Stops the current state (and the one faded in), telling their behaviours.
    bool LeaveStates();
    AnimationClip::Displacement FrameRootMotion() const;
    bool EnterState(Layer& layer, int state, float normalizedTime);
    bool NotifyBehaviours(const Layer& layer, int hook);
    void SampleLayer(const Layer& layer, float weight);
    void MoveRoot(const AnimationClip::Displacement& motion);
    AnimatorStateInfo InfoOf(const Layer& layer) const;

    // Authored.
    const AnimatorController* m_Controller = nullptr;
    const Avatar* m_Avatar = nullptr;
    bool m_ApplyRootMotion = false;
    float m_Speed = 1.0f;

    // Binding.
    bool m_Bound = false;
    const AnimatorController* m_BuiltFor = nullptr;
    std::array<Ref<Transform>, HumanBoneCount> m_Bones;
    std::uint32_t m_BonesFound = 0;
    PoseMixer m_Mixer;
    std::vector<ParameterSlot> m_Parameters;
    /// Per state: its behaviours' range in m_Behaviours.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_BehaviourRanges;
    std::vector<std::unique_ptr<StateMachineBehaviour>> m_Behaviours;

    // Machine.
    bool m_Started = false;
    Layer m_Current;
    Layer m_Next;
    bool m_Fading = false;
    bool m_FadeFromFrozen = false;
    float m_FadeElapsed = 0.0f;
    float m_FadeDuration = 0.0f;
    bool m_WarnedParameter = false;
    /// The object's own body, looked up at enable and rebind, which root motion drives.
    Ref<Rigidbody> m_Body;
    AnimationSystem* m_System = nullptr;
    std::size_t m_SystemIndex = ~std::size_t{0};
};

} // namespace engine
