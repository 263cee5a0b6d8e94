/*
 * Registers the level asset with its two authored fields and rejects one without a template on
 * load, so code that spawns a level can dereference the template unchecked.
 */
#include "game/LevelData.h"
#include "engine/assets/Template.h"
#include "engine/reflect/ContentError.h"

static const engine::Registrar<LevelData> Registration("LevelData");

void LevelData::Reflect(engine::TypeBuilder<LevelData>& type)
{
    type.Field("index", &LevelData::index).Field("levelObjectTemplate", &LevelData::levelObjectTemplate);
}

void LevelData::OnLoaded()
{
    if (!levelObjectTemplate)
        throw engine::ContentError(File() +
                                   ": /levelObjectTemplate: a level needs the template it is laid out by");
}
