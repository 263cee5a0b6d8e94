#pragma once
#include "engine/core/Event.h"

/// The coin balance. It lives only in the preferences store: every read and write goes there.
class Coins
{
public:
    static constexpr const char* Key = "Coins";

    /// The stored balance, 0 when none is stored.
    static int Value();
    /// Stores the balance, then tells the listeners. A negative value is refused: the current
    /// balance is written again instead, and the listeners hear that.
    static void SetValue(int value);

    /// Raised after every write with the balance just written (not the difference).
    static engine::Event<int>& OnValueChanged();
};
