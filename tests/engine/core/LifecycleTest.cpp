#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
std::vector<std::string> g_Calls;

/// Records every hook it receives, tagged with its object's name.
class Recorder : public Behaviour
{
public:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* hook) { g_Calls.push_back(GetGameObject().Name() + "." + hook); }
};

class OnlyUpdate : public Component
{
public:
    void Update() override { ++Updates; }
    int Updates = 0;
};

class LifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    World m_World;
};
} // namespace

TEST_F(LifecycleTest, AddComponentAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate)
{
    GameObject& a = m_World.CreateGameObject("A");
    a.AddComponent<Recorder>();
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"A.Awake", "A.OnEnable"}));
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, HookMaskListsOnlyOverriddenHooks)
{
    EXPECT_EQ(HookMaskOf<OnlyUpdate>(), HookUpdate);
    EXPECT_EQ(HookMaskOf<Recorder>() & (HookUpdate | HookFixedUpdate | HookLateUpdate | HookStart),
              HookUpdate | HookFixedUpdate | HookLateUpdate | HookStart);
}

TEST_F(LifecycleTest, SetActiveFalseDisablesSubtreeAndTrueReenablesWithoutSecondAwake)
{
    GameObject& parent = m_World.CreateGameObject("P");
    GameObject& child = m_World.CreateGameObject("C", &parent.GetTransform());
    parent.AddComponent<Recorder>();
    child.AddComponent<Recorder>();
    g_Calls.clear();
    parent.SetActive(false);
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"P.OnDisable", "C.OnDisable"}));
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_TRUE(g_Calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyWaitsForEndOfFrameAndDestroyImmediateDoesNot)
{
    GameObject& a = m_World.CreateGameObject("A");
    GameObject& b = m_World.CreateGameObject("B");
    a.AddComponent<Recorder>();
    b.AddComponent<Recorder>();
    m_World.Step(0.02);
    g_Calls.clear();
    Ref<GameObject> refA(&a);
    Ref<GameObject> refB(&b);
    m_World.Destroy(a);
    EXPECT_TRUE(refA);
    m_World.DestroyImmediate(b);
    EXPECT_FALSE(refB);
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"B.OnDisable", "B.OnDestroy"}));
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_FALSE(refA);
    EXPECT_EQ(g_Calls, (std::vector<std::string> {"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable",
                                                  "A.OnDestroy"}));
}
