#pragma once
#include "core/eventbus/ActionList.h"
#include "core/eventbus/Bind.h"
#include "core/eventbus/EventKey.h"
#include "core/eventbus/InvokableAction.h"
#include "core/eventbus/RaiseState.h"
#include "engine/core/Delegate.h"
#include <memory>
#include <string_view>
#include <type_traits>

namespace eventbus
{

/// A key for scoped calls: any object pointer except a character pointer, which reads as an event name.
template <class T>
concept ScopeObject =
    std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>;

/// The process-wide named-event bus: callbacks of zero to six by-value arguments under an event
/// name, either global or scoped to one object (compared by address). A raise reaches only the
/// callbacks made for exactly its argument types, latest subscription first. Main thread only.
///
/// Callbacks may subscribe, unsubscribe, clear and raise from inside a raise. A callback subscribed
/// meanwhile waits for the next raise; one unsubscribed meanwhile, even if subscribed earlier than
/// the running one and not reached yet, is not called again; entries and lists are released only
/// when the outermost raise has finished.
class EventHandler
{
public:
    template <class... Args> using Callback = engine::Delegate<void(Args...)>;

    /// Appends `action` to the name's list; no duplicate check, an empty callback is stored too.
    template <class... Args>
    static void Subscribe(std::string_view eventName, const Callback<Args...>& action)
    {
        SubscribeInternal(eventName, std::make_unique<InvokableAction<Args...>>(action));
    }
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    static void Subscribe(std::string_view eventName, Receiver* receiver, Method method)
    {
        Subscribe(eventName, Bind(receiver, method));
    }
    template <class... Args>
    static void Subscribe(const void* obj, std::string_view eventName, const Callback<Args...>& action)
    {
        SubscribeInternal(obj, eventName, std::make_unique<InvokableAction<Args...>>(action));
    }
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    static void Subscribe(const void* obj, std::string_view eventName, Receiver* receiver, Method method)
    {
        Subscribe(obj, eventName, Bind(receiver, method));
    }

    /// Subscribes a member function that takes exactly the key's argument types; any other
    /// member function does not compile.
    template <class... Args, class Receiver, class Method>
    requires std::is_same_v < typename MethodTraits<Method>::Signature,
    void(Args...) > static void Subscribe(EventKey<Args...> key, Receiver* receiver, Method method)
    {
        Subscribe(key.Name, Bind(receiver, method));
    }

    /// Removes the earliest entry of the name equal to `action`; entries of another shape are passed over.
    template <class... Args>
    static void Unsubscribe(std::string_view eventName, const Callback<Args...>& action)
    {
        List* actions = GetActionsByName(eventName);
        if (!actions) return;
        RemoveEarliest(*actions, action);
        CheckForEventRemoval(eventName, *actions);
    }
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    static void Unsubscribe(std::string_view eventName, Receiver* receiver, Method method)
    {
        Unsubscribe(eventName, Bind(receiver, method));
    }
    template <class... Args>
    static void Unsubscribe(const void* obj, std::string_view eventName, const Callback<Args...>& action)
    {
        List* actionList = GetActionList(obj, eventName);
        if (!actionList) return;
        RemoveEarliest(*actionList, action);
        CheckForEventRemoval(obj, eventName, *actionList);
    }
    template <class Receiver, class Method>
    requires std::is_member_function_pointer_v<Method>
    static void Unsubscribe(const void* obj, std::string_view eventName, Receiver* receiver, Method method)
    {
        Unsubscribe(obj, eventName, Bind(receiver, method));
    }

    template <class... Args, class Receiver, class Method>
    requires std::is_same_v < typename MethodTraits<Method>::Signature,
    void(Args...) > static void Unsubscribe(EventKey<Args...> key, Receiver* receiver, Method method)
    {
        Unsubscribe(key.Name, Bind(receiver, method));
    }

    /// Raises the key's event with its own argument types (values convert to them).
    template <class... Args> static void Execute(EventKey<Args...> key, std::type_identity_t<Args>... args)
    {
        Execute<Args...>(key.Name, args...);
    }

    /// Calls the name's callbacks taking exactly `Args...`, latest first. Allocates nothing.
    template <class... Args> static void Execute(std::string_view eventName, Args... args)
    {
        if (List* actions = GetActionsByName(eventName)) Raise(*actions, args...);
    }
    template <ScopeObject Obj, class... Args>
    static void Execute(Obj obj, std::string_view eventName, Args... args)
    {
        if (List* actionList = GetActionList(obj, eventName)) Raise(*actionList, args...);
    }

    /// Empties the global and the scoped tables.
    static void Clear();

    /// Run once by the engine's earliest start-up phase, before the first scene loads.
    static void DomainReset();

    /// Whether the name has global subscriptions; the bus keeps no name without any.
    static bool HasName(std::string_view eventName);
    /// Whether the object has subscriptions under the name.
    static bool HasName(const void* obj, std::string_view eventName);
    /// Whether the object has any scoped subscription; the bus keeps no object without any.
    static bool HasObject(const void* obj);

private:
    using List = ActionList<InvokableActionBase>;

    static void SubscribeInternal(std::string_view eventName, std::unique_ptr<InvokableActionBase> action);
    static void SubscribeInternal(const void* obj, std::string_view eventName,
                                  std::unique_ptr<InvokableActionBase> action);
    static List* GetActionsByName(std::string_view eventName);
    static List* GetActionList(const void* obj, std::string_view eventName);
    static void CheckForEventRemoval(std::string_view eventName, const List& actions);
    static void CheckForEventRemoval(const void* obj, std::string_view eventName, const List& actionList);
    static RaiseState& Raising();
    static void Tidy();

    template <class... Args> static void RemoveEarliest(List& actions, const Callback<Args...>& action)
    {
        const auto equal = [&action](const InvokableActionBase& entry)
        {
            const InvokableAction<Args...>* same = ActionCast<Args...>(entry);
            return same && same->IsActionEqual(action);
        };
        actions.RemoveFirst(equal, Raising());
    }

    template <class... Args> static void Raise(List& actions, Args&... args)
    {
        const RaiseState::Scope scope(Raising(), &Tidy);
        actions.WalkBackward(
            [&args...](const InvokableActionBase& entry)
            {
                if (const InvokableAction<Args...>* action = ActionCast<Args...>(entry))
                    action->Execute(args...);
            });
    }
};

} // namespace eventbus
