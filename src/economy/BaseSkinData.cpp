/*
 * Reflects the authored fields shop items share and keeps the bought flag in preferences. A price
 * of 0 returns true without reading the flag; a price of 50 reads it, defaulting to false.
 */
#include "economy/BaseSkinData.h"
#include "core/PreferencesUtils.h"
#include "engine/ui/Sprite.h"

static const engine::Registrar<BaseSkinData> Registration("BaseSkinData");

void BaseSkinData::Reflect(engine::TypeBuilder<BaseSkinData>& type)
{
    type.Field("m_Icon", &BaseSkinData::m_Icon)
        .Field("m_Price", &BaseSkinData::m_Price)
        .Field("m_SortIndex", &BaseSkinData::m_SortIndex);
}

bool BaseSkinData::IsBuyed() const
{
    if (m_Price <= 0) return true;
    return PreferencesUtils::GetBool(BoughtKey(), false);
}

void BaseSkinData::SetIsBuyed(bool bought) const
{
    PreferencesUtils::SetBool(BoughtKey(), bought);
}
