/*
 * Holds the process's one analytics layer and passes reported names to it. SharedInstance makes a
 * file-writing default when none is installed and flags it, so the startup hook drops only that
 * default. Dropping or replacing a layer destroys it, which ends any reference handed out earlier.
 */
#include "engine/sdk/Analytics.h"
#include "engine/app/Application.h"
#include "engine/app/Startup.h"
#include "engine/prefs/DataFolder.h"
#include "engine/sdk/FileAnalytics.h"

namespace engine
{

namespace
{
std::unique_ptr<Analytics>& Installed()
{
    static std::unique_ptr<Analytics> installed;
    return installed;
}
bool g_MadeByDefault = false;

// Each run writes to its own data folder; an installed layer stays.
void DropDefault()
{
    if (g_MadeByDefault) Installed().reset();
}
const Startup::BeforeSceneLoad DropDefaultAtStartup(&DropDefault);

std::filesystem::path DataFolderOfRun()
{
    // An empty folder option falls through to the default folder, just as having no application
    // does.
    if (const Application* app = Application::Current(); app && !app->Options().DataFolder.empty())
        return app->Options().DataFolder;
    return DefaultDataFolder();
}
} // namespace

Analytics& Analytics::SharedInstance()
{
    std::unique_ptr<Analytics>& installed = Installed();
    if (!installed)
    {
        installed = std::make_unique<FileAnalytics>(DataFolderOfRun());
        g_MadeByDefault = true;
    }
    return *installed;
}

void Analytics::Set(std::unique_ptr<Analytics> analytics)
{
    Installed() = std::move(analytics);
    g_MadeByDefault = false;
}

Event<std::string_view>& Analytics::OnEvent()
{
    static Event<std::string_view> event;
    return event;
}

void Analytics::ReportEvent(std::string_view name)
{
    // The layer gets the name before any listener hears of it.
    Send(name);
    OnEvent().Invoke(name);
}

} // namespace engine
