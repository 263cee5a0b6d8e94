/*
 * Writes the number given to Initialize into the item's label; an item without a label keeps its
 * authored look.
 */
#include "ui/UILevelProgressBarItem.h"
#include "engine/ui/TextLabel.h"
#include <string>

static const engine::Registrar<UILevelProgressBarItem> Registration("UILevelProgressBarItem");

void UILevelProgressBarItem::Reflect(engine::TypeBuilder<UILevelProgressBarItem>& type)
{
    type.Field("m_LevelText", &UILevelProgressBarItem::m_LevelText);
}

void UILevelProgressBarItem::Initialize(int level)
{
    if (m_LevelText) m_LevelText->SetText(std::to_string(level));
}
