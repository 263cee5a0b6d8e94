/*
 * Runs a controller's state machine for one character and turns it into a blended pose, root
 * motion and events. Evaluate drives each frame: it advances normalised time on the playing
 * layers, queues events, gathers root motion, settles cross-fades and transitions, then samples
 * clips through m_Mixer and notifies behaviours. m_Current holds the playing state and m_Next the
 * one being faded in; parameters, behaviours and weights are per-animator data built by
 * BuildForController. EnsureBound must run before these are used, and a hook call that returns
 * false ends the work at once.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/ClipPlayback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include <algorithm>
#include <bit>
#include <cmath>

namespace engine
{

namespace
{
const Registrar<Animator> Registration("Animator");

using Kind = AnimatorController::ParameterKind;
using Mode = AnimatorController::ConditionMode;

// Clips weighing less than this are skipped for events, root motion and sampling alike.
constexpr float MinWeight = 1e-5f;
/// Below this a blended pass is treated as this long, so a single-pose clip still reaches its
/// exit time instead of dividing by zero.
constexpr float MinLength = 1e-3f;

enum BehaviourHook
{
    EnterHook,
    UpdateHook,
    ExitHook,
};

// Searches below `under`, not `under` itself. A child is tested before its own descendants, and
// its whole subtree before the next sibling, so with duplicate names the first in that order wins.
Transform* FindDepthFirst(Transform& under, std::string_view name)
{
    for (Transform* child : under.Children())
    {
        if (child->GetGameObject().Name() == name) return child;
        if (Transform* found = FindDepthFirst(*child, name)) return found;
    }
    return nullptr;
}

/// Weights of a 1D blend: children are sorted by threshold; the two around `x` share the weight.
void Weights1D(const std::vector<AnimatorController::BlendChild>& children, float x,
               std::vector<float>& weights)
{
    const std::size_t n = children.size();
    // The vector is sized for the widest state, so only the first n entries belong to this blend.
    // `children` must not be empty.
    std::fill(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    if (x <= children.front().Threshold)
    {
        weights[0] = 1.0f;
        return;
    }
    if (x >= children.back().Threshold)
    {
        weights[n - 1] = 1.0f;
        return;
    }
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        const float a = children[i].Threshold;
        const float b = children[i + 1].Threshold;
        if (x >= a && x < b)
        {
            // With thresholds 0 and 2 and x = 0.5, t is 0.25 and the weights are 0.75 and 0.25.
            // Two equal thresholds cannot pass the test above, so b - a is above zero here.
            const float t = (x - a) / (b - a);
            weights[i] = 1.0f - t;
            weights[i + 1] = t;
            return;
        }
    }
}

/// Freeform cartesian weights (gradient bands): each child's influence is the smallest of its
/// linear falloffs towards every other child, and the influences are normalised.
void Weights2D(const AnimatorController::StateMotion& motion, glm::vec2 p, std::vector<float>& weights)
{
    const auto& children = motion.Children;
    const std::size_t n = children.size();
    const float* inverse = motion.InverseSquaredEdges.data();
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        const glm::vec2 pi = children[i].Position;
        const glm::vec2 offset = p - pi;
        float h = 1.0f;
        // The minimum can only fall, so the search stops once h reaches zero. For children at
        // (0,0) and (1,0) with table entries of 1, p = (0.25,0) gives influences 0.75 and 0.25.
        for (std::size_t j = 0; j < n && h > 0.0f; ++j)
            if (j != i)
                h = std::min(h, 1.0f - glm::dot(offset, children[j].Position - pi) * inverse[i * n + j]);
        weights[i] = std::max(h, 0.0f);
        total += weights[i];
    }
    if (total > 0.0f)
    {
        const float scale = 1.0f / total;
        for (std::size_t i = 0; i < n; ++i)
            weights[i] *= scale;
        return;
    }
    // Far outside every band: the nearest child plays alone.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (glm::dot(p - children[i].Position, p - children[i].Position) <
            glm::dot(p - children[nearest].Position, p - children[nearest].Position))
            nearest = i;
    weights[nearest] = 1.0f;
}
} // namespace

void Animator::Reflect(TypeBuilder<Animator>& t)
{
    t.Field("controller", &Animator::m_Controller)
        .Field("avatar", &Animator::m_Avatar)
        .Field("applyRootMotion", &Animator::m_ApplyRootMotion)
        .Field("speed", &Animator::m_Speed);
}

Animator::Animator() = default;

Animator::~Animator()
{
    if (m_System) m_System->Remove(*this);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and binding

void Animator::Awake()
{
    EnsureBound();
}

void Animator::OnEnable()
{
    m_Body = GetComponent<Rigidbody>();
    // Re-enabling starts the machine over, as a fresh animator would.
    ResetParameters();
    // A state entered with Play while disabled is dropped here, just as parameter values written
    // meanwhile were by the call above.
    ResetMachine();
    m_System = &GetWorld().Extension<AnimationSystem>();
    m_System->Add(*this);
}

void Animator::OnDisable()
{
    if (m_System) m_System->Remove(*this);
}

void Animator::OnDestroy()
{
    if (m_System) m_System->Remove(*this);
    m_System = nullptr;
}

void Animator::SetController(const AnimatorController* controller)
{
    m_Controller = controller;
    // Forces a rebind even for the same controller. Behaviours and parameter slots are rebuilt
    // only if the pointer changed, but values and machine start over either way, without exit
    // hooks.
    m_Bound = false;
    EnsureBound();
    ResetParameters();
    ResetMachine();
}

void Animator::SetApplyRootMotion(bool apply)
{
    m_ApplyRootMotion = apply;
    // Switching root motion on is the moment a body added since enable gets noticed.
    if (apply) m_Body = GetComponent<Rigidbody>();
}

void Animator::SetAvatar(const Avatar* avatar)
{
    m_Avatar = avatar;
    m_Bound = false;
}

void Animator::EnsureBound()
{
    // The order matters: BuildForController clears m_Bound, so a new controller is followed by a
    // rebind with its clips.
    if (m_Controller != m_BuiltFor) BuildForController();
    if (!m_Bound) Rebind();
}

void Animator::BuildForController()
{
    // Recorded first, so that EnsureBound builds once per controller and not on each call.
    m_BuiltFor = m_Controller;
    m_Parameters.clear();
    m_Behaviours.clear();
    m_BehaviourRanges.clear();
    m_Current = Layer();
    m_Next = Layer();
    m_Started = false;
    m_Fading = false;
    m_Bound = false;
    if (!m_Controller) return;
    if (!m_Controller->IsCompiled())
    {
        Log::Error("Animator on " + GetGameObject().Path() + ": controller '" + m_Controller->Path() +
                   "' was never compiled and is ignored");
        // Both pointers become null and so agree, which keeps the error from being logged again by
        // every Evaluate.
        m_BuiltFor = m_Controller = nullptr;
        return;
    }
    // Slots keep the controller's order: conditions, blend parameters and ResetParameters address
    // them by index.
    for (const AnimatorController::Parameter& p : m_Controller->Parameters())
        m_Parameters.push_back({p.Id, p.Kind, p.Default.Value});
    // Both layers get room for the state with the most children, so entering a state never has to
    // resize the weights.
    std::size_t widest = 1;
    for (const AnimatorController::State& state : m_Controller->States())
    {
        // States with 2, 0 and 1 behaviours get the ranges (0,2), (2,2) and (2,3); equal ends mean
        // none.
        const auto begin = static_cast<std::uint32_t>(m_Behaviours.size());
        for (const AnimatorController::Behaviour& behaviour : state.Behaviours)
            if (behaviour.Clone && behaviour.Prototype)
                m_Behaviours.push_back(behaviour.Clone(*behaviour.Prototype));
        m_BehaviourRanges.emplace_back(begin, static_cast<std::uint32_t>(m_Behaviours.size()));
        widest = std::max(widest, state.Motion.Children.size());
    }
    m_Current.Weights.assign(widest, 0.0f);
    m_Next.Weights.assign(widest, 0.0f);
}

void Animator::Rebind()
{
    if (m_Controller != m_BuiltFor) BuildForController();
    m_Body = GetComponent<Rigidbody>();
    Transform& root = GetTransform();
    PoseMixer::BoneTable bones{};
    m_BonesFound = 0;
    for (std::size_t b = 0; b < HumanBoneCount; ++b)
    {
        const auto bone = static_cast<HumanBodyBones>(b);
        std::string_view node = HumanBoneName(bone);
        if (m_Avatar) node = m_Avatar->GetBone(bone).Node;
        bones[b] = node.empty() ? nullptr : FindDepthFirst(root, node);
        m_Bones[b] = bones[b];
        // Bit b records that bone b was found, so a bone lost later can be told from one the
        // skeleton never had. The shift needs bone numbers below the width of unsigned int.
        if (bones[b]) m_BonesFound |= 1u << b;
    }
    static const std::vector<const AnimationClip*> NoClips;
    m_Mixer.Bind(root, m_Controller ? m_Controller->Clips() : NoClips, m_Avatar, bones);
    m_Bound = true;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone)
{
    const auto b = static_cast<std::size_t>(bone);
    if (b >= HumanBoneCount) return nullptr;
    // A bone that was found but whose reference has gone empty triggers a new search. One that was
    // never found does not, which spares a tree walk on each call.
    if (!m_Bound || ((m_BonesFound >> b) & 1u && !m_Bones[b])) Rebind();
    return m_Bones[b].Get();
}

// ---------------------------------------------------------------------------------------------
// Parameters

int Animator::FindParameter(int id) const
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].Id == id) return static_cast<int>(i);
    return -1;
}

Animator::ParameterSlot* Animator::WritableParameter(int id, Kind kind)
{
    const int index = FindParameter(id);
    ParameterSlot* slot = index >= 0 ? &m_Parameters[static_cast<std::size_t>(index)] : nullptr;
    // A parameter of another kind counts as missing: the write is dropped and the stored value
    // stays.
    if (slot && slot->Kind == kind) return slot;
    WarnOfParameter(id, kind);
    return nullptr;
}

void Animator::WarnOfParameter(int id, Kind kind)
{
    if (!m_WarnedParameter && m_Controller)
    {
        // Once per animator: a game loop writing a missing parameter would flood the log.
        m_WarnedParameter = true;
        Log::Warning("Animator on " + GetGameObject().Path() + ": controller '" + m_Controller->Path() +
                     "' has no " +
                     (kind == Kind::Float ? "Float"
                      : kind == Kind::Int ? "Int"
                                          : "Bool") +
                     " parameter with id " + std::to_string(id));
    }
}

void Animator::SetFloat(int id, float value)
{
    if (ParameterSlot* slot = WritableParameter(id, Kind::Float)) slot->Value = value;
}

void Animator::SetBool(int id, bool value)
{
    if (ParameterSlot* slot = WritableParameter(id, Kind::Bool)) slot->Value = value ? 1.0f : 0.0f;
}

void Animator::SetInteger(int id, int value)
{
    if (ParameterSlot* slot = WritableParameter(id, Kind::Int)) slot->Value = static_cast<float>(value);
}

float Animator::GetFloat(int id) const
{
    const int index = FindParameter(id);
    // Reads neither check the kind nor warn: an unknown id gives 0, and a parameter written by
    // SetBool reads as 0 or 1.
    return index >= 0 ? m_Parameters[static_cast<std::size_t>(index)].Value : 0.0f;
}

bool Animator::GetBool(int id) const
{
    return GetFloat(id) != 0.0f;
}

int Animator::GetInteger(int id) const
{
    // Rounds to nearest with halves away from zero, so a Float parameter of 2.5 reads as 3 and
    // -2.5 as -3.
    return static_cast<int>(std::lround(GetFloat(id)));
}

void Animator::ResetParameters()
{
    if (!m_Controller || m_Controller != m_BuiltFor) return;
    const auto& authored = m_Controller->Parameters();
    for (std::size_t i = 0; i < m_Parameters.size() && i < authored.size(); ++i)
        m_Parameters[i].Value = authored[i].Default.Value;
}

// ---------------------------------------------------------------------------------------------
// State machine

void Animator::ResetMachine()
{
    // With this false the next Evaluate enters the default state. No exit hook runs for the states
    // dropped.
    m_Started = false;
    m_Fading = false;
    m_FadeFromFrozen = false;
    m_Current.State = -1;
    m_Next.State = -1;
}

std::string_view Animator::CurrentStateName() const
{
    // Empty before the first state is entered, and while fading from a frozen pose, when m_Current
    // has no state.
    if (!m_Controller || m_Current.State < 0) return {};
    return m_Controller->States()[static_cast<std::size_t>(m_Current.State)].Name;
}

std::string_view Animator::NextStateName() const
{
    if (!m_Controller || !m_Fading || m_Next.State < 0) return {};
    return m_Controller->States()[static_cast<std::size_t>(m_Next.State)].Name;
}

float Animator::TransitionProgress() const
{
    if (!m_Fading) return 0.0f;
    return m_FadeDuration > 0.0f ? std::min(m_FadeElapsed / m_FadeDuration, 1.0f) : 1.0f;
}

AnimatorStateInfo Animator::InfoOf(const Layer& layer) const
{
    AnimatorStateInfo info;
    if (!m_Controller || layer.State < 0) return info;
    const AnimatorController::State& state = m_Controller->States()[static_cast<std::size_t>(layer.State)];
    info.Name = state.Name;
    info.NameHash = state.NameHash;
    info.NormalizedTime = layer.Time;
    const float speed = state.Speed * m_Speed;
    // Playing time in seconds at the present speed: a 1 second motion at speed 2 gives 0.5. Paused
    // or backward play gives 0.
    info.Length = speed > 0.0f ? layer.Length / speed : 0.0f;
    return info;
}

// Runs one hook on the behaviours of the layer's state. True means carry on, also when there is
// nothing to call. False means the animator was destroyed or is left without a controller, so the
// caller must return at once without touching members.
bool Animator::NotifyBehaviours(const Layer& layer, int hook)
{
    if (layer.State < 0 || static_cast<std::size_t>(layer.State) >= m_BehaviourRanges.size()) return true;
    const auto [begin, end] = m_BehaviourRanges[static_cast<std::size_t>(layer.State)];
    if (begin == end) return true;
    // Goes empty when this object is destroyed inside a hook, so that can be tested without
    // reading a member.
    const Ref<Animator> self(this);
    const AnimatorStateInfo info = InfoOf(layer);
    for (std::uint32_t i = begin; i < end; ++i)
    {
        StateMachineBehaviour& behaviour = *m_Behaviours[i];
        if (hook == EnterHook)
            behaviour.OnStateEnter(*this, info);
        else if (hook == UpdateHook)
            behaviour.OnStateUpdate(*this, info);
        else
            behaviour.OnStateExit(*this, info);
        // A behaviour may destroy the character, or swap the controller under us.
        if (!self || m_BuiltFor != m_Controller || !m_Controller) return false;
    }
    return true;
}

bool Animator::EnterState(Layer& layer, int state, float normalizedTime)
{
    layer.State = state;
    // Equal times mean nothing has been played yet. Weights are worked out before the hook, so
    // that the info it receives has this state's length.
    layer.Time = layer.Previous = normalizedTime;
    layer.Fresh = true;
    UpdateWeights(layer);
    return NotifyBehaviours(layer, EnterHook);
}

void Animator::Play(std::string_view stateName, float normalizedTime)
{
    EnsureBound();
    if (!m_Controller) return;
    const int state = m_Controller->FindState(stateName);
    if (state < 0)
    {
        Log::Warning("Animator on " + GetGameObject().Path() + ": no state '" + std::string(stateName) +
                     "' in '" + m_Controller->Path() + "'");
        return;
    }
    m_Started = true;
    // Cuts straight to the state, also out of a cross-fade, and restarts it when it is already
    // playing.
    if (LeaveStates()) EnterState(m_Current, state, normalizedTime);
}

void Animator::UpdateWeights(Layer& layer)
{
    if (layer.State < 0) return;
    const AnimatorController::StateMotion& motion =
        m_Controller->States()[static_cast<std::size_t>(layer.State)].Motion;
    const auto& children = motion.Children;
    if (children.empty()) return;
    const auto parameter = [&](int index)
    { return index >= 0 ? m_Parameters[static_cast<std::size_t>(index)].Value : 0.0f; };
    const float x = motion.Blend == AnimatorController::BlendKind::Clip ? 0.0f : parameter(motion.ParameterX);
    const float y =
        motion.Blend == AnimatorController::BlendKind::Blend2D ? parameter(motion.ParameterY) : 0.0f;
    // Comparing bits makes an unchanged NaN count as unchanged, where comparing floats would redo
    // the work every frame. Length is cached together with the weights and refreshed only with
    // them.
    const std::uint32_t xBits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t yBits = std::bit_cast<std::uint32_t>(y);
    if (layer.WeighedState == layer.State && layer.WeighedX == xBits && layer.WeighedY == yBits) return;
    layer.WeighedState = layer.State;
    layer.WeighedX = xBits;
    layer.WeighedY = yBits;
    if (motion.Blend == AnimatorController::BlendKind::Blend1D)
        Weights1D(children, x, layer.Weights);
    else if (motion.Blend == AnimatorController::BlendKind::Blend2D)
        Weights2D(motion, glm::vec2(x, y), layer.Weights);
    else
        layer.Weights[0] = 1.0f;
    float length = 0.0f;
    // The mean of the clip lengths by weight: 0.75 of a 1 second clip and 0.25 of a 0.6 second
    // clip give 0.9.
    for (std::size_t i = 0; i < children.size(); ++i)
        length += layer.Weights[i] * children[i].Clip->Length();
    layer.Length = length;
}

void Animator::Advance(Layer& layer, float deltaTime)
{
    if (layer.State < 0) return;
    // Weights follow the current parameters first, so that time moves at the pace of the new
    // blend.
    UpdateWeights(layer);
    const float speed = m_Controller->States()[static_cast<std::size_t>(layer.State)].Speed * m_Speed;
    layer.Previous = layer.Time;
    // Time counts passes, not seconds: 0.1 seconds of a 0.5 second motion at speed 1 adds 0.2. It
    // is not wrapped here, so the whole part keeps growing.
    layer.Time += deltaTime * speed / std::max(layer.Length, MinLength);
}

void Animator::QueueEvents(const Layer& layer)
{
    if (layer.State < 0 || layer.Time < layer.Previous || !m_System) return;
    const auto& children = m_Controller->States()[static_cast<std::size_t>(layer.State)].Motion.Children;
    GameObject& target = GetGameObject();
    // Counted once: the calls below could, for all the compiler knows, change the list.
    const std::size_t count = children.size();
    const float* weights = layer.Weights.data();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (weights[i] < MinWeight) continue;
        const AnimationClip& clip = *children[i].Clip;
        const float length = clip.Length();
        // Each clip scales the shared normalised times by its own length, so blended clips stay in
        // step though their lengths differ. Fresh marks the first stretch since the state was
        // entered.
        ClipPlayback::ForEachEvent(clip, layer.Previous * length, layer.Time * length, layer.Fresh,
                                   [&](const AnimationEvent& event) { m_System->QueueEvent(target, event); });
    }
}

AnimationClip::Displacement Animator::LayerRootMotion(const Layer& layer) const
{
    AnimationClip::Displacement blended;
    if (layer.State < 0) return blended;
    const auto& children = m_Controller->States()[static_cast<std::size_t>(layer.State)].Motion.Children;
    glm::vec3 position(0.0f);
    glm::vec4 rotation(0.0f);
    float weight = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        const float w = layer.Weights[i];
        if (w < MinWeight) continue;
        const AnimationClip& clip = *children[i].Clip;
        const float length = clip.Length();
        const AnimationClip::Displacement d =
            ClipPlayback::RootMotion(clip, layer.Previous * length, layer.Time * length);
        position += d.Position * m_Mixer.HumanScale(static_cast<std::size_t>(children[i].ClipIndex)) * w;
        glm::vec4 q(d.Rotation.x, d.Rotation.y, d.Rotation.z, d.Rotation.w);
        // q and -q are the same rotation; with every w at zero or above, similar rotations add up
        // instead of cancelling.
        if (q.w < 0.0f) q = -q;
        rotation += q * w;
        weight += w;
    }
    if (weight <= 0.0f) return blended;
    blended.Position = position;
    // Weight skipped as too small goes to the identity rotation, matching the position, where
    // missing weight adds no movement.
    rotation += glm::vec4(0, 0, 0, 1) * std::max(0.0f, 1.0f - weight);
    blended.Rotation = glm::normalize(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    return blended;
}

bool Animator::ConditionsHold(const AnimatorController::Transition& transition) const
{
    // All conditions must hold, and a transition without conditions passes. ParameterIndex is used
    // as it is, so it must be a slot number from the controller these slots were built for.
    for (const AnimatorController::Condition& condition : transition.Conditions)
    {
        // An Int parameter holds whole numbers only (its default must be one, SetInteger stores
        // one), which rounding leaves as they are.
        const float v = m_Parameters[static_cast<std::size_t>(condition.ParameterIndex)].Value;
        const float threshold = condition.Compared;
        bool holds = false;
        switch (condition.Mode)
        {
        case Mode::Greater:
            holds = v > threshold;
            break;
        case Mode::Less:
            holds = v < threshold;
            break;
        case Mode::Equals:
            holds = v == threshold;
            break;
        case Mode::NotEqual:
            holds = v != threshold;
            break;
        case Mode::If:
            holds = v != 0.0f;
            break;
        case Mode::IfNot:
            holds = v == 0.0f;
            break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& transition, const Layer& layer) const
{
    if (!transition.HasExitTime) return true;
    const float exit = transition.ExitTime;
    bool looping = false;
    for (const auto& child : m_Controller->States()[static_cast<std::size_t>(layer.State)].Motion.Children)
        looping = looping || child.Clip->IsLooping();
    // An exit time of 1 or more is reached once and stays reached during forward play: 2.5 means
    // halfway through the third pass.
    if (exit >= 1.0f || !looping) return layer.Time >= exit;
    // Below 1 on a looping state: the same point of every pass, when the update crosses it.
    const float point = std::floor(layer.Time - exit) + exit;
    // With exit 0.25, Previous 1.2 and Time 1.3, point is floor(1.05) + 0.25 = 1.25, which lies in
    // the stretch just played. Previous is excluded and Time included, so a point on the border of
    // two updates counts once.
    return point >= 0.0f && point > layer.Previous && point <= layer.Time;
}

const AnimatorController::Transition* Animator::PickTransition()
{
    // During a fade the target counts as playing, so a transition back into it needs
    // CanTransitionToSelf.
    const int playing = m_Fading ? m_Next.State : m_Current.State;
    // Transitions from any state come first and ignore exit times; in both lists the first match
    // wins.
    for (const AnimatorController::Transition& transition : m_Controller->AnyStateTransitions())
    {
        if (transition.ToIndex == playing && !transition.CanTransitionToSelf) continue;
        if (ConditionsHold(transition)) return &transition;
    }
    // A cross-fade under way is only ever cut short by a transition from any state.
    if (m_Fading || m_Current.State < 0) return nullptr;
    for (const AnimatorController::Transition& transition :
         m_Controller->States()[static_cast<std::size_t>(m_Current.State)].Transitions)
        if (ExitTimeReached(transition, m_Current) && ConditionsHold(transition)) return &transition;
    return nullptr;
}

bool Animator::LeaveStates()
{
    const bool wasFading = m_Fading;
    const bool fromFrozen = m_FadeFromFrozen;
    // The hooks already see the fade as over, while each layer keeps its State until its own hook
    // has run.
    m_Fading = false;
    m_FadeFromFrozen = false;
    // When fading from a frozen pose, the states behind that pose got their exit hooks as it was
    // frozen, so only m_Next is left to notify.
    if (!(wasFading && fromFrozen) && m_Current.State >= 0 && !NotifyBehaviours(m_Current, ExitHook))
        return false;
    m_Current.State = -1;
    if (wasFading && !NotifyBehaviours(m_Next, ExitHook)) return false;
    m_Next.State = -1;
    return true;
}

bool Animator::StartTransition(const AnimatorController::Transition& transition)
{
    if (transition.Duration <= 0.0f)
        return LeaveStates() && EnterState(m_Current, transition.ToIndex, transition.Offset);
    if (m_Fading)
    {
        // Interrupted: fade out of the pose as it stands, leaving both states now.
        m_Mixer.Freeze();
        if (!LeaveStates()) return false;
        // Set after LeaveStates, which clears it. m_Current has no state now, and the frozen pose
        // takes its share of the fade.
        m_FadeFromFrozen = true;
    }
    m_Fading = true;
    m_FadeElapsed = 0.0f;
    m_FadeDuration = transition.Duration;
    return EnterState(m_Next, transition.ToIndex, transition.Offset);
}

void Animator::SampleLayer(const Layer& layer, float weight)
{
    if (layer.State < 0 || weight < MinWeight) return;
    const auto& children = m_Controller->States()[static_cast<std::size_t>(layer.State)].Motion.Children;
    const std::size_t count = children.size();
    const float* weights = layer.Weights.data();
    for (std::size_t i = 0; i < count; ++i)
    {
        const float w = weights[i] * weight;
        if (w < MinWeight) continue;
        const AnimationClip& clip = *children[i].Clip;
        // Each clip gets the same normalised time scaled by its own length, as in QueueEvents, so
        // pose and events agree.
        m_Mixer.AddClip(static_cast<std::size_t>(children[i].ClipIndex),
                        ClipPlayback::ClipTime(clip, layer.Time * clip.Length()), w);
    }
}

void Animator::MoveRoot(const AnimationClip::Displacement& motion)
{
    // Nothing to move: leave the transform untouched so physics does not see it as moved.
    if (glm::dot(motion.Position, motion.Position) < 1e-14f && std::abs(motion.Rotation.w) > 1.0f - 1e-7f)
        return;
    Transform& t = GetTransform();
    // Both results are worked out before the transform is written, because the offset must be
    // turned by the old rotation. The motion is in the character's own frame, hence the
    // multiplication on the right.
    const glm::vec3 position = t.Position() + t.TransformVector(motion.Position);
    const glm::quat rotation = glm::normalize(t.Rotation() * motion.Rotation);
    // The transform moves at once, so game code reading it this frame (and the locomotion's next
    // step, which targets the body's own pose) sees the motion; the body is driven to the same
    // pose at the next physics step instead of being left to catch up.
    t.SetPositionAndRotation(position, rotation);
    if (Rigidbody* body = m_Body.Get())
    {
        body->MovePosition(position);
        body->MoveRotation(rotation);
    }
}

AnimationClip::Displacement Animator::FrameRootMotion() const
{
    if (!m_Fading) return LayerRootMotion(m_Current);
    // A frozen pose has no motion of its own: its share of the weight stands still.
    const float fade = TransitionProgress();
    // Frozen at fade 0.25, m_Current counts 0, m_Next counts 0.25, and the remaining 0.75 becomes
    // identity rotation and no movement.
    const float wa = m_FadeFromFrozen ? 0.0f : 1.0f - fade;
    const AnimationClip::Displacement a = LayerRootMotion(m_Current);
    const AnimationClip::Displacement b = LayerRootMotion(m_Next);
    AnimationClip::Displacement blended;
    blended.Position = a.Position * wa + b.Position * fade;
    glm::vec4 qa(a.Rotation.x, a.Rotation.y, a.Rotation.z, a.Rotation.w);
    glm::vec4 qb(b.Rotation.x, b.Rotation.y, b.Rotation.z, b.Rotation.w);
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    const glm::vec4 q = qa * wa + qb * fade + glm::vec4(0, 0, 0, 1) * std::max(0.0f, 1.0f - wa - fade);
    blended.Rotation = glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
    return blended;
}

void Animator::Evaluate(float deltaTime)
{
    EnsureBound();
    if (m_Mixer.LostTargets()) Rebind();
    if (!m_Controller || m_Controller->States().empty()) return;
    if (!m_Started)
    {
        m_Started = true;
        if (!EnterState(m_Current, m_Controller->DefaultState(), 0.0f)) return;
    }

    // 1. Time moves on for every state playing.
    Advance(m_Current, deltaTime);
    if (m_Fading) Advance(m_Next, deltaTime);

    // 2. Events and root motion of the stretch just played.
    QueueEvents(m_Current);
    if (m_Fading) QueueEvents(m_Next);
    // Copied because the hooks below may switch root motion; what is gathered here and what
    // MoveRoot applies then still agree.
    const bool applyRootMotion = m_ApplyRootMotion;
    // Gathered before step 3, which may swap or leave the layers whose stretch was just played.
    const AnimationClip::Displacement rootMotion =
        applyRootMotion ? FrameRootMotion() : AnimationClip::Displacement();

    // 3. Cross-fade progress, then whichever transition the new times and parameters allow.
    if (m_Fading)
    {
        m_FadeElapsed += deltaTime;
        if (m_FadeElapsed >= m_FadeDuration)
        {
            const bool fromFrozen = m_FadeFromFrozen;
            // After the swap m_Next is the state that faded out, and its exit hook runs with
            // m_Current already the new state. A fade from a frozen pose has no such state to
            // notify.
            std::swap(m_Current, m_Next);
            m_Fading = false;
            m_FadeFromFrozen = false;
            if (!fromFrozen && !NotifyBehaviours(m_Next, ExitHook)) return;
            m_Next.State = -1;
        }
    }
    // Cleared before a transition is picked: a state entered below stays Fresh, so its first
    // stretch is marked as such when the next Evaluate queues events.
    m_Current.Fresh = false;
    m_Next.Fresh = false;
    if (const AnimatorController::Transition* transition = PickTransition())
        if (!StartTransition(*transition)) return;

    // 4. The pose, and the character moved by what was played.
    m_Mixer.Begin();
    // Read after the transition: a fade started just now gives 0, so the old pose still shows in
    // full.
    const float fade = TransitionProgress();
    if (m_Fading && m_FadeFromFrozen)
        m_Mixer.AddFrozen(1.0f - fade);
    else
        SampleLayer(m_Current, m_Fading ? 1.0f - fade : 1.0f);
    if (m_Fading) SampleLayer(m_Next, fade);
    m_Mixer.Write();
    if (applyRootMotion) MoveRoot(rootMotion);

    // 5. Behaviours of the states playing.
    if (!NotifyBehaviours(m_Current, UpdateHook)) return;
    // Nothing follows, so the result is not needed. A state entered in this update gets its update
    // hook too.
    if (m_Fading) NotifyBehaviours(m_Next, UpdateHook);
}

} // namespace engine
