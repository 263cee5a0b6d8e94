#pragma once
#include "engine/assets/Asset.h"
#include "engine/reflect/Reflect.h"

namespace engine
{
class Template;
}

/// One level of the catalogue in "Levels/": its number and the template that lays it out.
class LevelData : public engine::Asset
{
public:
    /// The level number, counted from 1; unique within the folder.
    int Index() const { return index; }
    /// Its root carries a `LevelObject`.
    const engine::Template* LevelObjectTemplate() const { return levelObjectTemplate; }

    /// A level without a template can never be spawned: refused when the asset loads.
    void OnLoaded() override;

    static void Reflect(engine::TypeBuilder<LevelData>& type);

private:
    int index = 0;
    const engine::Template* levelObjectTemplate = nullptr;
};
