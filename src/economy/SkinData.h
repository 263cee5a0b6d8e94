#pragma once
#include "economy/BaseSkinData.h"

namespace engine
{
class Template;
}

/// A character skin for sale.
class SkinData : public BaseSkinData
{
public:
    /// The character model; its root carries `CharacterSkin`.
    const engine::Template* Template() const { return m_Template; }

    bool IsSelected() const override;
    void Select() const override;

    static void Reflect(engine::TypeBuilder<SkinData>& type);

private:
    const engine::Template* m_Template = nullptr;
};
