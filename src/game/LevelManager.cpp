/*
 * Reads the level catalogue, picks the level to play from the saved number and spawns it with its
 * player and ball. The catalogue is loaded once and kept by number, while the saved number is
 * looked up again on each spawn, so progress changes by writing the save and respawning. The
 * advance past a level can be saved early, with the coins, or on completion, and one shared flag
 * keeps it from being counted twice.
 */
#include "game/LevelManager.h"
#include "audio/AudioManager.h"
#include "characters/PlayerCharacter.h"
#include "economy/Coins.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentRules.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/reflect/ContentError.h"
#include "game/GameManager.h"
#include "game/LevelData.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include "kick/Ball.h"
#include "services/MonetizationManager.h"
#include <limits>
#include <string>
#include <vector>

static const engine::Registrar<LevelManager> Registration("LevelManager");

void LevelManager::SpawnCurrentLevel()
{
    // A new spawn is a new level to pass, whatever happened to the last one.
    m_PassSaved = false;
    // A spawn is loading, where folding the saves' log into the file does not show.
    engine::Prefs::Checkpoint();
    // Clearing must come before StartLevel: it destroys every child this object has at that
    // moment, so a level spawned earlier would go with the old one.
    ClearLevel();
    Initialize();
    StartLevel();
    m_OnLevelStarted.Invoke(*CurrentLevel());
}

void LevelManager::CompleteLevel()
{
    OnLevelPassed();
    SpawnCurrentLevel();
}

void LevelManager::RestartLevel()
{
    // The level is chosen by the saved number, so the same one returns as long as SavePass has not
    // yet moved that number on.
    SpawnCurrentLevel();
}

void LevelManager::ClearLevel()
{
    // Destroy is deferred, so the child list does not change under the loop.
    for (engine::Transform* child : GetTransform().Children())
        GetWorld().Destroy(child->GetGameObject());
    if (AudioManager* audio = AudioManager::Instance()) audio->Stop();
}

void LevelManager::RefreshSkins()
{
    if (m_Player) GetWorld().DestroyImmediate(m_Player->GetGameObject());
    if (m_Ball) GetWorld().DestroyImmediate(m_Ball->GetGameObject());
    // Reset before the early return below, so that without a level, a start spot or a game manager
    // Player() and Ball() give null.
    m_Player = nullptr;
    m_Ball = nullptr;

    const LevelObject* level = m_CurrentLevelObject.Get();
    const GameManager* game = GameManager::Instance();
    if (!level || !level->StartSpot() || !game) return;
    const engine::Transform& start = level->StartSpot()->GetTransform();
    engine::Template::Placement placement;
    placement.Parent = &GetTransform();
    placement.Position = start.Position();
    placement.Rotation = start.Rotation();

    if (const engine::Template* playerTemplate = game->PlayerTemplate())
    {
        engine::GameObject* player = playerTemplate->Instantiate(GetWorld(), placement);
        m_Player = player ? player->GetComponent<PlayerCharacter>() : nullptr;
        if (!m_Player)
            throw engine::ContentError(playerTemplate->File() +
                                       ": /: the player template needs a PlayerCharacter at its root");
    }
    if (const engine::Template* ballTemplate = game->BallTemplate())
    {
        // Just ahead of the player's feet, through his transform (his scale included), resting on
        // the ground (its radius up).
        const engine::Transform& anchor = m_Player ? m_Player->GetTransform() : start;
        // For an unrotated player of scale 1 at (0, 0, 5) the ball lands at (0, 0.11, 6). Without
        // a player template the start spot serves as the anchor.
        placement.Position = anchor.TransformPoint({0.0f, BallRestHeight, 1.0f});
        engine::GameObject* ball = ballTemplate->Instantiate(GetWorld(), placement);
        m_Ball = ball ? ball->GetComponent<::Ball>() : nullptr;
        if (!m_Ball)
            throw engine::ContentError(ballTemplate->File() +
                                       ": /: the ball template needs a Ball at its root");
    }
}

const LevelData* LevelManager::CurrentLevel()
{
    if (!m_IsInitialized) Initialize();
    return currentLevel;
}

void LevelManager::Initialize()
{
    if (!m_IsInitialized)
    {
        LoadLevels();
        // Set only once LoadLevels has returned: if it throws, the next call tries again.
        m_IsInitialized = true;
    }
    if (!TryUpdateLevel())
    {
        // With levels 1 to 5 and a saved 9, the save is rewritten to 1. The second lookup then
        // succeeds, because LoadLevels refuses a catalogue without the start level.
        SaveManager::SetSavedLevel(SaveManager::StartLevel);
        TryUpdateLevel();
    }
}

std::map<int, const LevelData*> LevelManager::ReadCatalogue(engine::AssetDatabase& assets,
                                                            std::vector<std::string>& faults)
{
    const std::string folder = (assets.Root() / LevelsFolder).string();
    std::map<int, const LevelData*> levels;
    std::string found;
    for (const LevelData* level : assets.LoadAll<LevelData>(LevelsFolder))
    {
        found += (found.empty() ? "" : ", ") + std::to_string(level->Index()) + " in " + level->Name();
        // The first level read keeps a disputed number; the fault is filed against the later file
        // and names the earlier one.
        const auto [it, added] = levels.emplace(level->Index(), level);
        if (!added)
            faults.push_back(level->File() + ": /index: level number " + std::to_string(level->Index()) +
                             " is already used by " + it->second->File());
    }
    if (!levels.contains(SaveManager::StartLevel))
        faults.push_back(folder + ": no level is numbered " + std::to_string(SaveManager::StartLevel) +
                         ", where the game starts (" +
                         (found.empty() ? "no levels found" : "found " + found) + ")");
    return levels;
}

namespace
{
// Start-up and tools/validate refuse a catalogue that no level could be spawned from.
void CheckCatalogue(engine::AssetDatabase& assets, std::vector<std::string>& faults)
{
    LevelManager::ReadCatalogue(assets, faults);
}
const engine::ContentRules::Registration CatalogueRule(&CheckCatalogue);
} // namespace

void LevelManager::LoadLevels()
{
    engine::AssetDatabase* assets = engine::AssetDatabase::Current();
    if (!assets)
        throw engine::ContentError(std::string(LevelsFolder) + ": no content to load the levels from");
    std::vector<std::string> faults;
    std::map<int, const LevelData*> levels = ReadCatalogue(*assets, faults);
    if (!faults.empty()) throw engine::ContentError(faults);
    // Assigned only after the fault check, so a refused catalogue never replaces the one held
    // here.
    Levels = std::move(levels);
}

bool LevelManager::TryUpdateLevel()
{
    const auto it = Levels.find(SaveManager::SavedLevel());
    if (it == Levels.end()) return false;
    currentLevel = it->second;
    return true;
}

void LevelManager::StartLevel()
{
    if (!m_IsInitialized) Initialize();
    // Initialize leaves currentLevel set, and LevelData::OnLoaded refuses a level without a
    // template, so neither pointer is null here.
    const engine::Template& levelTemplate = *currentLevel->LevelObjectTemplate();
    engine::GameObject* root = levelTemplate.Instantiate(GetWorld(), &GetTransform());
    LevelObject* levelObject = root ? root->GetComponent<LevelObject>() : nullptr;
    if (!levelObject || !levelObject->StartSpot())
    {
        if (root) GetWorld().DestroyImmediate(*root);
        throw engine::ContentError(
            levelTemplate.File() +
            ": /: a level template needs a LevelObject at its root, with its start spot (m_Start)");
    }
    // Must be set before RefreshSkins, which reads the start spot from it.
    m_CurrentLevelObject = levelObject;
    RefreshSkins();
}

int LevelManager::LevelAfter(int level)
{
    if (!m_IsInitialized) Initialize();
    // Adding 1 to the largest int would overflow, hence the wrap. With levels 1, 2 and 4, level 2
    // is followed by 1, since 3 is missing.
    const int next = level == std::numeric_limits<int>::max() ? SaveManager::StartLevel : level + 1;
    return Levels.contains(next) ? next : SaveManager::StartLevel;
}

void LevelManager::OnLevelPassed()
{
    if (!m_IsInitialized) Initialize();
    // Kept because TryUpdateLevel below moves currentLevel on, while the listeners must be told
    // about the level just finished.
    const LevelData* passed = currentLevel;
    // The event name is the one the analytics dashboards already count, misspelling included.
    if (passed)
        if (MonetizationManager* services = MonetizationManager::Instance())
            services->ReportEvent("Level Fnished" + passed->Name());
    // Does nothing if PayForPass has already saved this pass; the flag is then reset for the next
    // level.
    SavePass();
    m_PassSaved = false;
    if (!TryUpdateLevel())
    {
        SaveManager::SetSavedLevel(SaveManager::StartLevel);
        TryUpdateLevel();
    }
    if (passed) m_OnLevelCompleted.Invoke(*passed);
}

void LevelManager::PayForPass(int coins)
{
    // Encloses the transaction that SavePass opens itself. Further calls for the same level add
    // their coins, but the level advances only once.
    engine::Prefs::Transaction together;
    SavePass();
    Coins::Add(coins);
}

void LevelManager::SavePass()
{
    if (m_PassSaved || !m_IsInitialized) return;
    m_PassSaved = true;
    // Both writes, when there are two, go to the disk as one.
    engine::Prefs::Transaction together;
    // Counts from the saved number and leaves currentLevel alone, so the level in play stays
    // current until OnLevelPassed.
    const int saved = SaveManager::SavedLevel();
    SaveManager::SetSavedLevel(saved == std::numeric_limits<int>::max() ? SaveManager::StartLevel
                                                                        : saved + 1);
    // Passing level 10 of 10 writes 11, finds no such level and writes 1. The check reads the
    // number back, so it relies on seeing the write made just above.
    if (!Levels.contains(SaveManager::SavedLevel())) SaveManager::SetSavedLevel(SaveManager::StartLevel);
}
