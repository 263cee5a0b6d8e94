#pragma once
#include "engine/assets/Asset.h"
#include "engine/reflect/Reflect.h"
#include <string>

namespace engine
{
class Sprite;
}

/// A shop item (character skin or ball). Its identity is its asset name: the key of its bought
/// flag and the value saved when it is selected.
class BaseSkinData : public engine::Asset
{
public:
    static constexpr const char* BoughtKeyPrefix = "IsBuyed_";

    /// Shown for the item in the shop; may be null.
    const engine::Sprite* Icon() const { return m_Icon; }
    /// In coins; 0 or less means the item is free and always owned.
    int Price() const { return m_Price; }
    /// Order within the item's shop page, smaller first.
    int SortIndex() const { return m_SortIndex; }

    /// Free items are always bought; others only when their flag holds exactly 1.
    bool IsBuyed() const;
    /// Writes the flag whatever the price (a free item stays bought).
    void SetIsBuyed(bool bought) const;
    /// Marks the item bought; the shop takes the coins.
    void Buy() const { SetIsBuyed(true); }

    /// Whether this item is the saved selection of its kind.
    virtual bool IsSelected() const = 0;
    /// Saves this item as the selection of its kind; ownership is the shop's business.
    virtual void Select() const = 0;

    static void Reflect(engine::TypeBuilder<BaseSkinData>& type);

private:
    std::string BoughtKey() const { return BoughtKeyPrefix + Name(); }

    const engine::Sprite* m_Icon = nullptr;
    int m_Price = 0;
    int m_SortIndex = 0;
};
