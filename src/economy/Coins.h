#pragma once
#include "engine/core/Event.h"

/// The coin balance. It lives only in the preferences store: every read and write goes there.
class Coins
{
public:
    static constexpr const char* Key = "Coins";

    /// The stored balance, 0 when none is stored. A negative stored balance (never written by
    /// the game) reads as 0, so the next coin earned counts again.
    static int Value();
    /// Stores the balance, then tells the listeners. A negative value is refused: the current
    /// balance is written again instead, and the listeners hear that.
    static void SetValue(int value);
    /// Changes the balance by `amount` (negative to spend): the balance stops at the largest
    /// int instead of wrapping round, and a change below 0 is refused as `SetValue` refuses it.
    static void Add(int amount);

    /// Raised after every write with the balance just written (not the difference).
    static engine::Event<int>& OnValueChanged();
};
