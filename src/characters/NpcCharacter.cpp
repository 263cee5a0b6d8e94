/*
 * Runs the base set-up first, then dresses the body in one random skin.
 */
#include "characters/NpcCharacter.h"
#include "economy/SkinData.h"
#include "engine/core/Random.h"

static const engine::Registrar<NpcCharacter> Registration("NpcCharacter");

void NpcCharacter::Reflect(engine::TypeBuilder<NpcCharacter>& type)
{
    type.Base<BaseCharacter>().Field("m_Skins", &NpcCharacter::m_Skins);
}

void NpcCharacter::Awake()
{
    BaseCharacter::Awake();
    if (m_Skins.empty()) return;
    // The upper bound is excluded, so three skins give index 0, 1 or 2.
    const SkinData* skin =
        m_Skins[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(m_Skins.size())))];
    // A null entry sets no skin.
    if (skin) SetSkin(*skin);
}
