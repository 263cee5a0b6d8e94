#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/reflect/Reflect.h"

/// A result window on its root object: once opened it closes itself after a delay and then moves
/// the game on (`OnAutoClose`). Hiding it by any other path stops the pending close with it.
class UIFinishWindow : public engine::Behaviour
{
public:
    static constexpr float DefaultAutoCloseDelay = 2.5f;

    /// Shows the window and starts (or restarts) the countdown to the automatic close.
    virtual void Open();
    /// Hides the window, which also drops a pending automatic close.
    virtual void Close();
    /// What follows the automatic close; runs right after `Close` in the same step.
    virtual void OnAutoClose() {}

    /// Seconds of game time from opening to the automatic close.
    float AutoCloseDelay() const { return m_AutoCloseDelay; }

    static void Reflect(engine::TypeBuilder<UIFinishWindow>& type);

protected:
    float m_AutoCloseDelay = DefaultAutoCloseDelay;

private:
    engine::Routine AutoCloseRoutine();
};
