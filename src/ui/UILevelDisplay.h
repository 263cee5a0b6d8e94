#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class TextLabel;
}
class LevelData;

/// The HUD's level label, "Level " and the saved level number, rewritten at every level start.
/// Until the first start it shows its authored text.
class UILevelDisplay : public engine::Behaviour
{
public:
    static constexpr const char* Prefix = "Level ";

    void Refresh();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UILevelDisplay>& type);

private:
    /// The number comes from saved progress, so the level asset is not needed.
    void OnLevelStarted(const LevelData& level);

    engine::Ref<engine::TextLabel> m_LevelText;
};
