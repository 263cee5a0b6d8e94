#include "ui/UIShopWindow.h"

static const engine::Registrar<UIShopWindow> Registration("UIShopWindow");

void UIShopWindow::Reflect(engine::TypeBuilder<UIShopWindow>& /*type*/) {}
