/*
 * An event bus keyed by name, for callbacks without arguments. Subscribe appends to a name's list,
 * Execute walks it, and Unsubscribe takes out one entry and lets the table drop a list left empty.
 * All of them share one table and one raise state, which removals and Clear receive so that they
 * can take a running Execute into account.
 */
#include "services/MonetizationEventHandler.h"
#include "core/eventbus/ActionTable.h"
#include "core/eventbus/RaiseState.h"
#include "engine/app/Startup.h"
#include <memory>

namespace
{

using Entry = eventbus::InvokableAction<>;

struct BusState
{
    eventbus::ActionTable<Entry> EventTable;
    eventbus::RaiseState Raise;
};

// Built on the first call, so it is ready even for a static initialiser in another source file.
BusState& State()
{
    static BusState state;
    return state;
}

} // namespace

void MonetizationEventHandler::Subscribe(std::string_view eventName, const Callback& action)
{
    // Duplicates are not looked for: an action subscribed twice gets two entries, and one
    // Unsubscribe takes away only one of them.
    State().EventTable.FindOrAdd(eventName).Append(std::make_unique<Entry>(action));
}

void MonetizationEventHandler::Unsubscribe(std::string_view eventName, const Callback& action)
{
    List* actions = GetActionsByName(eventName);
    if (!actions) return;
    actions->RemoveFirst([&action](const Entry& entry) { return entry.IsActionEqual(action); },
                         State().Raise);
    CheckForEventRemoval(eventName, *actions);
}

void MonetizationEventHandler::Execute(std::string_view eventName)
{
    List* actions = GetActionsByName(eventName);
    if (!actions) return;
    // Opened before the walk and held until the function returns, so a callback that unsubscribes
    // meets the raise state of a raise in progress.
    const eventbus::RaiseState::Scope scope(State().Raise, &Tidy);
    // Newest first: callbacks subscribed as A, B, C run as C, B, A.
    actions->WalkBackward([](const Entry& entry) { entry.Execute(); });
}

void MonetizationEventHandler::Clear()
{
    BusState& state = State();
    state.EventTable.Clear(state.Raise);
}

void MonetizationEventHandler::DomainReset()
{
    Clear();
}

bool MonetizationEventHandler::HasName(std::string_view eventName)
{
    const List* actions = GetActionsByName(eventName);
    // A name can be found while its list is empty, so both are tested.
    return actions && !actions->IsEmpty();
}

MonetizationEventHandler::List* MonetizationEventHandler::GetActionsByName(std::string_view eventName)
{
    return State().EventTable.Find(eventName);
}

void MonetizationEventHandler::CheckForEventRemoval(std::string_view eventName, const List& actions)
{
    BusState& state = State();
    state.EventTable.RemoveIfEmpty(eventName, actions, state.Raise);
}

// Static and without arguments, so Execute can hand its address to the raise scope.
void MonetizationEventHandler::Tidy()
{
    State().EventTable.Tidy();
}

namespace
{
// Empty before the first scene loads, so a run never sees subscriptions of an earlier one.
const engine::Startup::BeforeSceneLoad ResetAtStartup(&MonetizationEventHandler::DomainReset);
} // namespace
