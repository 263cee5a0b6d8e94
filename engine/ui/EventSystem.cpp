#include "engine/ui/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiComponent.h"
#include <algorithm>

namespace engine
{

namespace
{
constexpr int MousePointer = -1;

/// The first enabled component up the hierarchy from `from` (itself included) that handles one
/// of the `kinds`.
Component* FindHandler(GameObject* from, std::uint32_t kinds)
{
    if (!from) return nullptr;
    for (const Transform* t = &from->GetTransform(); t; t = t->Parent())
        for (const auto& component : t->GetGameObject().Components())
        {
            if (component->IsDestroyRequested() || !component->IsActiveAndEnabled()) continue;
            const auto* handler = dynamic_cast<const PointerHandler*>(component.get());
            if (handler && (handler->HandledPointerEvents() & kinds)) return component.get();
        }
    return nullptr;
}

/// The handler behind a weak reference, if it still exists and is active and enabled.
PointerHandler* HandlerOf(const Ref<Component>& ref)
{
    Component* component = ref.Get();
    if (!component || !component->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<PointerHandler*>(component);
}
} // namespace

EventSystem::EventSystem(World& world) : m_World(world)
{
    // Pointers are handled from this frame's sample: a world with a UI samples input too.
    Input::Attach(world);
    m_World.Phase(FramePhase::UiEvents).Add(Delegate<void()>(this, &EventSystem::Process));
    m_World.Phase(FramePhase::Layout).Add(Delegate<void()>(this, &EventSystem::UpdateLayout));
    m_Pointers.emplace_back();
}

EventSystem::~EventSystem()
{
    m_World.Phase(FramePhase::UiEvents).Remove(Delegate<void()>(this, &EventSystem::Process));
    m_World.Phase(FramePhase::Layout).Remove(Delegate<void()>(this, &EventSystem::UpdateLayout));
}

EventSystem* EventSystem::Current()
{
    World* world = World::Current();
    return world ? &world->Extension<EventSystem>() : nullptr;
}

void EventSystem::AddCanvas(Canvas& canvas)
{
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) == m_Canvases.end())
        m_Canvases.push_back(&canvas);
    canvas.GetTransform().NoteChange(WatchedChanges::Kind::Structure);
}

void EventSystem::RemoveCanvas(Canvas& canvas)
{
    std::erase(m_Canvases, &canvas);
    canvas.GetTransform().NoteChange(WatchedChanges::Kind::Structure);
}

void EventSystem::SortCanvases() const
{
    // Insertion sort: stable (equal orders stay in the order enabled) and allocation-free.
    for (std::size_t i = 1; i < m_Canvases.size(); ++i)
        for (std::size_t j = i; j > 0 && m_Canvases[j - 1]->SortingOrder() > m_Canvases[j]->SortingOrder();
             --j)
            std::swap(m_Canvases[j - 1], m_Canvases[j]);
}

const std::vector<Canvas*>& EventSystem::Canvases() const
{
    SortCanvases();
    return m_Canvases;
}

void EventSystem::UpdateLayout()
{
    const glm::ivec2 screen(Screen::Width(), Screen::Height());
    const std::uint64_t before = WatchedChanges::Revision();
    if (before == m_LaidOutRevision && screen == m_LaidOutScreen) return;
    SortCanvases();
    // What changed after the last pass began is laid out again: what it changed itself too, as
    // it may have moved what an earlier part of it read (a fitter sized by children placed after
    // it), so passes go on until one changes nothing.
    const std::uint64_t since = screen == m_LaidOutScreen ? m_LaidOutRevision : 0;
    for (std::size_t i = 0; i < m_Canvases.size(); ++i)
        m_Canvases[i]->UpdateLayoutSince(since);
    m_LaidOutRevision = before;
    m_LaidOutScreen = screen;
}

Graphic* EventSystem::Raycast(glm::vec2 screenPoint) const
{
    SortCanvases();
    for (std::size_t i = m_Canvases.size(); i-- > 0;)
        if (m_Canvases[i]->IsRootCanvas())
            if (Graphic* hit = m_Canvases[i]->Raycast(screenPoint)) return hit;
    return nullptr;
}

void EventSystem::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const
{
    SortCanvases();
    for (std::size_t i = m_Canvases.size(); i-- > 0;)
        if (m_Canvases[i]->IsRootCanvas()) m_Canvases[i]->RaycastAll(screenPoint, out);
}

void EventSystem::CollectDrawList(std::vector<UiDrawItem>& out) const
{
    SortCanvases();
    for (const Canvas* canvas : m_Canvases)
        if (canvas->IsRootCanvas()) canvas->CollectDrawList(out);
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const
{
    for (const Pointer& pointer : m_Pointers)
        if (pointer.Id == id) return &pointer;
    return nullptr;
}

EventSystem::Pointer& EventSystem::FindOrAddPointer(int id)
{
    for (Pointer& pointer : m_Pointers)
        if (pointer.Id == id) return pointer;
    Pointer& added = m_Pointers.emplace_back();
    added.Id = id;
    return added;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    return PointerOverObject(pointerId) != nullptr;
}

GameObject* EventSystem::PointerOverObject(int pointerId) const
{
    const Pointer* pointer = FindPointer(pointerId);
    return pointer && pointer->Seen ? pointer->Over.Get() : nullptr;
}

void EventSystem::Track(Pointer& pointer, glm::vec2 position, bool landed)
{
    pointer.Seen = true;
    pointer.Delta = landed ? glm::vec2(0.0f) : position - pointer.Position;
    pointer.Position = position;
    // Still where it was over a UI where nothing changed: over what it was over. Else the hit
    // test, which walks only the targets, costs less than finding out whether any of them moved.
    const std::uint64_t revision = WatchedChanges::Revision();
    if (pointer.HitRevision == revision && pointer.HitPosition == position) return;
    Graphic* hit = Raycast(position);
    GameObject* over = hit ? &hit->GetGameObject() : nullptr;
    // The hover handler found above the same object in the same structure is still the one,
    // unless it is on its way out (a component's destruction counts for the structure only once
    // it is gone).
    const Component* found = pointer.HoverFound.Get();
    if (pointer.Over.Get() != over || (found && found->IsDestroyRequested())) pointer.HoverRevision = 0;
    pointer.Over = over;
    pointer.HitPosition = position;
    pointer.HitRevision = revision;
}

void EventSystem::Process()
{
    UpdateLayout();
    for (Pointer& pointer : m_Pointers)
        pointer.Seen = false;

    const int touches = Input::TouchCount();
    for (int i = 0; i < touches; ++i)
    {
        const Touch touch = Input::GetTouch(i);
        Pointer& pointer = FindOrAddPointer(touch.FingerId);
        const bool began = touch.Phase == TouchPhase::Began;
        const bool ended = touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
        Track(pointer, touch.Position, began);
        Handle(pointer, began, ended, touch.Phase == TouchPhase::Canceled);
    }

    // The mouse pointer always knows what is under it; its button is the UI's only while no
    // finger is down, since a touch also drives the primary button.
    Pointer& mouse = m_Pointers.front();
    Track(mouse, Input::MousePosition(), touches == 0 && Input::GetMouseButtonDown(0));
    if (touches == 0) Handle(mouse, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);

    // A finger that vanished without ending (input was reset) lets go without clicking.
    for (std::size_t i = m_Pointers.size(); i-- > 1;)
    {
        Pointer& pointer = m_Pointers[i];
        if (pointer.Seen) continue;
        if (pointer.Pressed) Release(pointer, true);
        Hover(pointer, nullptr);
        m_Pointers.erase(m_Pointers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EventSystem::Handle(Pointer& pointer, bool pressed, bool released, bool cancelled)
{
    const bool isTouch = pointer.Id != MousePointer;
    // A finger is over something only while it touches; the mouse always is.
    if (!isTouch || pressed || pointer.Pressed)
    {
        const std::uint64_t revision = WatchedChanges::StructureRevision();
        if (pointer.HoverRevision != revision)
        {
            pointer.HoverFound =
                FindHandler(pointer.Over.Get(), PointerHandler::Enter | PointerHandler::Exit);
            pointer.HoverRevision = revision;
        }
        Hover(pointer, pointer.HoverFound.Get());
    }

    PointerEvent event;
    event.PointerId = pointer.Id;
    event.Position = pointer.Position;
    event.Delta = pointer.Delta;

    if (pressed)
    {
        pointer.Pressed = true;
        pointer.Dragging = false;
        pointer.EligibleForClick = true;
        pointer.PressPosition = pointer.Position;
        pointer.Press = FindHandler(pointer.Over.Get(), PointerHandler::Down | PointerHandler::Click);
        pointer.DragTarget = FindHandler(pointer.Over.Get(), PointerHandler::Drag);
        event.PressPosition = pointer.PressPosition;
        if (PointerHandler* handler = HandlerOf(pointer.Press)) handler->OnPointerDown(event);
        return;
    }
    if (!pointer.Pressed) return;

    event.PressPosition = pointer.PressPosition;
    if (!pointer.Dragging && pointer.DragTarget &&
        glm::length(pointer.Position - pointer.PressPosition) >= m_DragThreshold)
    {
        pointer.Dragging = true;
        if (PointerHandler* drag = HandlerOf(pointer.DragTarget)) drag->OnBeginDrag(event);
        // A drag takes the press over from a button below the scroll view: no click follows.
        if (pointer.Press.Get() != pointer.DragTarget.Get())
        {
            if (PointerHandler* press = HandlerOf(pointer.Press)) press->OnPointerUp(event);
            pointer.Press = nullptr;
            pointer.EligibleForClick = false;
        }
    }
    if (pointer.Dragging && pointer.Delta != glm::vec2(0.0f))
        if (PointerHandler* drag = HandlerOf(pointer.DragTarget)) drag->OnDrag(event);
    if (released) Release(pointer, cancelled);
}

void EventSystem::Release(Pointer& pointer, bool cancelled)
{
    PointerEvent event;
    event.PointerId = pointer.Id;
    event.Position = pointer.Position;
    event.PressPosition = pointer.PressPosition;

    const Ref<Component> press = pointer.Press;
    if (PointerHandler* handler = HandlerOf(press)) handler->OnPointerUp(event);
    // Click only when the release lands on the very handler that took the press.
    Component* here = FindHandler(pointer.Over.Get(), PointerHandler::Click);
    if (!cancelled && pointer.EligibleForClick && press && press.Get() == here)
        if (PointerHandler* handler = HandlerOf(press)) handler->OnPointerClick(event);
    if (pointer.Dragging)
        if (PointerHandler* drag = HandlerOf(pointer.DragTarget)) drag->OnEndDrag(event);

    pointer.Pressed = false;
    pointer.Dragging = false;
    pointer.EligibleForClick = false;
    pointer.Press = nullptr;
    pointer.DragTarget = nullptr;
    if (pointer.Id != MousePointer) Hover(pointer, nullptr);
}

void EventSystem::Hover(Pointer& pointer, Component* handler)
{
    Component* previous = pointer.Hover.Get();
    if (previous == handler) return;
    pointer.Hover = handler;
    PointerEvent event;
    event.PointerId = pointer.Id;
    event.Position = pointer.Position;
    if (previous)
        if (auto* old = dynamic_cast<PointerHandler*>(previous)) old->OnPointerExit(event);
    if (handler)
        if (auto* now = dynamic_cast<PointerHandler*>(handler)) now->OnPointerEnter(event);
}

} // namespace engine
