/*
 * Owns the single installed bridge and remembers whether Current made it, so that DropDefault
 * discards only such a default and leaves a bridge given to Set.
 */
#include "engine/app/AndroidBridge.h"
#include "engine/app/RecordingAndroidBridge.h"
#include "engine/app/Startup.h"

namespace engine
{

namespace
{
std::unique_ptr<AndroidBridge>& Installed()
{
    static std::unique_ptr<AndroidBridge> installed;
    return installed;
}
bool g_MadeByDefault = false;

void DropDefault()
{
    if (g_MadeByDefault) Installed().reset();
}
const Startup::BeforeSceneLoad DropDefaultAtStartup(&DropDefault);
} // namespace

// The reference dangles once Set or DropDefault replaces the bridge, so fetch it anew for later
// calls.
AndroidBridge& AndroidBridge::Current()
{
    std::unique_ptr<AndroidBridge>& installed = Installed();
    if (!installed)
    {
        installed = std::make_unique<RecordingAndroidBridge>();
        g_MadeByDefault = true;
    }
    return *installed;
}

void AndroidBridge::Set(std::unique_ptr<AndroidBridge> bridge)
{
    Installed() = std::move(bridge);
    g_MadeByDefault = false;
}

} // namespace engine
