#pragma once
#include "characters/BaseCharacter.h"
#include <vector>

/// An opponent's body: wears a skin picked at random from its authored list when it is created.
class NpcCharacter : public BaseCharacter
{
public:
    void Awake() override;

    static void Reflect(engine::TypeBuilder<NpcCharacter>& type);

private:
    /// Skins to pick from; empty keeps the template's own skin.
    std::vector<const SkinData*> m_Skins;
};
