#pragma once
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/Asset.h"
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class AnimationClip;
template <class T> class TypeBuilder;

/// A state machine of motions, read from content/Animators/*.json (type "AnimatorController"):
/// parameters with defaults, states that play a clip or a 1D or 2D blend of clips, transitions
/// between states or from any state on parameter conditions, with exit times and cross-fades,
/// and state behaviours. Shared by every Animator that plays it; run-time state lives in the
/// Animator.
///
/// 2D blends are freeform cartesian (gradient bands): any layout of child positions works, each
/// child gets full weight at its own position, and weights fall off linearly towards its
/// neighbours.
class AnimatorController : public Asset
{
public:
    enum class ParameterKind
    {
        Float,
        Int,
        Bool,
    };
    enum class ConditionMode
    {
        Greater,
        Less,
        Equals,
        NotEqual,
        If,
        IfNot,
    };
    enum class BlendKind
    {
        Clip,
        Blend1D,
        Blend2D,
    };

    /// A parameter's starting value: a number, or true/false for a bool parameter.
    struct ParameterValue
    {
        float Value = 0.0f;
    };

    struct Parameter
    {
        std::string Name;
        ParameterKind Kind = ParameterKind::Float;
        ParameterValue Default;
        /// Animator::StringToHash(Name), set by Compile.
        int Id = 0;
        static void Reflect(TypeBuilder<Parameter>& t);
    };

    struct Condition
    {
        std::string Parameter;
        ConditionMode Mode = ConditionMode::If;
        float Threshold = 0.0f;
        /// Index into Parameters(), set by Compile.
        int ParameterIndex = -1;
        /// The threshold as the parameter is compared with it, set by Compile: rounded to a
        /// whole number for an Int parameter.
        float Compared = 0.0f;
        static void Reflect(TypeBuilder<Condition>& t);
    };

    struct Transition
    {
        std::string To;
        std::vector<Condition> Conditions;
        /// Cross-fade length in seconds.
        float Duration = 0.0f;
        bool HasExitTime = false;
        /// Normalised time of the source state at which the transition may start: below 1 it
        /// recurs on every pass of a looping state, from 1 on it is a point in the state's life.
        float ExitTime = 1.0f;
        /// Normalised time the destination starts at.
        float Offset = 0.0f;
        /// Any-state transitions only: may restart the state they lead to while it plays.
        bool CanTransitionToSelf = false;
        /// Index into States(), set by Compile.
        int ToIndex = -1;
        static void Reflect(TypeBuilder<Transition>& t);
    };

    struct BlendChild
    {
        const AnimationClip* Clip = nullptr;
        float Threshold = 0.0f;
        glm::vec2 Position{0.0f};
        /// Index into Clips(), set by Compile.
        int ClipIndex = -1;
        static void Reflect(TypeBuilder<BlendChild>& t);
    };

    /// A single clip ({"clip": ...}) or a blend tree ({"blend": "1D"|"2D", ...}). Compile turns
    /// a single clip into a blend of one child so the animator handles one shape.
    struct StateMotion
    {
        const AnimationClip* Clip = nullptr;
        BlendKind Blend = BlendKind::Clip;
        std::string Parameter;
        std::vector<std::string> Parameters;
        std::vector<BlendChild> Children;
        /// Parameter indices of the blend axes, set by Compile.
        int ParameterX = -1;
        int ParameterY = -1;
        /// 2D: 1 / |position j - position i|^2 for each pair (row i, column j), set by Compile.
        std::vector<float> InverseSquaredEdges;
        static void Reflect(TypeBuilder<StateMotion>& t);
    };

    /// A behaviour as authored: its type and a prototype with the authored fields.
    struct Behaviour
    {
        std::string Type;
        std::shared_ptr<const StateMachineBehaviour> Prototype;
        StateMachineBehaviour::CloneFn Clone = nullptr;

        template <class T> static Behaviour Of(T prototype = T())
        {
            return {std::string(), std::make_shared<T>(std::move(prototype)),
                    &StateMachineBehaviour::CloneAs<T>};
        }
    };

    struct State
    {
        std::string Name;
        float Speed = 1.0f;
        StateMotion Motion;
        std::vector<Behaviour> Behaviours;
        std::vector<Transition> Transitions;
        /// Animator::StringToHash(Name), set by Compile.
        int NameHash = 0;
        static void Reflect(TypeBuilder<State>& t);
    };

    std::vector<Parameter>& Parameters() { return m_Parameters; }
    const std::vector<Parameter>& Parameters() const { return m_Parameters; }
    std::vector<State>& States() { return m_States; }
    const std::vector<State>& States() const { return m_States; }
    std::vector<Transition>& AnyStateTransitions() { return m_AnyStateTransitions; }
    const std::vector<Transition>& AnyStateTransitions() const { return m_AnyStateTransitions; }
    /// The state entered first; the first state when unset.
    void SetDefaultState(std::string_view name) { m_DefaultStateName = name; }
    int DefaultState() const { return m_DefaultState; }
    /// Index of the state with that name, or -1.
    int FindState(std::string_view name) const;

    /// Every distinct clip the states play, in first-use order; blend children refer by index.
    const std::vector<const AnimationClip*>& Clips() const { return m_Clips; }

    /// Resolves names to indices and checks the machine; returns the faults (JSON path first).
    /// A controller is usable only after a Compile without faults; loading compiles.
    std::vector<std::string> Compile();
    bool IsCompiled() const { return m_Compiled; }

    void OnLoaded() override;
    static void Reflect(TypeBuilder<AnimatorController>& t);

private:
    using FaultList = std::vector<std::string>;
    /// Names unique, ids distinct, defaults of the parameter's kind.
    void CompileParameters(FaultList& faults);
    /// Names, speeds, the default state, each state's motion and behaviours.
    void CompileStates(FaultList& faults);
    /// A clip or a 1D or 2D blend tree: parameters resolved, clips indexed, 2D edges precomputed.
    void CompileMotion(StateMotion& motion, const std::string& path, FaultList& faults);
    /// Targets, timings and conditions resolved against the states and parameters.
    void CompileTransitions(std::vector<Transition>& list, const std::string& path, bool fromAnyState,
                            FaultList& faults);
    int FindParameter(std::string_view name) const;
    /// The index of a Float or Int parameter for a blend axis; a fault otherwise.
    int BlendParameter(const std::string& name, const std::string& path, FaultList& faults) const;
    /// The clip's index in Clips(), added on first use.
    int AddClip(const AnimationClip* clip);

    std::vector<Parameter> m_Parameters;
    std::string m_DefaultStateName;
    std::vector<State> m_States;
    std::vector<Transition> m_AnyStateTransitions;
    int m_DefaultState = 0;
    std::vector<const AnimationClip*> m_Clips;
    bool m_Compiled = false;
};

} // namespace engine
