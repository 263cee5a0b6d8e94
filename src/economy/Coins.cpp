#include "economy/Coins.h"
#include "engine/prefs/Prefs.h"
#include <algorithm>
#include <cstdint>
#include <limits>

int Coins::Value()
{
    return std::max(engine::Prefs::GetInt(Key, 0), 0);
}

void Coins::SetValue(int value)
{
    if (value < 0) value = Value();
    engine::Prefs::SetInt(Key, value);
    OnValueChanged().Invoke(value);
}

void Coins::Add(int amount)
{
    // Summed in 64 bits: a full purse of 2147483647 plus one coin is still a full purse.
    const std::int64_t sum = static_cast<std::int64_t>(Value()) + amount;
    SetValue(static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max())));
}

engine::Event<int>& Coins::OnValueChanged()
{
    static engine::Event<int> onValueChanged;
    return onValueChanged;
}
