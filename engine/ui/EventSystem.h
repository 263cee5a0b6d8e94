#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiDrawItem.h"
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine
{

class Canvas;
class Component;
class GameObject;
class Graphic;

/// A world's UI input and layout: keeps its enabled canvases in drawing order, lays them out
/// at the start of every frame (right after input is sampled) and again before rendering, hit-
/// tests the pointers against their raycast-target graphics, and sends press, release, click,
/// enter, exit and drag events to the pointer handlers above the hit graphics.
///
/// The layout and the hit tests depend only on the UI objects (every one has a watched
/// Transform, see WatchedChanges) and the screen: a layout pass lays out again only what changed
/// since the last one, and a pointer that stays where it was keeps what it was over until the
/// UI's structure changes or something that takes the pointer moves.
///
/// Pointers: while any finger touches the screen, the touches are the pointers (by finger id)
/// and the mouse only follows the primary finger; otherwise the mouse (-1) with its left button.
/// Hits are found in the UiEvents phase of the frame, right after input is sampled and before any Update, so
/// a press that lands on the UI reads as over the UI in the very frame of the press.
class EventSystem final : public WorldExtension
{
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    /// The current world's event system (made on first use), or null without a world.
    static EventSystem* Current();

    /// Whether a raycast-target graphic lies under the pointer in this frame: -1 the mouse,
    /// 0, 1, ... a finger that is down (or lifted) in this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// The object of the topmost raycast target under the pointer in this frame, or null.
    GameObject* PointerOverObject(int pointerId = -1) const;

    /// The topmost raycast-target graphic under a screen point (pixels) right now, or null:
    /// canvases by sorting order, then later in the hierarchy on top.
    Graphic* Raycast(glm::vec2 screenPoint) const;
    /// Every raycast-target graphic under a screen point, topmost first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const;

    /// Lays out every canvas, unless nothing has changed since a pass that moved nothing (the
    /// frame does it twice by itself).
    void UpdateLayout();
    /// Everything to draw this frame, in order, across all canvases.
    void CollectDrawList(std::vector<UiDrawItem>& out) const;
    /// Enabled canvases, lowest sorting order first (equal orders in the order enabled).
    const std::vector<Canvas*>& Canvases() const;

    /// How far, in pixels, a pressed pointer moves before it drags (and no longer clicks).
    float DragThreshold() const { return m_DragThreshold; }
    void SetDragThreshold(float pixels) { m_DragThreshold = pixels; }

    /// Runs one frame of pointer handling from the current input state (the UiEvents phase does).
    void Process();

    // Called by canvases as they are enabled and disabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    struct Pointer
    {
        int Id = -1;
        bool Seen = false;
        glm::vec2 Position{0.0f};
        glm::vec2 PressPosition{0.0f};
        /// Movement since the previous frame.
        glm::vec2 Delta{0.0f};
        Ref<GameObject> Over;
        Ref<Component> Hover;
        Ref<Component> Press;
        Ref<Component> DragTarget;
        bool Pressed = false;
        bool Dragging = false;
        bool EligibleForClick = false;
        /// Where, and at which WatchedChanges revision, `Over` was found (0: never).
        glm::vec2 HitPosition{0.0f};
        std::uint64_t HitRevision = 0;
        /// The enter/exit handler above `Over`, and the structure it was found in (0: look
        /// again, `Over` was found anew).
        Ref<Component> HoverFound;
        std::uint64_t HoverRevision = 0;
    };

    Pointer& FindOrAddPointer(int id);
    const Pointer* FindPointer(int id) const;
    /// Moves the pointer and finds what is under it; a press that lands elsewhere is no movement.
    void Track(Pointer& pointer, glm::vec2 position, bool landed);
    void Handle(Pointer& pointer, bool pressed, bool released, bool cancelled);
    void Hover(Pointer& pointer, Component* handler);
    void Release(Pointer& pointer, bool cancelled);
    void SortCanvases() const;

    World& m_World;
    /// The WatchedChanges revision at which the last layout pass began, and its screen.
    std::uint64_t m_LaidOutRevision = 0;
    glm::ivec2 m_LaidOutScreen{0};
    mutable std::vector<Canvas*> m_Canvases;
    std::vector<Pointer> m_Pointers;
    float m_DragThreshold = 10.0f;
};

} // namespace engine
