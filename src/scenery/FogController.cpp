/*
 * Copies the authored fog fields into the global render settings once, at start. A later change to
 * a field reaches the renderer only through another call to SetFog.
 */
#include "scenery/FogController.h"
#include "engine/reflect/Reflect.h"

#include <iterator>

// Pairs each fog mode with its text name; Count is taken from the array, so a new row needs no
// second edit.
template <> struct engine::EnumNames<engine::FogMode>
{
    static constexpr std::pair<engine::FogMode, const char*> Values[] = {
        {engine::FogMode::Linear, "Linear"},
        {engine::FogMode::Exponential, "Exponential"},
        {engine::FogMode::ExponentialSquared, "ExponentialSquared"},
    };
    static constexpr std::size_t Count = std::size(Values);
};

static const engine::Registrar<FogController> Registration("FogController");

void FogController::Reflect(engine::TypeBuilder<FogController>& type)
{
    type.Field("isFogActive", &FogController::isFogActive)
        .Field("fogColor", &FogController::fogColor)
        .Field("fogMode", &FogController::fogMode)
        .Field("fogStartDistance", &FogController::fogStartDistance)
        .Field("fogEndDistance", &FogController::fogEndDistance);
}

void FogController::Start()
{
    SetFog();
}

void FogController::SetFog()
{
    // All five values are written whatever the switch says: with fog off, the colour, mode and
    // distances still replace the global ones.
    engine::RenderSettings::SetFog(isFogActive);
    engine::RenderSettings::SetFogColor(fogColor);
    engine::RenderSettings::SetFogMode(fogMode);
    engine::RenderSettings::SetFogStartDistance(fogStartDistance);
    engine::RenderSettings::SetFogEndDistance(fogEndDistance);
}
