/*
 * Rebuilds the bar from the saved level each time the level manager reports a level start. Awake
 * and OnDestroy add and remove that subscription, OnLevelStarted passes straight to Refresh, and
 * Refresh works out the group and calls AddItem once per level. Items are created in display
 * order, because the content's layout follows child order.
 */
#include "ui/UILevelProgressBar.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelManager.h"
#include "game/SaveManager.h"
#include "ui/UILevelProgressBarItem.h"

static const engine::Registrar<UILevelProgressBar> Registration("UILevelProgressBar");

void UILevelProgressBar::Reflect(engine::TypeBuilder<UILevelProgressBar>& type)
{
    type.Field("m_PrevLevelTemplate", &UILevelProgressBar::m_PrevLevelTemplate)
        .Field("m_CurrentLevelTemplate", &UILevelProgressBar::m_CurrentLevelTemplate)
        .Field("m_NextLevelTemplate", &UILevelProgressBar::m_NextLevelTemplate)
        .Field("m_GiftTemplate", &UILevelProgressBar::m_GiftTemplate)
        .Field("m_Content", &UILevelProgressBar::m_Content);
}

void UILevelProgressBar::Awake()
{
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Add({this, &UILevelProgressBar::OnLevelStarted});
}

void UILevelProgressBar::OnDestroy()
{
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStarted().Remove({this, &UILevelProgressBar::OnLevelStarted});
}

void UILevelProgressBar::OnLevelStarted(const LevelData& /*level*/)
{
    Refresh();
}

void UILevelProgressBar::Refresh()
{
    if (!m_Content) return;
    // The old items go at the end of the frame; the new ones are appended after them meanwhile.
    for (engine::Transform* child : m_Content->GetTransform().Children())
        GetWorld().Destroy(child->GetGameObject());

    // Groups end on multiples of four, so a remainder of 0 means the last place, not the first.
    // Level 6 gives position 2, passed 1, coming 2 and shows 5 to 8; level 8 gives position 0,
    // passed 3, coming 0 and shows the same four.
    const int level = SaveManager::SavedLevel();
    const int position = level % LevelsToDisplay;
    const int passed = position != 0 ? position - 1 : LevelsToDisplay - 1;
    const int coming = position != 0 ? LevelsToDisplay - position : 0;

    for (int i = 0; i < passed; ++i)
        AddItem(m_PrevLevelTemplate, level - passed + i);
    AddItem(m_CurrentLevelTemplate, level);
    // What really comes next: after the last level the game goes back to level 1, not on to a
    // level that does not exist.
    LevelManager* levels = LevelManager::Instance();
    for (int j = 0, next = level; j < coming; ++j)
    {
        // Advanced before the item is added, so the first one shows the level after the current.
        // Without a level manager it simply counts up.
        next = levels ? levels->LevelAfter(next) : next + 1;
        AddItem(m_NextLevelTemplate, next);
    }
    if (m_GiftTemplate) m_GiftTemplate->Instantiate(GetWorld(), &m_Content->GetTransform());
}

void UILevelProgressBar::AddItem(const engine::Template* itemTemplate, int level)
{
    // A missing template drops only its own item; the numbers of the others stay right. The caller
    // must have checked m_Content.
    if (!itemTemplate) return;
    engine::GameObject* item = itemTemplate->Instantiate(GetWorld(), &m_Content->GetTransform());
    if (!item) return;
    if (auto* display = item->GetComponent<UILevelProgressBarItem>()) display->Initialize(level);
}
