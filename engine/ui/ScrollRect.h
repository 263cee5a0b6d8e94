#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

template <class T> class TypeBuilder;

/// Lets the player drag a content rectangle (a child of the viewport, usually taller than it)
/// inside a viewport, kept from leaving gaps at either end and gliding on after a release. The
/// viewport is the scroll view's own rectangle unless authored; give it a RectMask2D to clip.
/// A drag that starts on a button inside the content scrolls and cancels the button's click.
class ScrollRect final : public Behaviour, public PointerHandler
{
public:
    RectTransform* Content() const { return m_Content.Get(); }
    void SetContent(RectTransform* content) { m_Content = content; }
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { m_Viewport = viewport; }
    bool Horizontal() const { return m_Horizontal; }
    bool Vertical() const { return m_Vertical; }
    bool Inertia() const { return m_Inertia; }
    void SetInertia(bool inertia) { m_Inertia = inertia; }
    /// The share of the glide speed left after one second (0 stops at once, 1 never slows).
    float DecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float rate) { m_DecelerationRate = rate; }

    /// Canvas units per second of the content's glide.
    glm::vec2 Velocity() const { return m_Velocity; }
    bool IsDragging() const { return m_Dragging; }

    /// Per axis, 0 shows the content's left (bottom) end and 1 its right (top) end; 0 when the
    /// content fits in the viewport.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);

    std::uint32_t HandledPointerEvents() const override { return Drag; }
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    void LateUpdate() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<ScrollRect>& t);

private:
    /// The content's rectangle in the viewport's local space.
    Rect ContentBounds() const;
    /// How far the content must move to close a gap at either end after moving by `delta`.
    glm::vec2 ClampOffset(const Rect& bounds, glm::vec2 delta) const;
    void SetContentPosition(glm::vec2 position);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = false;
    bool m_Vertical = true;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;

    glm::vec2 m_Velocity{0.0f};
    bool m_Dragging = false;
    int m_DragPointer = 0;
    glm::vec2 m_PointerStart{0.0f};
    glm::vec2 m_ContentStart{0.0f};
    glm::vec2 m_PreviousPosition{0.0f};
};

} // namespace engine
