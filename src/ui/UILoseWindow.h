#pragma once
#include "ui/UIFinishWindow.h"

/// The window after a lost level; it opens with its own two falling notes, and when it closes
/// itself the same level is played again.
class UILoseWindow : public UIFinishWindow
{
public:
    void Open() override;
    void OnAutoClose() override;

    static void Reflect(engine::TypeBuilder<UILoseWindow>& type);
};
