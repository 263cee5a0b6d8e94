#pragma once
#include "ui/UIFinishWindow.h"

/// The window after a lost level; when it closes itself the same level is played again.
class UILoseWindow : public UIFinishWindow
{
public:
    void OnAutoClose() override;

    static void Reflect(engine::TypeBuilder<UILoseWindow>& type);
};
