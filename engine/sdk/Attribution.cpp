/*
 * Hands out one attribution object per API key and builds missing ones through a replaceable
 * factory. Reset keeps the chosen factory and drops only the instances, whereas SetFactory does
 * both. A reference from GetInstance therefore lasts only until the next call of either.
 */
#include "engine/sdk/Attribution.h"
#include "engine/app/Startup.h"
#include "engine/sdk/DesktopAttribution.h"
#include <map>
#include <string>

namespace engine
{

namespace
{
using Factory = std::unique_ptr<Attribution> (*)(std::string_view apiKey);

std::unique_ptr<Attribution> MakeDesktop(std::string_view apiKey)
{
    return std::make_unique<DesktopAttribution>(apiKey);
}

struct Registry
{
    Factory Make = &MakeDesktop;
    std::map<std::string, std::unique_ptr<Attribution>, std::less<>> Instances;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

namespace
{
const Startup::BeforeSceneLoad ResetAtStartup(&Attribution::Reset);
} // namespace

Attribution& Attribution::GetInstance(std::string_view apiKey)
{
    Registry& registry = TheRegistry();
    if (auto it = registry.Instances.find(apiKey); it != registry.Instances.end()) return *it->second;
    auto made = registry.Make(apiKey);
    // Taken before the pointer moves into the map; the object itself stays where it is.
    Attribution& instance = *made;
    registry.Instances.emplace(std::string(apiKey), std::move(made));
    return instance;
}

void Attribution::SetFactory(Factory factory)
{
    Registry& registry = TheRegistry();
    registry.Make = factory ? factory : &MakeDesktop;
    registry.Instances.clear();
}

void Attribution::Reset()
{
    TheRegistry().Instances.clear();
}

Event<AppStoreType>& Attribution::OnConnect()
{
    static Event<AppStoreType> connect;
    return connect;
}

void DesktopAttribution::Connect()
{
    // Count and store type are updated before the event, so a listener that reads this instance
    // sees the current connect.
    ++m_ConnectCount;
    m_ConnectedStoreType = m_StoreType;
    OnConnect().Invoke(m_StoreType);
}

} // namespace engine
