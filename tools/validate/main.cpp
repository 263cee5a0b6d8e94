// validate [CONTENT_DIR]: checks a content folder by the rules the game's start-up applies and
// reports every fault, one line each, naming the file and the JSON path. Exit status 0 when the
// content is sound, 2 otherwise.
#include "engine/app/Settings.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentRules.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Check(const std::filesystem::path& root)
{
    std::vector<std::string> faults;
    try
    {
        engine::Settings::Load(root / "Settings");
    }
    catch (const engine::ContentError& e)
    {
        faults.insert(faults.end(), e.Messages().begin(), e.Messages().end());
    }
    engine::Startup::RunBeforeSceneLoad();
    engine::AssetDatabase assets(root);
    const std::vector<std::string> contentFaults = engine::ContentRules::Check(assets);
    faults.insert(faults.end(), contentFaults.begin(), contentFaults.end());
    return faults;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0))
    {
        std::fprintf(stderr, "usage: validate [CONTENT_DIR]\n");
        return 2;
    }
    const std::filesystem::path root = argc == 2 ? argv[1] : "content";
    std::error_code error;
    if (!std::filesystem::is_directory(root, error))
    {
        std::fprintf(stderr, "validate: no content folder '%s'\n", root.c_str());
        return 2;
    }
    engine::Log::SetEchoToStderr(false);
    engine::Prefs::OpenInMemory();
    std::vector<std::string> faults;
    try
    {
        faults = Check(root);
    }
    catch (const std::exception& e)
    {
        // Every fault should be a ContentError naming its file; anything else is still a refusal.
        std::printf("%s: %s\n", root.c_str(), e.what());
        std::fprintf(stderr, "validate: %s could not be checked\n", root.c_str());
        return 2;
    }
    for (const std::string& fault : faults)
        std::printf("%s\n", fault.c_str());
    if (!faults.empty())
    {
        std::fprintf(stderr, "validate: %zu fault(s) in %s\n", faults.size(), root.c_str());
        return 2;
    }
    std::printf("validate: %s is sound\n", root.c_str());
    return 0;
}
