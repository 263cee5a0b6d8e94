#pragma once
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include <algorithm>

namespace engine
{

class Sprite;

/// A coloured rectangle, optionally showing a sprite, optionally with rounded corners, and
/// filled from the left up to a fraction of its width (progress bars).
class Image final : public Graphic
{
public:
    const Sprite* GetSprite() const { return m_Sprite; }
    void SetSprite(const Sprite* sprite)
    {
        m_Sprite = sprite;
        GetTransform().NoteChange(WatchedChanges::Kind::Content);
    }
    /// Fraction of the width drawn, from the left edge: 0 nothing, 1 all (the default).
    float FillAmount() const { return std::clamp(m_FillAmount, 0.0f, 1.0f); }
    void SetFillAmount(float amount);
    /// Radius of rounded corners in canvas units; 0 for square ones.
    float CornerRadius() const { return m_CornerRadius; }
    void SetCornerRadius(float radius) { m_CornerRadius = radius < 0.0f ? 0.0f : radius; }

    /// The sprite's size in canvas units, or zero without a sprite; layout uses it as the
    /// image's preferred size.
    glm::vec2 PreferredSize() const;

    static void Reflect(TypeBuilder<Image>& t);

private:
    const Sprite* m_Sprite = nullptr;
    float m_FillAmount = 1.0f;
    float m_CornerRadius = 0.0f;
};

} // namespace engine
