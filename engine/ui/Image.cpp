/*
 * Registers the image's fields and supplies the size that layout reads from its sprite. The sprite
 * is a borrowed pointer that the image never deletes.
 */
#include "engine/ui/Image.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include <algorithm>

namespace engine
{

static const Registrar<Image> Registration("Image");

void Image::Reflect(TypeBuilder<Image>& t)
{
    t.Base<Graphic>()
        .Field("sprite", &Image::m_Sprite)
        .Field("fillAmount", &Image::m_FillAmount)
        .Field("cornerRadius", &Image::m_CornerRadius);
}

void Image::SetFillAmount(float amount)
{
    // No change is noted, because the fill does not enter PreferredSize.
    m_FillAmount = std::clamp(amount, 0.0f, 1.0f);
}

glm::vec2 Image::PreferredSize() const
{
    return m_Sprite ? m_Sprite->Size() : glm::vec2(0.0f);
}

} // namespace engine
