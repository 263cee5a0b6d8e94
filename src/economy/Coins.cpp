#include "economy/Coins.h"
#include "engine/prefs/Prefs.h"

int Coins::Value()
{
    return engine::Prefs::GetInt(Key, 0);
}

void Coins::SetValue(int value)
{
    if (value < 0) value = Value();
    engine::Prefs::SetInt(Key, value);
    OnValueChanged().Invoke(value);
}

engine::Event<int>& Coins::OnValueChanged()
{
    static engine::Event<int> onValueChanged;
    return onValueChanged;
}
