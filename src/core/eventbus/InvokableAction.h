#pragma once
#include "core/eventbus/InvokableActionBase.h"
#include "engine/core/Delegate.h"
#include <type_traits>

namespace eventbus
{

/// A bus entry for a callback taking exactly `T...` (zero to six values).
template <class... T> class InvokableAction final : public InvokableActionBase
{
    static_assert(sizeof...(T) <= 6, "bus callbacks take at most six arguments");
    // A raise identifies its shape by the decayed types of its arguments, so a callback taking a
    // reference or a const value could never be reached: refuse it here instead.
    static_assert((std::is_same_v<T, std::remove_cvref_t<T>> && ...),
                  "bus callbacks take their arguments by value");

public:
    using Callback = engine::Delegate<void(T...)>;

    /// An empty callback is accepted; the entry then does nothing when raised.
    explicit InvokableAction(const Callback& action) : InvokableActionBase(&ShapeTag<T...>), Action(action) {}

    bool IsActionEqual(const Callback& action) const { return Action == action; }

    void Execute(T... args) const
    {
        if (Action) Action(args...);
    }

    Callback Action;
};

/// The entry as `InvokableAction<T...>` when it has exactly that shape, otherwise null.
template <class... T> const InvokableAction<T...>* ActionCast(const InvokableActionBase& entry)
{
    if (!entry.HasShape<T...>()) return nullptr;
    return static_cast<const InvokableAction<T...>*>(&entry);
}

} // namespace eventbus
