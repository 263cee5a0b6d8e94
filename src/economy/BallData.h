#pragma once
#include "economy/BaseSkinData.h"

namespace engine
{
class Template;
}

/// A ball skin for sale.
class BallData : public BaseSkinData
{
public:
    /// The ball model; its root carries `BallSkin`.
    const engine::Template* Template() const { return m_Template; }

    bool IsSelected() const override;
    void Select() const override;

    static void Reflect(engine::TypeBuilder<BallData>& type);

private:
    const engine::Template* m_Template = nullptr;
};
