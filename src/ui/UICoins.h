#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class TextLabel;
}

/// The HUD's coin label: shows the balance while it is enabled and catches up whenever it is
/// enabled again. The win window's coins fly to it and the shop shakes it.
class UICoins : public engine::Behaviour
{
public:
    /// Shows the stored balance.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<UICoins>& type);

private:
    /// The new balance is read again in `Refresh`, so the argument is not needed.
    void OnValueChanged(int changeValue);

    engine::Ref<engine::TextLabel> m_ValueText;
};
