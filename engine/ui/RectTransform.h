#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

namespace engine
{

class Canvas;
template <class T> class TypeBuilder;

/// The rectangle of a UI object, laid out in its parent's rectangle by anchors, pivot, anchored
/// position and size delta. It sits next to the object's Transform and keeps the Transform's
/// local position on the pivot, so that anything moving transforms (tweens, game code) moves UI
/// objects too; such a move is taken over as the new anchored position.
///
/// Spaces. Canvas units: the canvas covers the screen, and its size in canvas units is the
/// screen's size in pixels divided by the canvas's scale factor, which keeps it close to the
/// reference resolution (see Canvas). A rectangle's own local space is canvas units with the
/// origin on its pivot: `GetRect()` is relative to the pivot. The canvas's Transform maps canvas
/// units to screen pixels (origin bottom-left, y up), so every UI Transform's world position,
/// and every world corner, is in screen pixels.
///
/// Authored fields win over the Transform when the object is built; a RectTransform with no
/// authored field (or one added in code) keeps the Transform's position instead.
///
/// Per axis: the anchors mark two points of the parent's rectangle (0 its left/bottom edge, 1 its
/// right/top); the size is the distance between them plus `SizeDelta`; `AnchoredPosition` is the
/// pivot's offset from the point between the anchors chosen by the pivot.
class RectTransform final : public Component
{
public:
    glm::vec2 AnchorMin() const { return m_AnchorMin.Value; }
    glm::vec2 AnchorMax() const { return m_AnchorMax.Value; }
    /// The point of the rectangle that stays put when it changes size: (0, 0) bottom-left, (1, 1) top-right.
    glm::vec2 Pivot() const { return m_Pivot.Value; }
    glm::vec2 AnchoredPosition() const;
    glm::vec2 SizeDelta() const { return m_SizeDelta.Value; }
    void SetAnchorMin(glm::vec2 anchor);
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);
    void SetAnchoredPosition(glm::vec2 position);
    void SetSizeDelta(glm::vec2 sizeDelta);

    /// Width and height in canvas units.
    glm::vec2 Size() const { return m_Size; }
    /// Changes `SizeDelta` so that the size becomes `size` with the current anchors.
    void SetSize(glm::vec2 size);
    void SetSize(int axis, float size);
    /// The rectangle in its own local space (canvas units, origin on the pivot).
    Rect GetRect() const { return {-m_Pivot.Value * m_Size, m_Size}; }
    /// Moves and sizes this rectangle to `rect`, given in the parent's local space; layout groups
    /// place children with it.
    void SetRectInParent(const Rect& rect);

    /// Corners in world space (pixels for a screen canvas): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;
    /// The smallest screen-aligned rectangle around the world corners, in pixels.
    Rect ScreenRect() const;
    /// Whether a screen point (pixels) lies on the rectangle, rotations and scales included.
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    /// A screen point in this rectangle's local space (canvas units from the pivot).
    glm::vec2 ScreenToLocal(glm::vec2 screenPoint) const;

    /// The RectTransform of the parent object, or null.
    RectTransform* ParentRect() const;
    /// The screen canvas this rectangle is drawn on, or null when it is not below one.
    Canvas* RootCanvas() const;

    /// Places the object again from its parent's rectangle: a Transform move made since the last
    /// placement becomes the anchored position, then the Transform gets the pivot's position.
    /// The canvas's layout pass calls it top-down every frame; setters call it themselves.
    void Refresh();
    /// The layout pass's bookkeeping: the canvas's screen-size count when this object was last
    /// laid out while hidden.
    std::uint64_t HiddenLayoutEpoch() const { return m_HiddenLayoutEpoch; }
    void SetHiddenLayoutEpoch(std::uint64_t epoch) { m_HiddenLayoutEpoch = epoch; }
    /// Whether this rectangle was last measured in a parent rectangle that is, to the bit,
    /// `parent`: then, with nothing on it changed since, placing it again changes nothing. The
    /// layout pass leaves the children of an object that only moved where they are.
    bool MeasuredIn(const Rect& parent) const;
    /// Refresh on every RectTransform below this one, parents before children.
    void RefreshChildren();

    void Awake() override;

    static void Reflect(TypeBuilder<RectTransform>& t);

    /// An authored value: reading one from a template places the object at once, so that a
    /// placement made after the fields are read (Instantiate at a world position) wins over them.
    struct AuthoredVector
    {
        glm::vec2 Value;
        RectTransform* Owner;
        void OnRead() { Owner->Refresh(); }
    };

private:
    friend class Canvas;
    /// The canvas sizes its own rectangle to the screen and places its Transform itself.
    void SetDrivenSize(glm::vec2 size);
    /// Stores a value changed by a setter and places the object (and its children when the
    /// rectangle's size or pivot changed).
    void Apply(AuthoredVector& field, glm::vec2 value, bool movesChildren);
    /// Size and anchor reference from the parent's rectangle, without touching the Transform.
    void Measure();
    /// Takes over a Transform move made since the last placement as the anchored position.
    void AdoptTransformMove();
    /// The parent's rectangle in its own local space; an empty rectangle at its origin when the
    /// parent is no UI object.
    Rect ParentLocalRect() const;

    AuthoredVector m_AnchorMin{{0.5f, 0.5f}, this};
    AuthoredVector m_AnchorMax{{0.5f, 0.5f}, this};
    AuthoredVector m_Pivot{{0.5f, 0.5f}, this};
    AuthoredVector m_AnchoredPosition{{0.0f, 0.0f}, this};
    AuthoredVector m_SizeDelta{{100.0f, 100.0f}, this};

    glm::vec2 m_Size{100.0f, 100.0f};
    /// Where the pivot sits with a zero anchored position, in the parent's local space.
    glm::vec2 m_AnchorReference{0.0f};
    /// The local position last written to the Transform; a different one means someone moved it.
    glm::vec2 m_WrittenPosition{0.0f};
    /// The parent's rectangle as of the last measure.
    Rect m_MeasuredIn;
    bool m_Placed = false;
    /// The canvas's screen-size count when this hidden object was last laid out.
    std::uint64_t m_HiddenLayoutEpoch = 0;
    bool m_DrivenByCanvas = false;
};

} // namespace engine
