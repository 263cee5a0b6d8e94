/*
 * Exercises the lookup, creation and shutdown rules of the singleton base through three small
 * manager types. Each type has its own static instance pointer and quitting flag, which outlive a
 * world, so the fixture resets them before and after each test. The accessor first looks for a
 * manager in the scene, creates a kept-alive object if there is none, and returns null once the
 * manager was destroyed or told to quit. The tests follow that path, including a manager that
 * calls the accessor from its own creation hook.
 */
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <vector>

// Outside any namespace, as the game's managers are: the created object is named after the full type name.
class TestManagerA : public Singleton<TestManagerA>
{
public:
    static bool Quitting() { return ApplicationIsQuitting(); }
    // Puts the type back to its state at process start; without it a quitting flag set by one test
    // would make the accessor return null in the next.
    static void ResetType()
    {
        ApplicationIsQuitting() = false;
        instance = nullptr;
    }
};

class TestManagerB : public Singleton<TestManagerB>
{
public:
    static void ResetType()
    {
        ApplicationIsQuitting() = false;
        instance = nullptr;
    }
};

/// Asks for its own instance from its creation hook, as a manager that registers itself does.
class TestManagerAsksForItself : public Singleton<TestManagerAsksForItself>
{
public:
    void Awake() override
    {
        Singleton::Awake();
        SeenFromAwake = Instance();
    }
    static void ResetType()
    {
        ApplicationIsQuitting() = false;
        instance = nullptr;
    }
    // ResetType leaves this pointer alone, so a test that relies on it has to clear it first.
    static inline TestManagerAsksForItself* SeenFromAwake = nullptr;
};

namespace
{
class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestManagerA::ResetType();
        TestManagerB::ResetType();
        TestManagerAsksForItself::ResetType();
    }
    void TearDown() override
    {
        TestManagerA::ResetType();
        TestManagerB::ResetType();
        TestManagerAsksForItself::ResetType();
    }
    // As a member it is destroyed after TearDown, so whatever its end leaves in the statics is
    // cleared by the next SetUp.
    engine::World m_World;
};
} // namespace

TEST_F(SingletonTest, FindsTheSceneManagerWithoutCreatingAnObject)
{
    engine::GameObject& go = m_World.CreateGameObject("Managers");
    TestManagerA& placed = go.AddComponent<TestManagerA>();
    const std::size_t objects = m_World.ObjectCount();
    EXPECT_EQ(TestManagerA::Instance(), &placed);
    EXPECT_EQ(m_World.ObjectCount(), objects);
    EXPECT_FALSE(go.IsDontDestroyOnLoad());
}

TEST_F(SingletonTest, CreatesOneKeptAliveObjectNamedAfterTheTypeWhenTheSceneHasNone)
{
    TestManagerA* first = TestManagerA::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "[S] TestManagerA");
    EXPECT_TRUE(first->GetGameObject().IsDontDestroyOnLoad());
    std::vector<TestManagerA*> all;
    m_World.FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(TestManagerA::Instance(), first);
    // The created manager has to survive this, as it is marked to outlive its scene.
    m_World.UnloadScene();
    EXPECT_EQ(TestManagerA::Instance(), first);
}

TEST_F(SingletonTest, AfterDestroyInstanceIsNullAndCreatesNothing)
{
    TestManagerA* manager = TestManagerA::Instance();
    // No reset follows, so the accessor has to remember that its manager was destroyed; an
    // unchanged object count shows it made no replacement.
    m_World.DestroyImmediate(manager->GetGameObject());
    const std::size_t objects = m_World.ObjectCount();
    EXPECT_EQ(TestManagerA::Instance(), nullptr);
    EXPECT_EQ(m_World.ObjectCount(), objects);
}

TEST_F(SingletonTest, QuitAffectsOnlyItsOwnTypeAndANewManagerRevivesIt)
{
    TestManagerA* a = TestManagerA::Instance();
    TestManagerB* b = TestManagerB::Instance();
    // The hook is called directly and the world keeps running, so a null result comes from the
    // flag and not from a missing object.
    a->OnApplicationQuit();
    EXPECT_EQ(TestManagerA::Instance(), nullptr);
    EXPECT_EQ(TestManagerB::Instance(), b);

    engine::GameObject& go = m_World.CreateGameObject("Again");
    go.AddComponent<TestManagerA>(); // its creation hook clears the flag
    EXPECT_FALSE(TestManagerA::Quitting());
    EXPECT_NE(TestManagerA::Instance(), nullptr);
}

TEST_F(SingletonTest, DestroyHooksDuringShutdownBringNoNewManager)
{
    // A manager must exist before the shutdown, or there would be no destroy hook to run.
    TestManagerA::Instance();
    m_World.Shutdown();
    EXPECT_EQ(TestManagerA::Instance(), nullptr);
    EXPECT_EQ(m_World.ObjectCount(), 0u);
}

TEST_F(SingletonTest, ACreationHookAskingForItsOwnInstanceGetsTheOneBeingCreated)
{
    // Created by the accessor (the lock is held while the hook runs) and found in the scene.
    TestManagerAsksForItself::SeenFromAwake = nullptr;
    TestManagerAsksForItself* created = TestManagerAsksForItself::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(TestManagerAsksForItself::SeenFromAwake, created);
    EXPECT_EQ(TestManagerAsksForItself::Instance(), created);
    std::vector<TestManagerAsksForItself*> all;
    m_World.FindObjectsOfType(all, true);
    EXPECT_EQ(all.size(), 1u) << "one manager, not one per re-entry";

    // The first manager must be gone and the flag cleared before the second half, where the
    // manager is added to a scene object instead of being made by the accessor.
    m_World.DestroyImmediate(created->GetGameObject());
    TestManagerAsksForItself::ResetType();
    TestManagerAsksForItself& placed =
        m_World.CreateGameObject("Managers").AddComponent<TestManagerAsksForItself>();
    EXPECT_EQ(TestManagerAsksForItself::SeenFromAwake, &placed);
}
