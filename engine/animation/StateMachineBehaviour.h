#pragma once
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/reflect/Reflect.h"
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>

namespace engine
{

class Animator;
class FieldReader;

/// Game logic attached to an animator state by type name in the controller asset
/// (`"behaviours": [{"type": "IdleBehaviour", "m_AnimationCount": 4}]`). Each animator gets its
/// own instances, copied from the authored one, so behaviours may keep per-character state.
class StateMachineBehaviour
{
public:
    virtual ~StateMachineBehaviour() = default;

    /// The state starts (at the start of the transition into it).
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    /// Every animator update while the state plays or is faded in or out.
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}
    /// The state has stopped (at the end of the transition out of it).
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/) {}

    using CloneFn = std::unique_ptr<StateMachineBehaviour> (*)(const StateMachineBehaviour&);

    /// A behaviour type registered by name.
    struct Factory
    {
        std::unique_ptr<StateMachineBehaviour> (*Create)();
        CloneFn Clone;
        /// Pointer to the registered type's part of an instance, for reading fields.
        void* (*Part)(StateMachineBehaviour*);
    };
    static const Factory* FindFactory(std::string_view typeName);
    static void AddFactory(std::string_view typeName, const Factory& factory);

    /// A new behaviour of a registered type with its authored fields read from `fields` (the
    /// "type" key is skipped); null, with the fault reported to `reader`, for an unknown type.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view typeName,
                                                         const nlohmann::json& fields, FieldReader& reader);

    template <class T>
    static std::unique_ptr<StateMachineBehaviour> CloneAs(const StateMachineBehaviour& prototype)
    {
        return std::make_unique<T>(static_cast<const T&>(prototype));
    }
};

/// Registers a behaviour type under `name`, with the fields of its `Reflect` function:
/// `static const engine::BehaviourRegistrar<IdleBehaviour> Registration("IdleBehaviour");`.
template <class T> struct BehaviourRegistrar
{
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    static_assert(std::is_copy_constructible_v<T>, "each animator gets a copy of the authored behaviour");

    explicit BehaviourRegistrar(std::string_view name)
    {
        const Registrar<T> fields(name);
        StateMachineBehaviour::Factory factory;
        factory.Create = []() -> std::unique_ptr<StateMachineBehaviour> { return std::make_unique<T>(); };
        factory.Clone = &StateMachineBehaviour::CloneAs<T>;
        factory.Part = [](StateMachineBehaviour* b) -> void* { return static_cast<T*>(b); };
        StateMachineBehaviour::AddFactory(name, factory);
    }
};

} // namespace engine
