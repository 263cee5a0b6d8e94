/*
 * Reads and writes the saved level, skin and ball by key, and turns the saved item names into
 * loaded assets. It also registers a content check that demands the default skin and ball which
 * those lookups fall back to, and a model for each item.
 */
#include "game/SaveManager.h"
#include "economy/BallData.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentRules.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"

namespace
{
// Looks the asset up as folder/name, for example "Skins/Vantor", and tries the fallback name only
// when the first load gives null. The saved name is not rewritten.
template <class T>
const T* LoadSelected(std::string_view folder, const std::string& name, std::string_view fallback)
{
    engine::AssetDatabase* assets = engine::AssetDatabase::Current();
    if (!assets) return nullptr;
    const std::string prefix = std::string(folder) + "/";
    if (const T* selected = assets->Load<T>(prefix + name)) return selected;
    return assets->Load<T>(prefix + std::string(fallback));
}
} // namespace

namespace
{
/// The assets of one folder that load, whatever their faults (reported by the asset check itself).
template <class T> std::vector<const T*> Loadable(engine::AssetDatabase& assets, std::string_view folder)
{
    std::vector<const T*> found;
    for (const std::string& path : assets.List(folder))
    {
        // One broken asset must not end the walk: it is skipped here and the rest of the folder is
        // still checked.
        try
        {
            if (const T* asset = assets.Load<T>(path)) found.push_back(asset);
        }
        catch (const engine::ContentError&)
        {
        }
    }
    return found;
}

template <class T>
void CheckItems(engine::AssetDatabase& assets, std::string_view folder, std::string_view fallback,
                const char* what, std::vector<std::string>& faults)
{
    // Wearing an item without a model would leave the footballer (or the ball) invisible.
    for (const T* item : Loadable<T>(assets, folder))
        if (!item->Template())
            faults.push_back(item->File() + ": /m_Template: a " + what + " needs the template of its model");
    // The selection of a fresh install, and where a selection whose asset is gone falls back to.
    bool hasFallback = false;
    // Load has two ways to fail here: null means that the default item is missing and becomes a
    // fault below, while an exception means that it exists but is broken.
    try
    {
        hasFallback = assets.Load<T>(std::string(folder) + "/" + std::string(fallback)) != nullptr;
    }
    catch (const engine::ContentError&)
    {
        return; // broken, and reported as such
    }
    if (!hasFallback)
        faults.push_back((assets.Root() / folder).string() + ": no " + what + " named '" +
                         std::string(fallback) + "', the one a fresh install starts with");
}

void CheckCatalogue(engine::AssetDatabase& assets, std::vector<std::string>& faults)
{
    CheckItems<SkinData>(assets, "Skins", SaveManager::DefaultSkin, "skin", faults);
    CheckItems<BallData>(assets, "Balls", SaveManager::DefaultBall, "ball", faults);
}
// Constructing this static object registers the check, so nothing in this file calls it directly.
const engine::ContentRules::Registration CatalogueRule(&CheckCatalogue);
} // namespace

int SaveManager::SavedLevel()
{
    // The second argument is the answer when nothing has been saved, so a fresh install starts at
    // level 1.
    return engine::Prefs::GetInt(SavedLevelKey, StartLevel);
}

void SaveManager::SetSavedLevel(int level)
{
    engine::Prefs::SetInt(SavedLevelKey, level);
}

std::string SaveManager::SavedSkin()
{
    return engine::Prefs::GetString(SavedSkinKey, DefaultSkin);
}

void SaveManager::SetSavedSkin(std::string_view name)
{
    engine::Prefs::SetString(SavedSkinKey, name);
}

std::string SaveManager::SavedBall()
{
    return engine::Prefs::GetString(SavedBallKey, DefaultBall);
}

void SaveManager::SetSavedBall(std::string_view name)
{
    engine::Prefs::SetString(SavedBallKey, name);
}

const SkinData* SaveManager::CurrentSkinData()
{
    return LoadSelected<SkinData>("Skins", SavedSkin(), DefaultSkin);
}

const BallData* SaveManager::CurrentBallData()
{
    return LoadSelected<BallData>("Balls", SavedBall(), DefaultBall);
}
