#pragma once
#include "engine/ui/PointerEvent.h"
#include <cstdint>

namespace engine
{

/// Implemented by UI components that react to pointers (buttons, scroll views). The event
/// system sends each event to the first component up the hierarchy from the hit graphic that
/// handles that kind, counting only enabled components on active objects.
class PointerHandler
{
public:
    enum Kind : std::uint32_t
    {
        Down = 1u << 0,
        Up = 1u << 1,
        Click = 1u << 2,
        Enter = 1u << 3,
        Exit = 1u << 4,
        Drag = 1u << 5, ///< begin drag, drag and end drag
    };

    /// The kinds this handler takes (bits of Kind).
    virtual std::uint32_t HandledPointerEvents() const = 0;

    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    /// The press ended, over the handler or not (or a drag took the press over).
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
    /// Pressed and released over the same handler, with no drag in between.
    virtual void OnPointerClick(const PointerEvent& /*event*/) {}
    virtual void OnPointerEnter(const PointerEvent& /*event*/) {}
    virtual void OnPointerExit(const PointerEvent& /*event*/) {}
    /// The pointer moved further than the drag threshold while pressed.
    virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
    virtual void OnDrag(const PointerEvent& /*event*/) {}
    virtual void OnEndDrag(const PointerEvent& /*event*/) {}

protected:
    ~PointerHandler() = default;
};

} // namespace engine
