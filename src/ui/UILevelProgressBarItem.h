#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class TextLabel;
}

/// One level of the progress bar, on the root of each item template; the template's look says
/// whether the level is passed, current or still to come.
class UILevelProgressBarItem : public engine::Behaviour
{
public:
    /// Shows `level` on the item.
    void Initialize(int level);

    static void Reflect(engine::TypeBuilder<UILevelProgressBarItem>& type);

private:
    engine::Ref<engine::TextLabel> m_LevelText;
};
