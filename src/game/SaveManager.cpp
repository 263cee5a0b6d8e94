#include "game/SaveManager.h"
#include "economy/BallData.h"
#include "economy/SkinData.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/prefs/Prefs.h"

namespace
{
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

int SaveManager::SavedLevel()
{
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
