#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class RectTransform;
class Template;
} // namespace engine
class LevelData;

/// The HUD's bar of the current group of four levels: the levels passed, the current one, the
/// ones to come, then a gift for finishing the group. Rebuilt at every level start; until the
/// first it shows its authored content.
class UILevelProgressBar : public engine::Behaviour
{
public:
    /// Levels per group (and items on the bar, the gift aside).
    static constexpr int LevelsToDisplay = 4;

    /// Replaces the bar's items with those of the saved level's group.
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UILevelProgressBar>& type);

private:
    /// The level comes from saved progress, so the asset is not needed.
    void OnLevelStarted(const LevelData& level);
    void AddItem(const engine::Template* itemTemplate, int level);

    /// Items, each with a `UILevelProgressBarItem` at its root: a passed level, the current one,
    /// a level to come.
    const engine::Template* m_PrevLevelTemplate = nullptr;
    const engine::Template* m_CurrentLevelTemplate = nullptr;
    const engine::Template* m_NextLevelTemplate = nullptr;
    const engine::Template* m_GiftTemplate = nullptr;
    /// Holds the items; its layout arranges them in child order.
    engine::Ref<engine::RectTransform> m_Content;
};
