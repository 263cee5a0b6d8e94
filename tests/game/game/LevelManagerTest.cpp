/*
 * Runs the level manager over small hand-written content folders and checks which levels start and
 * complete, where the player and the ball are put, and which content is refused. A test writes its
 * JSON files, may store a saved level, then builds the managers and steps the world once; the
 * order matters because that first step spawns the saved level. Two listeners on the fixture
 * record level numbers in the order they arrive, and the tests hold those lists against the saved
 * number and the objects under the manager. Progress sits behind static SaveManager calls, so the
 * fixture makes a new run for each test.
 */
#include "characters/PlayerCharacter.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ContentFolder.h"
#include "engine/core/MathUtil.h"
#include "engine/reflect/ContentError.h"
#include "game/LevelData.h"
#include "game/LevelObject.h"
#include "game/SaveManager.h"
#include "game/game/FreshRun.h"
#include "kick/Ball.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
/// A level template whose start spot is off the origin and turned, so placements show.
constexpr const char* LevelTemplate = R"({"name": "Level", "position": [0, 0, 1],
    "components": [{"type": "LevelObject", "m_Start": {"ref": "Start"}, "m_Goal": {"ref": "Goal"}}],
    "children": [{"name": "Start", "position": [2, 0, 5], "rotation": [0, 90, 0]},
                 {"name": "Goal", "position": [0, 1, 40], "components": [{"type": "SoccerGoal"}]}]})";

/// A catalogue of levels in a content folder of its own, under managers placed off the origin.
class LevelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Close(); }

    /// A new run over a new, empty content folder.
    void Fresh()
    {
        // Closing first lets a test call Fresh again half-way, as the refused-content cases do. On
        // the first call the pointers are still null and the resets do nothing.
        Close();
        m_Run = std::make_unique<gametest::FreshRun>();
        m_Content = std::make_unique<ContentFolder>();
        m_World = std::make_unique<engine::World>();
        // The fixture object lives on through a loop of cases, so numbers recorded by an earlier
        // case would otherwise be counted in the next.
        m_Started.clear();
        m_Completed.clear();
    }
    void Close()
    {
        // Taken down from user to used: the world's objects were built from the assets, and the
        // assets read from the content folder. m_Levels is not cleared, so it must not be used
        // again until BuildManagers has set it.
        m_World.reset();
        m_Assets.reset();
        m_Content.reset();
        m_Run.reset();
    }

    /// Writes "Levels/<file>.json" for each (file, number) pair, all using the one template.
    void WriteLevels(const std::vector<std::pair<std::string, int>>& levels)
    {
        // The level files name this prefab as "Prefabs/Level", without the extension. A test may
        // overwrite any of these files as long as it does so before BuildManagers.
        m_Content->Write("Prefabs/Level.json", LevelTemplate);
        m_Content->Write("Prefabs/Player.json",
                         R"({"name": "Player", "components": [{"type": "PlayerCharacter"}]})");
        m_Content->Write("Prefabs/Ball.json", R"({"name": "Ball", "components": [{"type": "Ball"}]})");
        // The pair ("B", 2) becomes Levels/B.json with index 2, so a file name need not carry its
        // number and two files can share one.
        for (const auto& [file, number] : levels)
            m_Content->Write("Levels/" + file + ".json",
                             R"({"type": "LevelData", "index": )" + std::to_string(number) +
                                 R"(, "levelObjectTemplate": {"asset": "Prefabs/Level"}})");
    }
    void WriteLevels(int count)
    {
        // A count of 3 gives Level_1 to Level_3, numbered from 1. A count of 0 writes the prefabs
        // and no level at all.
        std::vector<std::pair<std::string, int>> levels;
        for (int n = 1; n <= count; ++n)
            levels.emplace_back("Level_" + std::to_string(n), n);
        WriteLevels(levels);
    }

    /// Builds the managers (without sounds) over the content written so far.
    void BuildManagers()
    {
        m_Assets = std::make_unique<engine::AssetDatabase>(m_Content->Root());
        nlohmann::json managers = gametest::Managers("Prefabs/Player", "Prefabs/Ball", nullptr);
        // With the managers at x 10, a position relative to the manager and one in the world
        // differ by 10, so mixing up the two fails the placement test.
        managers["position"] = {10, 0, 0};
        gametest::Build(*m_World, *m_Assets, managers);
        m_Levels = LevelManager::Instance();
        // Added after the build but before the first step, so the start-up spawn is recorded as
        // the first entry of m_Started.
        m_Levels->OnLevelStarted().Add({this, &LevelManagerTest::OnStarted});
        m_Levels->OnLevelCompleted().Add({this, &LevelManagerTest::OnCompleted});
    }
    /// The managers and the start-up frame, which spawns the saved level.
    void StartUp()
    {
        BuildManagers();
        m_World->Step(1.0 / 120.0);
    }

    void OnStarted(const LevelData& level) { m_Started.push_back(level.Index()); }
    void OnCompleted(const LevelData& level) { m_Completed.push_back(level.Index()); }

    std::unique_ptr<gametest::FreshRun> m_Run;
    std::unique_ptr<ContentFolder> m_Content;
    std::unique_ptr<engine::AssetDatabase> m_Assets;
    std::unique_ptr<engine::World> m_World;
    LevelManager* m_Levels = nullptr;
    std::vector<int> m_Started;
    std::vector<int> m_Completed;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST_F(LevelManagerTest, PassingTheLastLevelGoesBackToTheFirst)
{
    WriteLevels(5);
    // Has to come before StartUp, whose step picks the level from the saved number.
    SaveManager::SetSavedLevel(5);
    StartUp();
    m_Levels->CompleteLevel();

    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    EXPECT_EQ(m_Completed, std::vector<int>{5});
    // Start-up gives the 5 and completing it gives the 1. No step lies between CompleteLevel and
    // this check, so the next level starts within the call.
    EXPECT_EQ(m_Started, (std::vector<int>{5, 1}));
    EXPECT_EQ(m_Levels->CurrentLevel()->Index(), 1);
}

TEST_F(LevelManagerTest, ASavedLevelWithoutAnAssetPlaysLevelOne)
{
    WriteLevels(5);
    // No level is numbered 9. The saved number itself is put back to 1, and the empty completed
    // list shows that this does not count as passing a level.
    SaveManager::SetSavedLevel(9);
    StartUp();

    EXPECT_EQ(SaveManager::SavedLevel(), 1);
    EXPECT_EQ(m_Started, std::vector<int>{1});
    EXPECT_TRUE(m_Completed.empty());
}

TEST_F(LevelManagerTest, AGapInTheNumbersLeadsBackToLevelOne)
{
    // With 3 absent, passing 2 leads to 1 and not on to 4, so D is never reached.
    WriteLevels({{"A", 1}, {"B", 2}, {"D", 4}});
    StartUp();
    // Four passes go 1 to 2, 2 to 1, 1 to 2 and 2 to 1, which makes five starts, counting the one
    // at start-up, and four completions.
    for (int pass = 0; pass < 4; ++pass)
        m_Levels->CompleteLevel();

    EXPECT_EQ(m_Started, (std::vector<int>{1, 2, 1, 2, 1}));
    EXPECT_EQ(m_Completed, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(LevelManagerTest, ARestartKeepsProgressAndSpawnsTheSameLevelAfresh)
{
    WriteLevels(5);
    SaveManager::SetSavedLevel(3);
    StartUp();
    // A Ref reads as false once its object is destroyed; a raw pointer would stay non-null and
    // prove nothing.
    const engine::Ref<LevelObject> before = m_Levels->CurrentLevelObject();

    m_Levels->RestartLevel();
    // The old level is looked at only after a step, which gives a destruction put off to the end
    // of the frame time to happen.
    m_World->Step(1.0 / 120.0);

    EXPECT_EQ(SaveManager::SavedLevel(), 3);
    EXPECT_EQ(m_Started, (std::vector<int>{3, 3}));
    EXPECT_TRUE(m_Completed.empty());
    EXPECT_FALSE(before);
    EXPECT_NE(m_Levels->CurrentLevelObject(), nullptr);
}

TEST_F(LevelManagerTest, PlayerStandsOnTheStartSpotWithTheBallJustAheadOfHim)
{
    WriteLevels(1);
    StartUp();
    const glm::quat facing = engine::math::Euler({0.0f, 90.0f, 0.0f});
    // Managers at x 10, the level 1 ahead of them, the start spot at (2, 0, 5) inside it, turned to +x.
    const glm::vec3 spot{12.0f, 0.0f, 6.0f};

    PlayerCharacter* player = m_Levels->Player();
    Ball* ball = m_Levels->Ball();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(ball, nullptr);
    ExpectNear(player->GetTransform().Position(), spot);
    // Facing +x, one unit ahead means x 13. An offset that ignored the turn would put the ball at
    // z 7 instead.
    ExpectNear(ball->GetTransform().Position(), spot + glm::vec3{1.0f, LevelManager::BallRestHeight, 0.0f});
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1 when
    // the facings agree.
    EXPECT_NEAR(std::abs(glm::dot(player->GetTransform().Rotation(), facing)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(ball->GetTransform().Rotation(), facing)), 1.0f, 1e-5f);
    EXPECT_EQ(player->GetTransform().Parent(), &m_Levels->GetTransform());
    EXPECT_EQ(ball->GetTransform().Parent(), &m_Levels->GetTransform());
}

TEST_F(LevelManagerTest, RefreshingSkinsReplacesOnlyThePlayerAndTheBallAndRaisesNothing)
{
    WriteLevels(2);
    StartUp();
    LevelObject* level = m_Levels->CurrentLevelObject();
    const engine::Ref<PlayerCharacter> oldPlayer = m_Levels->Player();
    const engine::Ref<Ball> oldBall = m_Levels->Ball();
    // Moves the old player away from the start spot, so the position check below proves that the
    // new one is placed afresh and does not take over where the old one stood.
    oldPlayer->GetTransform().SetPosition({0.0f, 0.0f, 30.0f});

    m_Levels->RefreshSkins();

    EXPECT_FALSE(oldPlayer); // gone at once, not at the end of the frame
    EXPECT_FALSE(oldBall);
    ASSERT_NE(m_Levels->Player(), nullptr);
    ExpectNear(m_Levels->Player()->GetTransform().Position(), {12.0f, 0.0f, 6.0f});
    EXPECT_NE(m_Levels->Ball(), nullptr);
    // The same pointer means the level was kept, and the single start counted below is the one
    // from start-up.
    EXPECT_EQ(m_Levels->CurrentLevelObject(), level);
    EXPECT_EQ(m_Started.size(), 1u);
    EXPECT_TRUE(m_Completed.empty());
}

TEST_F(LevelManagerTest, ASpawnDestroysEveryChildOfTheManagerIncludingStrangers)
{
    WriteLevels(2);
    StartUp();
    // Puts an object under the manager that the manager did not spawn.
    m_World->CreateGameObject("Stray", &m_Levels->GetTransform());

    m_Levels->SpawnCurrentLevel();
    m_World->Step(1.0 / 120.0);

    const auto& children = m_Levels->GetTransform().Children();
    // The old level, player and ball are gone along with the stray. What is left is the new set,
    // in the order level, player, ball.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(&children[0]->GetGameObject(), &m_Levels->CurrentLevelObject()->GetGameObject());
    EXPECT_EQ(&children[1]->GetGameObject(), &m_Levels->Player()->GetGameObject());
    EXPECT_EQ(&children[2]->GetGameObject(), &m_Levels->Ball()->GetGameObject());
}

TEST_F(LevelManagerTest, ContentThatCannotBeSpawnedIsRefusedNamingTheFile)
{
    using Levels = std::vector<std::pair<std::string, int>>;
    const struct
    {
        const char* Name;
        Levels Catalogue;
        std::vector<std::pair<std::string, std::string>> Files; ///< written after the catalogue
        std::vector<std::string> Mentions; ///< those starting with '/' are paths inside the content folder
    } cases[] = {
        {"no level one",
         Levels{{"Level_2", 2}, {"Level_3", 3}},
         {},
         {"/Levels: no level is numbered 1", "2 in Level_2"}},
        {"empty folder", Levels{}, {}, {"/Levels: no level is numbered 1", "no levels found"}},
        {"one number twice",
         Levels{{"Level_1", 1}, {"First", 2}, {"Second", 2}},
         {},
         {"/Levels/Second.json: /index: level number 2", "/Levels/First.json"}},
        {"level without a template",
         Levels{{"Level_1", 1}},
         {{"Levels/Level_2.json", R"({"type": "LevelData", "index": 2})"}},
         {"/Levels/Level_2.json: /levelObjectTemplate"}},
        {"template without a LevelObject",
         Levels{{"Level_1", 1}},
         {{"Prefabs/Level.json", R"({"name": "Bare", "children": [{"name": "Start"}]})"}},
         {"/Prefabs/Level.json: /: a level template needs a LevelObject"}},
        {"player without a PlayerCharacter",
         Levels{{"Level_1", 1}},
         {{"Prefabs/Player.json", R"({"name": "Player"})"}},
         {"/Prefabs/Player.json: /: the player template"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new folder for each case, or files such as Level_3.json from the first case would
        // still be there for the next.
        Fresh();
        WriteLevels(c.Catalogue);
        for (const auto& [path, text] : c.Files)
            m_Content->Write(path, text);
        // Kept outside the try block: building the managers has to succeed on this content, and
        // only the spawn may refuse it.
        BuildManagers();
        try
        {
            m_Levels->SpawnCurrentLevel();
            ADD_FAILURE() << "the content was accepted";
        }
        catch (const engine::ContentError& e)
        {
            std::string text;
            // The messages are joined, so a mention may be found in any of them.
            for (const std::string& message : e.Messages())
                text += message + "\n";
            for (const std::string& mention : c.Mentions)
            {
                // "/Levels" becomes the content root followed by "/Levels", which also checks that
                // the message gives the file's full path.
                const std::string wanted =
                    mention.starts_with('/') ? m_Content->Root().string() + mention : mention;
                EXPECT_NE(text.find(wanted), std::string::npos) << text;
            }
        }
        // Refused content must not be announced as a started level.
        EXPECT_TRUE(m_Started.empty());
    }
}
