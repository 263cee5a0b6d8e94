#pragma once
#include "engine/reflect/Reflect.h"
#include <iterator>
#include <utility>

/// The pages of the shop: character skins and ball skins.
enum class ShopPage
{
    Skin = 0,
    Ball = 1,
};

template <> struct engine::EnumNames<ShopPage>
{
    static constexpr std::pair<ShopPage, const char*> Values[] = {
        {ShopPage::Skin, "Skin"},
        {ShopPage::Ball, "Ball"},
    };
    static constexpr std::size_t Count = std::size(Values);
};
