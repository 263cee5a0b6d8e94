#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

/// The shop window on its root object, handed out by `UIManager::ShopWindow`. It has no
/// behaviour yet: pages, tiles and previews come with the shop itself.
class UIShopWindow : public engine::Behaviour
{
public:
    static void Reflect(engine::TypeBuilder<UIShopWindow>& type);
};
