/*
 * Turns the ignoreLayerCollisions list of a settings document into pairs of layer numbers, then
 * hands them to PhysicsWorld as the defaults that later worlds cut out of their layer masks.
 */
#include "engine/physics/PhysicsSettings.h"
#include "engine/core/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/ContentError.h"
#include <nlohmann/json.hpp>

namespace engine
{

PhysicsSettings PhysicsSettings::FromJson(const nlohmann::json& settings, const std::string& file)
{
    PhysicsSettings result;
    if (settings.is_null()) return result;
    const auto fault = [&](const std::string& what)
    { return ContentError(file + ": /ignoreLayerCollisions: " + what); };
    const auto it = settings.find("ignoreLayerCollisions");
    // A missing key is no error: it reads as no pairs.
    if (it == settings.end()) return result;
    if (!it->is_array()) throw fault("expected an array of layer-name pairs");
    for (const nlohmann::json& pair : *it)
    {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw fault("expected pairs like [\"Ground\", \"Opponents\"]");
        const int a = Layers::FromName(pair[0].get<std::string>());
        const int b = Layers::FromName(pair[1].get<std::string>());
        // A negative number means the name got no layer. The pair is refused here because
        // IgnoreLayerCollision would skip it silently.
        if (a < 0 || b < 0) throw fault("no room for another layer name");
        result.IgnoredLayerPairs.emplace_back(a, b);
    }
    return result;
}

void PhysicsSettings::Apply() const
{
    PhysicsWorld::SetDefaultIgnoredPairs(IgnoredLayerPairs);
}

} // namespace engine
