#include "game/LevelManager.h"
#include "audio/AudioManager.h"
#include "characters/PlayerCharacter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Transform.h"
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
        m_IsInitialized = true;
    }
    if (!TryUpdateLevel())
    {
        SaveManager::SetSavedLevel(SaveManager::StartLevel);
        TryUpdateLevel();
    }
}

void LevelManager::LoadLevels()
{
    engine::AssetDatabase* assets = engine::AssetDatabase::Current();
    const std::string folder = assets ? (assets->Root() / LevelsFolder).string() : std::string(LevelsFolder);
    std::vector<LevelData*> loaded;
    if (assets) loaded = assets->LoadAll<LevelData>(LevelsFolder);

    std::map<int, const LevelData*> levels;
    std::vector<std::string> faults;
    std::string found;
    for (const LevelData* level : loaded)
    {
        found += (found.empty() ? "" : ", ") + std::to_string(level->Index()) + " in " + level->Name();
        const auto [it, added] = levels.emplace(level->Index(), level);
        if (!added)
            faults.push_back(level->File() + ": /index: level number " + std::to_string(level->Index()) +
                             " is already used by " + it->second->File());
    }
    if (!levels.contains(SaveManager::StartLevel))
        faults.push_back(folder + ": no level is numbered " + std::to_string(SaveManager::StartLevel) +
                         ", where the game starts (" +
                         (found.empty() ? "no levels found" : "found " + found) + ")");
    if (!faults.empty()) throw engine::ContentError(faults);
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
    m_CurrentLevelObject = levelObject;
    RefreshSkins();
}

int LevelManager::LevelAfter(int level)
{
    if (!m_IsInitialized) Initialize();
    const int next = level == std::numeric_limits<int>::max() ? SaveManager::StartLevel : level + 1;
    return Levels.contains(next) ? next : SaveManager::StartLevel;
}

void LevelManager::OnLevelPassed()
{
    if (!m_IsInitialized) Initialize();
    const LevelData* passed = currentLevel;
    // The event name is the one the analytics dashboards already count, misspelling included.
    if (passed)
        if (MonetizationManager* services = MonetizationManager::Instance())
            services->ReportEvent("Level Fnished" + passed->Name());
    const int saved = SaveManager::SavedLevel();
    SaveManager::SetSavedLevel(saved == std::numeric_limits<int>::max() ? SaveManager::StartLevel
                                                                        : saved + 1);
    if (!TryUpdateLevel())
    {
        SaveManager::SetSavedLevel(SaveManager::StartLevel);
        TryUpdateLevel();
    }
    if (passed) m_OnLevelCompleted.Invoke(*passed);
}
