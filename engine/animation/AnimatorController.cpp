/*
 * Maps an animator controller's JSON to its types and then compiles it, turning the names in it
 * into indices. Reading comes first: the enum tables, the field codecs and the Reflect methods
 * fill the authored fields. OnLoaded then runs Compile, which resolves parameters, states and
 * clips and gathers faults in one list instead of stopping at the first, so a single load reports
 * them together. Each fault carries a JSON path built with the same keys that Reflect declares, so
 * a renamed key has to change in both places. The controller counts as compiled only when that
 * list stays empty.
 */
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/Reflect.h"
#include <algorithm>
#include <cmath>

template <> struct engine::EnumNames<engine::AnimatorController::ParameterKind>
{
    using Kind = engine::AnimatorController::ParameterKind;
    static constexpr std::pair<Kind, const char*> Values[] = {
        {Kind::Float, "Float"}, {Kind::Int, "Int"}, {Kind::Bool, "Bool"}};
    // Has to match the number of rows in Values; the two are kept in step by hand.
    static constexpr std::size_t Count = 3;
};

template <> struct engine::EnumNames<engine::AnimatorController::ConditionMode>
{
    using Mode = engine::AnimatorController::ConditionMode;
    static constexpr std::pair<Mode, const char*> Values[] = {
        {Mode::Greater, "Greater"},   {Mode::Less, "Less"}, {Mode::Equals, "Equals"},
        {Mode::NotEqual, "NotEqual"}, {Mode::If, "If"},     {Mode::IfNot, "IfNot"}};
    static constexpr std::size_t Count = 6;
};

// BlendKind::Clip has no row, so the table offers only the two blends. CompileMotion handles Clip
// as the plain single-clip case, and its messages name "1D" and "2D" as spelled here.
template <> struct engine::EnumNames<engine::AnimatorController::BlendKind>
{
    using Kind = engine::AnimatorController::BlendKind;
    static constexpr std::pair<Kind, const char*> Values[] = {{Kind::Blend1D, "1D"}, {Kind::Blend2D, "2D"}};
    static constexpr std::size_t Count = 2;
};

namespace engine
{

/// A parameter default is a number, or true or false.
template <> struct FieldCodec<AnimatorController::ParameterValue>
{
    // Booleans and numbers end up in the same float, true as 1 and false as 0, and the parameter's
    // kind is not known at this point. Whether the value suits the kind is therefore checked
    // later, in CompileParameters.
    static void Read(AnimatorController::ParameterValue& out, const nlohmann::json& v, FieldReader& r)
    {
        if (v.is_boolean())
            out.Value = v.get<bool>() ? 1.0f : 0.0f;
        else if (v.is_number())
        {
            if (!detail::ToFinite(v, out.Value)) r.Error("expected a finite number");
        }
        else
            r.Error("expected a number, true or false");
    }
};

/// {"type": "IdleBehaviour", ...fields}: the fields are read into a prototype at load, so faults
/// in them are reported with the controller file.
template <> struct FieldCodec<AnimatorController::Behaviour>
{
    static void Read(AnimatorController::Behaviour& out, const nlohmann::json& v, FieldReader& r)
    {
        // The order of the tests matters: indexing a const JSON object with a key it lacks is
        // undefined, so contains has to come before v["type"].
        if (!v.is_object() || !v.contains("type") || !v["type"].is_string())
            return r.Error("expected {\"type\": \"BehaviourName\", ...fields}");
        const std::string type = v["type"].get<std::string>();
        std::unique_ptr<StateMachineBehaviour> prototype = StateMachineBehaviour::Create(type, v, r);
        // On failure `out` is left as it was. If its Clone and Prototype are still null when
        // CompileStates runs, the entry is faulted there.
        if (!prototype) return;
        out.Type = type;
        // FindFactory's result is dereferenced without a test, relying on Create having just
        // succeeded for the same type name.
        out.Clone = StateMachineBehaviour::FindFactory(type)->Clone;
        out.Prototype = std::move(prototype);
    }
};

namespace
{
const Registrar<AnimatorController> Registration("AnimatorController");
const Registrar<AnimatorController::Parameter> ParameterRegistration("AnimatorController.Parameter");
const Registrar<AnimatorController::Condition> ConditionRegistration("AnimatorController.Condition");
const Registrar<AnimatorController::Transition> TransitionRegistration("AnimatorController.Transition");
const Registrar<AnimatorController::BlendChild> BlendChildRegistration("AnimatorController.BlendChild");
const Registrar<AnimatorController::StateMotion> MotionRegistration("AnimatorController.StateMotion");
const Registrar<AnimatorController::State> StateRegistration("AnimatorController.State");

/// A fault with the JSON path it belongs to.
void AddFault(std::vector<std::string>& faults, const std::string& path, const std::string& message)
{
    // An empty path stands for the document root and is printed as "/".
    faults.push_back((path.empty() ? "/" : path) + ": " + message);
}

// Extends a JSON path by one key or array index. Nested calls build the full location:
// At(At("/states", 2), "transitions") gives "/states/2/transitions".
std::string At(const std::string& base, std::string_view key)
{
    return base + "/" + std::string(key);
}
std::string At(const std::string& base, std::size_t index)
{
    return base + "/" + std::to_string(index);
}

// Anything but Bool counts as a number, so a kind added later would be accepted as a blend
// parameter unless this test changes.
bool IsNumeric(AnimatorController::ParameterKind kind)
{
    return kind != AnimatorController::ParameterKind::Bool;
}
} // namespace

// Only authored fields are listed. Id is derived from the name in CompileParameters, just as the
// indices in the types below are filled in by the other compile steps.
void AnimatorController::Parameter::Reflect(TypeBuilder<Parameter>& t)
{
    t.Field("name", &Parameter::Name).Field("kind", &Parameter::Kind).Field("default", &Parameter::Default);
}

void AnimatorController::Condition::Reflect(TypeBuilder<Condition>& t)
{
    t.Field("parameter", &Condition::Parameter)
        .Field("mode", &Condition::Mode)
        .Field("threshold", &Condition::Threshold);
}

void AnimatorController::Transition::Reflect(TypeBuilder<Transition>& t)
{
    t.Field("to", &Transition::To)
        .Field("conditions", &Transition::Conditions)
        .Field("duration", &Transition::Duration)
        .Field("hasExitTime", &Transition::HasExitTime)
        .Field("exitTime", &Transition::ExitTime)
        .Field("offset", &Transition::Offset)
        .Field("canTransitionToSelf", &Transition::CanTransitionToSelf);
}

void AnimatorController::BlendChild::Reflect(TypeBuilder<BlendChild>& t)
{
    t.Field("clip", &BlendChild::Clip)
        .Field("threshold", &BlendChild::Threshold)
        .Field("position", &BlendChild::Position);
}

// All the keys can be read together, whatever the blend; CompileMotion decides which combinations
// are allowed.
void AnimatorController::StateMotion::Reflect(TypeBuilder<StateMotion>& t)
{
    t.Field("clip", &StateMotion::Clip)
        .Field("blend", &StateMotion::Blend)
        .Field("parameter", &StateMotion::Parameter)
        .Field("parameters", &StateMotion::Parameters)
        .Field("children", &StateMotion::Children);
}

void AnimatorController::State::Reflect(TypeBuilder<State>& t)
{
    t.Field("name", &State::Name)
        .Field("speed", &State::Speed)
        .Field("motion", &State::Motion)
        .Field("behaviours", &State::Behaviours)
        .Field("transitions", &State::Transitions);
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t)
{
    t.Field("parameters", &AnimatorController::m_Parameters)
        .Field("defaultState", &AnimatorController::m_DefaultStateName)
        .Field("states", &AnimatorController::m_States)
        .Field("anyStateTransitions", &AnimatorController::m_AnyStateTransitions);
}

// Exact match, first hit wins, -1 when there is none. Duplicate names are a compile fault, so in a
// compiled controller the match is unique.
int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Prefixes each fault with the file name and throws them all in one ContentError. m_Compiled is
// already false by then.
void AnimatorController::OnLoaded()
{
    std::vector<std::string> faults = Compile();
    if (faults.empty()) return;
    for (std::string& fault : faults)
        fault = File() + ": " + fault;
    throw ContentError(std::move(faults));
}

// Can be run again on the same object: the flag and the clip list are reset first, and the derived
// fields are overwritten. The clip list has to be cleared before CompileStates, which refills it
// and hands out indices into it. The lookups in later steps use only authored names and kinds, so
// the order of the steps otherwise just sets the order of the faults.
std::vector<std::string> AnimatorController::Compile()
{
    FaultList faults;
    m_Compiled = false;
    m_Clips.clear();
    CompileParameters(faults);
    CompileStates(faults);
    for (std::size_t i = 0; i < m_States.size(); ++i)
        CompileTransitions(m_States[i].Transitions, At(At("/states", i), "transitions"), false, faults);
    CompileTransitions(m_AnyStateTransitions, "/anyStateTransitions", true, faults);
    m_Compiled = faults.empty();
    return faults;
}

void AnimatorController::CompileParameters(FaultList& faults)
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
    {
        Parameter& p = m_Parameters[i];
        const std::string path = At("/parameters", i);
        p.Id = Animator::StringToHash(p.Name);
        if (p.Name.empty()) AddFault(faults, At(path, "name"), "a parameter needs a name");
        // Compares with earlier entries only, so a clashing pair is reported once, at the later
        // one. Equal names always hash alike, hence the else: the id fault is kept for different
        // names that collide. Such a collision cannot be let through, because Animator's setters
        // and getters address a parameter by id alone.
        for (std::size_t j = 0; j < i; ++j)
        {
            if (m_Parameters[j].Name == p.Name)
                AddFault(faults, At(path, "name"), "parameter '" + p.Name + "' is defined twice");
            else if (m_Parameters[j].Id == p.Id)
                AddFault(faults, At(path, "name"),
                         "parameter '" + p.Name + "' has the same id as '" + m_Parameters[j].Name +
                             "'; rename one of them");
        }
        const float value = p.Default.Value;
        // A whole number equals its own floor: -3 passes, while 2.5 is compared with 2 and
        // faulted.
        if (p.Kind == ParameterKind::Int && value != std::floor(value))
            AddFault(faults, At(path, "default"), "an Int parameter needs a whole number");
        // The codec has already turned true and false into 1 and 0, so a default written as the
        // number 1 passes too, but 0.5 does not.
        if (p.Kind == ParameterKind::Bool && value != 0.0f && value != 1.0f)
            AddFault(faults, At(path, "default"), "a Bool parameter needs true or false");
    }
}

void AnimatorController::CompileStates(FaultList& faults)
{
    if (m_States.empty()) AddFault(faults, "/states", "an animator controller needs at least one state");
    for (std::size_t i = 0; i < m_States.size(); ++i)
    {
        State& s = m_States[i];
        s.NameHash = Animator::StringToHash(s.Name);
        const std::string path = At("/states", i);
        if (s.Name.empty()) AddFault(faults, At(path, "name"), "a state needs a name");
        for (std::size_t j = 0; j < i; ++j)
            if (m_States[j].Name == s.Name)
                AddFault(faults, At(path, "name"), "state '" + s.Name + "' is defined twice");
        // isfinite catches NaN, which the comparison with 0 would let through. A speed of 0 is
        // accepted.
        if (!std::isfinite(s.Speed) || s.Speed < 0.0f)
            AddFault(faults, At(path, "speed"), "expected a speed of 0 or more");
    }
    // Without a name the first state is the default. An unknown name is faulted and the index put
    // back to 0, so that -1 is not left behind.
    m_DefaultState = 0;
    if (!m_DefaultStateName.empty())
    {
        m_DefaultState = FindState(m_DefaultStateName);
        if (m_DefaultState < 0)
        {
            AddFault(faults, "/defaultState", "no state named '" + m_DefaultStateName + "'");
            m_DefaultState = 0;
        }
    }
    for (std::size_t i = 0; i < m_States.size(); ++i)
    {
        CompileMotion(m_States[i].Motion, At(At("/states", i), "motion"), faults);
        // The codec sets Clone and Prototype together, and only once the prototype has been
        // created, so a null in either marks an entry without a usable type.
        for (std::size_t b = 0; b < m_States[i].Behaviours.size(); ++b)
            if (!m_States[i].Behaviours[b].Clone || !m_States[i].Behaviours[b].Prototype)
                AddFault(faults, At(At(At("/states", i), "behaviours"), b),
                         "a state behaviour needs a registered type");
    }
}

// Checks that the authored keys fit the blend kind, then brings the three kinds to one shape: the
// clips are in Children, each with its index into m_Clips. A single clip becomes a list of one
// child, so it goes through the same clip loop as a blend.
void AnimatorController::CompileMotion(StateMotion& m, const std::string& path, FaultList& faults)
{
    if (m.Blend == BlendKind::Clip)
    {
        // Compiling again meets the one child made from the clip last time.
        const bool madeFromClip = m.Children.size() == 1 && m.Clip && m.Children[0].Clip == m.Clip;
        if ((!m.Children.empty() && !madeFromClip) || !m.Parameter.empty() || !m.Parameters.empty())
            AddFault(faults, path, "children and parameters need \"blend\": \"1D\" or \"2D\"");
        // Assigns the list instead of appending, so compiling again still leaves one child. The -1
        // is a placeholder that the clip loop below replaces.
        if (m.Clip)
            m.Children = {BlendChild{m.Clip, 0.0f, glm::vec2(0.0f), -1}};
        else if (m.Children.empty())
            AddFault(faults, path, "expected {\"clip\": {\"asset\": ...}} or a blend");
    }
    else
    {
        if (m.Clip) AddFault(faults, At(path, "clip"), "a blend takes its clips from \"children\"");
        if (m.Children.empty()) AddFault(faults, At(path, "children"), "a blend needs at least one child");
        if (m.Blend == BlendKind::Blend1D)
        {
            if (!m.Parameters.empty())
                AddFault(faults, At(path, "parameters"), "a 1D blend takes one \"parameter\"");
            // May store -1 when the name is unknown; the fault added with it keeps the controller
            // from counting as compiled.
            m.ParameterX = BlendParameter(m.Parameter, At(path, "parameter"), faults);
        }
        else
        {
            if (!m.Parameter.empty())
                AddFault(faults, At(path, "parameter"), "a 2D blend takes two \"parameters\"");
            // Also guards the two element accesses in the else branch.
            if (m.Parameters.size() != 2)
                AddFault(faults, At(path, "parameters"), "a 2D blend takes two \"parameters\": [x, y]");
            else
            {
                m.ParameterX = BlendParameter(m.Parameters[0], At(At(path, "parameters"), 0), faults);
                m.ParameterY = BlendParameter(m.Parameters[1], At(At(path, "parameters"), 1), faults);
            }
            // Children at the same position have an edge of length zero between them, which has no
            // inverse for the table built below.
            for (std::size_t c = 0; c < m.Children.size(); ++c)
                for (std::size_t d = 0; d < c; ++d)
                    if (m.Children[c].Position == m.Children[d].Position)
                        AddFault(faults, At(At(At(path, "children"), c), "position"),
                                 "two children of a 2D blend share a position");
        }
    }
    // Runs before the 1D sort, so on a first compile the child index in a fault is the one in the
    // file.
    for (std::size_t c = 0; c < m.Children.size(); ++c)
    {
        BlendChild& child = m.Children[c];
        if (!child.Clip)
            AddFault(faults, At(At(At(path, "children"), c), "clip"), "a blend child needs a clip");
        else
            child.ClipIndex = AddClip(child.Clip);
    }
    // Works out an n by n table, row a and column b, holding 1 / |b - a|² for the children's
    // positions. With children at (0,0), (2,0) and (0,4), entry 0 * 3 + 1 is 1/4 and entry 0 * 3 +
    // 2 is 1/16. The diagonal stays 0 rather than dividing by zero. Rows and columns follow the
    // order of Children, so reordering the children afterwards would invalidate the table.
    if (m.Blend == BlendKind::Blend2D)
    {
        const std::size_t n = m.Children.size();
        m.InverseSquaredEdges.assign(n * n, 0.0f);
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = 0; b < n; ++b)
            {
                const glm::vec2 edge = m.Children[b].Position - m.Children[a].Position;
                const float squared = glm::dot(edge, edge);
                m.InverseSquaredEdges[a * n + b] = squared > 0.0f ? 1.0f / squared : 0.0f;
            }
    }
    // Puts the children in ascending order of threshold: 3, 0, 1.5 becomes 0, 1.5, 3. Each child
    // carries its ClipIndex along, and the stable sort keeps children with equal thresholds in
    // their authored order.
    if (m.Blend == BlendKind::Blend1D)
        std::stable_sort(m.Children.begin(), m.Children.end(),
                         [](const BlendChild& a, const BlendChild& b) { return a.Threshold < b.Threshold; });
}

// Resolves the target and condition names of one transition list, either a state's own or the
// any-state one. `base` is the list's JSON path, and `fromAnyState` applies the stricter rule on
// conditions.
void AnimatorController::CompileTransitions(std::vector<Transition>& list, const std::string& base,
                                            bool fromAnyState, FaultList& faults)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        Transition& t = list[i];
        const std::string path = At(base, i);
        t.ToIndex = FindState(t.To);
        if (t.ToIndex < 0) AddFault(faults, At(path, "to"), "no state named '" + t.To + "'");
        // Written as !(x >= 0) so that NaN fails as well; isfinite then rules out infinity. The
        // exit time and offset are tested the same way.
        if (!(t.Duration >= 0.0f) || !std::isfinite(t.Duration))
            AddFault(faults, At(path, "duration"), "expected a duration of 0 seconds or more");
        if (!(t.ExitTime >= 0.0f) || !std::isfinite(t.ExitTime))
            AddFault(faults, At(path, "exitTime"), "expected an exit time of 0 or more");
        if (!(t.Offset >= 0.0f) || !std::isfinite(t.Offset))
            AddFault(faults, At(path, "offset"), "expected an offset of 0 or more");
        // A state's own transition may go without conditions if it has an exit time to wait for.
        // From any state an exit time is not enough, and a condition is required.
        if (t.Conditions.empty() && (fromAnyState || !t.HasExitTime))
            AddFault(faults, At(path, "conditions"),
                     fromAnyState ? "an any-state transition needs a condition"
                                  : "a transition without conditions needs \"hasExitTime\": true");
        for (std::size_t c = 0; c < t.Conditions.size(); ++c)
        {
            Condition& condition = t.Conditions[c];
            const std::string conditionPath = At(At(path, "conditions"), c);
            condition.ParameterIndex = FindParameter(condition.Parameter);
            if (condition.ParameterIndex < 0)
            {
                AddFault(faults, At(conditionPath, "parameter"),
                         "no parameter named '" + condition.Parameter + "'");
                // The index is -1 here, and using it below would read outside m_Parameters.
                continue;
            }
            const ParameterKind kind = m_Parameters[static_cast<std::size_t>(condition.ParameterIndex)].Kind;
            // Int parameters are compared with a rounded threshold, halves going away from zero:
            // 2.4 becomes 2 and 2.5 becomes 3. Threshold itself keeps the authored value.
            condition.Compared =
                kind == ParameterKind::Int ? std::round(condition.Threshold) : condition.Threshold;
            const bool isBool = kind == ParameterKind::Bool;
            const bool boolMode =
                condition.Mode == ConditionMode::If || condition.Mode == ConditionMode::IfNot;
            // One test covers both mismatches: a Bool with "Greater" gives true != false, and a
            // Float with "If" gives false != true.
            if (isBool != boolMode)
                AddFault(faults, At(conditionPath, "mode"),
                         isBool
                             ? "a Bool parameter is tested with \"If\" or \"IfNot\""
                             : "a number is tested with \"Greater\", \"Less\", \"Equals\" or \"NotEqual\"");
        }
    }
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Looks up a parameter that drives a blend and faults an unknown name or a Bool. The index is
// returned even after a fault, so the caller may receive -1 or the index of a Bool.
int AnimatorController::BlendParameter(const std::string& name, const std::string& path,
                                       FaultList& faults) const
{
    const int index = FindParameter(name);
    if (index < 0)
        AddFault(faults, path, "no parameter named '" + name + "'");
    else if (!IsNumeric(m_Parameters[static_cast<std::size_t>(index)].Kind))
        AddFault(faults, path, "a blend needs a Float or Int parameter; '" + name + "' is a Bool");
    return index;
}

// Returns the clip's index in m_Clips, adding it on first sight. Clips are matched by pointer, so
// one used by several states is stored once: adding A, B, A returns 0, 1, 0. CompileMotion faults
// null clips instead of passing them here.
int AnimatorController::AddClip(const AnimationClip* clip)
{
    const auto it = std::find(m_Clips.begin(), m_Clips.end(), clip);
    if (it != m_Clips.end()) return static_cast<int>(it - m_Clips.begin());
    m_Clips.push_back(clip);
    return static_cast<int>(m_Clips.size()) - 1;
}

} // namespace engine
