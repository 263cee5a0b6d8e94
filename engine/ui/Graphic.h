#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine
{

class Canvas;
class RectTransform;
template <class T> class TypeBuilder;

/// Base of everything a canvas draws (images, text labels): a colour and whether pointer hits
/// stop on it. A UI object carries at most one graphic.
class Graphic : public Behaviour
{
public:
    const glm::vec4& Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    /// A multiplier a button sets for its pressed and disabled looks, kept apart from the colour
    /// so that game code may change the colour at any time.
    const glm::vec4& Tint() const { return m_Tint; }
    void SetTint(const glm::vec4& tint) { m_Tint = tint; }
    /// The colour to draw with: Color() times Tint().
    glm::vec4 DrawColor() const { return m_Color * m_Tint; }

    /// Whether pointer hits stop on this graphic (and count as "over UI"). Transparency does not
    /// matter: a clear image still takes hits.
    bool RaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target)
    {
        m_RaycastTarget = target;
        GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    }

    /// The object's RectTransform (added on first use when the object has none).
    RectTransform& GetRectTransform() const;

    /// Whether a screen point (pixels) falls on this graphic; raycast target or not.
    virtual bool Raycast(glm::vec2 screenPoint) const;

    void Awake() override;

    static void Reflect(TypeBuilder<Graphic>& t);

protected:
    Graphic() = default;
    glm::vec4 m_Color{1.0f};
    glm::vec4 m_Tint{1.0f};
    bool m_RaycastTarget = true;
};

} // namespace engine
