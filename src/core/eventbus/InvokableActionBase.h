#pragma once

namespace eventbus
{

/// One distinct address per argument-type list; an entry's shape is the address of its own list's tag.
template <class... T> inline constexpr char ShapeTag = 0;

/// Base of every bus entry, so that one list can hold callbacks of any shape. It carries only the
/// shape, which a raise compares with its own before casting to the concrete entry.
class InvokableActionBase
{
public:
    virtual ~InvokableActionBase() = default;
    InvokableActionBase(const InvokableActionBase&) = delete;
    InvokableActionBase& operator=(const InvokableActionBase&) = delete;

    /// True when the entry was made for exactly these argument types, in this order.
    template <class... T> bool HasShape() const { return m_Shape == &ShapeTag<T...>; }

protected:
    explicit InvokableActionBase(const void* shape) : m_Shape(shape) {}

private:
    const void* m_Shape;
};

} // namespace eventbus
