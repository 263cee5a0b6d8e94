#pragma once
#include "core/eventbus/ActionList.h"
#include "core/eventbus/InvokableAction.h"
#include "engine/core/Delegate.h"
#include <string_view>

/// The services' start-up bus: named signals without arguments, raised latest subscription first.
/// It shares the walk of the game's event bus, so a callback may unsubscribe itself (or any other)
/// while the signal is being raised, and callbacks subscribed meanwhile wait for the next raise.
class MonetizationEventHandler
{
public:
    using Callback = engine::Delegate<void()>;

    /// Raised once the game scene has spawned its first level.
    static constexpr std::string_view GameLoadedEvent = "GameLoadedEvent";

    /// Appends `action` to the name's list; no duplicate check.
    static void Subscribe(std::string_view eventName, const Callback& action);

    /// Removes the earliest callback equal to `action`; unknown names and callbacks change nothing.
    static void Unsubscribe(std::string_view eventName, const Callback& action);

    static void Execute(std::string_view eventName);

    static void Clear();

    /// Run once by the engine's earliest start-up phase, before the first scene loads.
    static void DomainReset();

    /// Whether the name has subscriptions; the bus keeps no name without any.
    static bool HasName(std::string_view eventName);

private:
    using List = eventbus::ActionList<eventbus::InvokableAction<>>;

    static List* GetActionsByName(std::string_view eventName);
    static void CheckForEventRemoval(std::string_view eventName, const List& actions);
    static void Tidy();
};
