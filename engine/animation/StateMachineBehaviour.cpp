/*
 * Maps type names to behaviour factories and builds instances from JSON: Create needs both a
 * factory, to make the object, and reflected type info, to fill its fields.
 */
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/reflect/FieldReader.h"
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine
{

namespace
{
std::map<std::string, StateMachineBehaviour::Factory, std::less<>>& Factories()
{
    // Constructed on first use, so registrars that run during static initialisation find it ready
    // in whatever order they run.
    static std::map<std::string, StateMachineBehaviour::Factory, std::less<>> factories;
    return factories;
}
} // namespace

const StateMachineBehaviour::Factory* StateMachineBehaviour::FindFactory(std::string_view typeName)
{
    const auto& factories = Factories();
    const auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : &it->second;
}

void StateMachineBehaviour::AddFactory(std::string_view typeName, const Factory& factory)
{
    // A name added again replaces the earlier factory.
    Factories()[std::string(typeName)] = factory;
}

std::unique_ptr<StateMachineBehaviour>
StateMachineBehaviour::Create(std::string_view typeName, const nlohmann::json& fields, FieldReader& reader)
{
    const Factory* factory = FindFactory(typeName);
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!factory || !type)
    {
        FieldReader::Scope scope(reader, "type");
        reader.Error("unknown state behaviour type '" + std::string(typeName) + "'");
        return nullptr;
    }
    std::unique_ptr<StateMachineBehaviour> behaviour = factory->Create();
    // Part casts to the registered type before the pointer becomes void*, as a base subobject may
    // sit at another address.
    type->ReadFields(factory->Part(behaviour.get()), fields, reader, {"type"});
    return behaviour;
}

} // namespace engine
