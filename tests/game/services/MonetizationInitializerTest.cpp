/*
 * Builds a real MonetizationInitializer from small templates written to a temporary folder, and
 * checks when, how often and in which order it spawns the templates it lists. Each test
 * instantiates the initializer, raises GameLoadedEvent through the static
 * MonetizationEventHandler, steps the world and counts root objects by name. Subscriptions and the
 * initialized flag are static and outlive a World, so both are reset before and after each test.
 */
#include "services/MonetizationInitializer.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "services/MonetizationEventHandler.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
/// A content folder with a service template and a scene holding the initializer.
class MonetizationInitializerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MonetizationEventHandler::DomainReset();
        MonetizationInitializer::ResetForNewRun();
        // The test's name is part of the path, so no two tests of this suite share a folder that
        // one of them deletes at its end.
        m_Root = std::filesystem::temp_directory_path() /
                 ("goalrush-init-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Root / "Prefabs");
        // The unnamed stream closes at the end of its statement, so the file is complete on disk
        // before the database reads it.
        std::ofstream(m_Root / "Prefabs" / "ServiceA.json")
            << R"({"name": "ServiceA", "position": [1, 2, 3]})";
        std::ofstream(m_Root / "Prefabs" / "ServiceB.json") << R"({"name": "ServiceB"})";
        std::ofstream(m_Root / "Prefabs" / "Initializer.json") << R"({"name": "Init", "components": [
            {"type": "MonetizationInitializer",
             "m_ObjectsToSpawn": [{"asset": "Prefabs/ServiceA"}, {"asset": "Prefabs/ServiceB"}]}]})";
        m_Assets = std::make_unique<engine::AssetDatabase>(m_Root);
    }
    void TearDown() override
    {
        // The world goes first, while the database and the event handler are still there for its
        // objects; the static resets come last and clear whatever destruction left.
        m_World.reset();
        m_Assets.reset();
        std::filesystem::remove_all(m_Root);
        MonetizationEventHandler::DomainReset();
        MonetizationInitializer::ResetForNewRun();
    }

    // Instantiating already subscribes the initializer, so a test may raise the event straight
    // afterwards without stepping the world.
    engine::GameObject* SpawnInitializer()
    {
        return m_Assets->Load<engine::Template>("Prefabs/Initializer")->Instantiate(*m_World);
    }
    // Looks at root objects only; a template spawned as a child would count as missing.
    int Count(const char* name) const
    {
        int n = 0;
        for (engine::GameObject* root : m_World->Roots())
            n += root->Name() == name ? 1 : 0;
        return n;
    }

    std::filesystem::path m_Root;
    std::unique_ptr<engine::AssetDatabase> m_Assets;
    std::unique_ptr<engine::World> m_World = std::make_unique<engine::World>();
};
} // namespace

TEST_F(MonetizationInitializerTest, TemplatesAppearInTheThirdFrameAfterTheEventInArrayOrder)
{
    SpawnInitializer();
    m_World->Step(1.0 / 120);
    MonetizationEventHandler::Execute(MonetizationEventHandler::GameLoadedEvent); // raised in frame 1
    EXPECT_TRUE(MonetizationInitializer::IsInitialized());
    for (int frame = 2; frame <= 3; ++frame)
    {
        m_World->Step(1.0 / 120);
        EXPECT_EQ(Count("ServiceA"), 0) << "frame " << frame;
    }
    m_World->Step(1.0 / 120); // frame 4: the third frame after the event
    ASSERT_EQ(Count("ServiceA"), 1);
    EXPECT_EQ(Count("ServiceB"), 1);
    EXPECT_LT(m_World->RootIndex(*m_World->Find("ServiceA")), m_World->RootIndex(*m_World->Find("ServiceB")));
    EXPECT_EQ(m_World->Find("ServiceA")->GetTransform().Position(), glm::vec3(1, 2, 3));
    // The initializer has dropped its subscription, so no handler is left under the event's name.
    EXPECT_FALSE(MonetizationEventHandler::HasName(MonetizationEventHandler::GameLoadedEvent));
}

TEST_F(MonetizationInitializerTest, TwoEventsAndASecondInitializerInstantiateOncePerRun)
{
    SpawnInitializer();
    // Both events are raised before any frame runs, so the first spawn is still pending when the
    // second event arrives. The ten frames below outlast the three-frame wait.
    MonetizationEventHandler::Execute(MonetizationEventHandler::GameLoadedEvent);
    SpawnInitializer(); // as after a scene reload: it subscribes, hears the next event, does nothing
    MonetizationEventHandler::Execute(MonetizationEventHandler::GameLoadedEvent);
    for (int i = 0; i < 10; ++i)
        m_World->Step(1.0 / 120);
    EXPECT_EQ(Count("ServiceA"), 1);
    EXPECT_FALSE(MonetizationEventHandler::HasName(MonetizationEventHandler::GameLoadedEvent));
}

TEST_F(MonetizationInitializerTest, DestroyedBeforeTheEventItUnsubscribesAndNothingSpawns)
{
    engine::GameObject* init = SpawnInitializer();
    EXPECT_TRUE(MonetizationEventHandler::HasName(MonetizationEventHandler::GameLoadedEvent));
    m_World->DestroyImmediate(*init);
    EXPECT_FALSE(MonetizationEventHandler::HasName(MonetizationEventHandler::GameLoadedEvent));
    // With no subscriber left the event reaches nobody, so the flag stays false as well.
    MonetizationEventHandler::Execute(MonetizationEventHandler::GameLoadedEvent);
    for (int i = 0; i < 5; ++i)
        m_World->Step(1.0 / 120);
    EXPECT_EQ(Count("ServiceA"), 0);
    EXPECT_FALSE(MonetizationInitializer::IsInitialized());
}
