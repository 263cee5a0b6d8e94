/*
 * Holds the bus's storage and the untyped half of its work: the header's templates wrap callbacks
 * or ask for a list, and this code files, finds, prunes and sweeps the entries. The global table,
 * the per-object tables and the raise state are shared by all calls, and the raise state decides
 * whether an emptied object goes at once or waits for Tidy. A start-up hook clears the tables
 * before the first scene loads.
 */
#include "core/eventbus/EventHandler.h"
#include "core/eventbus/ActionTable.h"
#include "engine/app/Startup.h"
#include <unordered_map>

namespace eventbus
{

namespace
{

using Table = ActionTable<InvokableActionBase>;

struct BusState
{
    Table GlobalEventTable;
    // Element addresses in an unordered_map survive rehashing, so a callback that subscribes under
    // a new object does not move the table a scoped raise is walking.
    std::unordered_map<const void*, Table> EventTable;
    RaiseState Raise;
};

// Built on first use so that a subscription from any other static initialiser finds the tables ready.
BusState& State()
{
    static BusState state;
    return state;
}

// Looks up with find, not operator[], so asking about an unknown object adds no empty table for
// it.
Table* FindObjectTable(const void* obj)
{
    auto& tables = State().EventTable;
    const auto it = tables.find(obj);
    return it == tables.end() ? nullptr : &it->second;
}

} // namespace

void EventHandler::SubscribeInternal(std::string_view eventName, std::unique_ptr<InvokableActionBase> action)
{
    State().GlobalEventTable.FindOrAdd(eventName).Append(std::move(action));
}

void EventHandler::SubscribeInternal(const void* obj, std::string_view eventName,
                                     std::unique_ptr<InvokableActionBase> action)
{
    State().EventTable[obj].FindOrAdd(eventName).Append(std::move(action));
}

EventHandler::List* EventHandler::GetActionsByName(std::string_view eventName)
{
    return State().GlobalEventTable.Find(eventName);
}

EventHandler::List* EventHandler::GetActionList(const void* obj, std::string_view eventName)
{
    Table* names = FindObjectTable(obj);
    return names ? names->Find(eventName) : nullptr;
}

void EventHandler::CheckForEventRemoval(std::string_view eventName, const List& actions)
{
    BusState& state = State();
    state.GlobalEventTable.RemoveIfEmpty(eventName, actions, state.Raise);
}

// Outside a raise, removing an object's only callback erases the name and then the object. The
// list behind `actionList` dies with them, so callers must not touch it afterwards.
void EventHandler::CheckForEventRemoval(const void* obj, std::string_view eventName, const List& actionList)
{
    BusState& state = State();
    const auto it = state.EventTable.find(obj);
    if (it == state.EventTable.end()) return;
    it->second.RemoveIfEmpty(eventName, actionList, state.Raise);
    // While raising, the emptied name (and with it the object) waits for the sweep.
    if (!state.Raise.IsRaising() && it->second.IsEmpty()) state.EventTable.erase(it);
}

RaiseState& EventHandler::Raising()
{
    return State().Raise;
}

// Runs when the raise depth returns to 0 with a sweep pending: for a nested raise, 2 to 1 sweeps
// nothing, 1 to 0 does.
void EventHandler::Tidy()
{
    BusState& state = State();
    state.GlobalEventTable.Tidy();
    for (auto it = state.EventTable.begin(); it != state.EventTable.end();)
    {
        it->second.Tidy();
        // An erased iterator cannot be advanced, so the loop continues from the one erase returns.
        it = it->second.IsEmpty() ? state.EventTable.erase(it) : std::next(it);
    }
}

void EventHandler::Clear()
{
    BusState& state = State();
    state.GlobalEventTable.Clear(state.Raise);
    if (!state.Raise.IsRaising())
    {
        state.EventTable.clear();
        return;
    }
    // A raise further up the stack may be walking a list inside one of these tables, so the
    // objects stay in the map until the sweep.
    for (auto& [obj, names] : state.EventTable)
        names.Clear(state.Raise);
}

void EventHandler::DomainReset()
{
    Clear();
}

bool EventHandler::HasName(std::string_view eventName)
{
    const List* actions = GetActionsByName(eventName);
    return actions && !actions->IsEmpty();
}

bool EventHandler::HasName(const void* obj, std::string_view eventName)
{
    const List* actionList = GetActionList(obj, eventName);
    return actionList && !actionList->IsEmpty();
}

bool EventHandler::HasObject(const void* obj)
{
    const Table* names = FindObjectTable(obj);
    return names && !names->IsEmpty();
}

} // namespace eventbus

namespace
{
// Empty before the first scene loads, so a run never sees subscriptions of an earlier one.
const engine::Startup::BeforeSceneLoad ResetAtStartup(&eventbus::EventHandler::DomainReset);
} // namespace
