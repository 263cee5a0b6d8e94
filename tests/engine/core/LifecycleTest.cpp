/*
 * Drives a World through creation, activation, stepping and destruction, and compares the order in
 * which component hooks run. Components append entries such as "A.Update" to the global g_Calls;
 * the fixture clears it before each test, and many tests clear it again after their setup so that
 * the expected list holds only the calls under study. The step length is chosen to match: 0.0
 * gives a frame without a fixed step, 0.02 a frame with one, and a first frame of 1/120 s is too
 * short for one.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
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
    void OnApplicationQuit() override { Log("OnApplicationQuit"); }

private:
    void Log(const char* hook) { g_Calls.push_back(GetGameObject().Name() + "." + hook); }
};

// Overrides a single hook, so its mask must be exactly HookUpdate; a base class hook left as it is
// must not count.
class OnlyUpdate : public Component
{
public:
    void Update() override { ++Updates; }
    int Updates = 0;
};

/// Runs an arbitrary action from its Update, once per frame, and counts its updates.
class UpdateAction : public Behaviour
{
public:
    void Update() override
    {
        // Logged before the action runs, so the hooks that the action sets off come after this
        // entry.
        g_Calls.push_back(GetGameObject().Name() + ".Update");
        if (Action) Action();
    }
    std::function<void()> Action;
};

/// Notes the frame and the step length of every fixed step it sees.
class FixedProbe : public Component
{
public:
    void FixedUpdate() override
    {
        // One entry is added per fixed step, so a frame that ran two steps would appear twice.
        Frames.push_back(Time::FrameCount());
        Deltas.push_back(Time::DeltaTime());
    }
    std::vector<std::int64_t> Frames;
    std::vector<float> Deltas;
};

using Calls = std::vector<std::string>;

/// Destroys another component of its object at once from OnEnable or OnDisable.
class Remover : public Behaviour
{
public:
    void OnEnable() override { Hook("B.OnEnable", InOnEnable); }
    void OnDisable() override { Hook("B.OnDisable", !InOnEnable); }
    Component* Victim = nullptr;
    // Chooses which of the two hooks destroys the victim; the other one only logs.
    bool InOnEnable = true;

private:
    void Hook(const char* name, bool act)
    {
        g_Calls.push_back(name);
        // Victim is cleared before the call, so a later run of the hook can't destroy the same
        // component twice.
        if (act && Victim) GetWorld().DestroyImmediate(*std::exchange(Victim, nullptr));
    }
};

class LifecycleTest : public ::testing::Test
{
protected:
    // The log is global and would otherwise carry the entries of an earlier test into this one.
    void SetUp() override { g_Calls.clear(); }
    World m_World;
};
} // namespace

TEST_F(LifecycleTest, AddComponentAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate)
{
    GameObject& a = m_World.CreateGameObject("A");
    a.AddComponent<Recorder>();
    EXPECT_EQ(g_Calls, (Calls{"A.Awake", "A.OnEnable"}));
    g_Calls.clear();
    // The frame is exactly one fixed step long, so FixedUpdate runs once, after Start and before
    // Update.
    m_World.Step(0.02);
    EXPECT_EQ(g_Calls, (Calls{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, HookMaskListsOnlyOverriddenHooks)
{
    EXPECT_EQ(HookMaskOf<OnlyUpdate>(), HookUpdate);
    // Recorder overrides more hooks than these four, so its mask is cut down to them before it is
    // compared.
    EXPECT_EQ(HookMaskOf<Recorder>() & (HookUpdate | HookFixedUpdate | HookLateUpdate | HookStart),
              HookUpdate | HookFixedUpdate | HookLateUpdate | HookStart);
}

TEST_F(LifecycleTest, StartsRunInCreationOrderOfTheComponents)
{
    GameObject& first = m_World.CreateGameObject("First");
    GameObject& second = m_World.CreateGameObject("Second", &first.GetTransform());
    // The child gets its component before the parent does, so creation order and hierarchy order
    // disagree. The expected list puts Second ahead of First in each pass, which only creation
    // order explains.
    second.AddComponent<Recorder>();
    first.AddComponent<Recorder>();
    g_Calls.clear();
    m_World.Step(1.0 / 120.0);
    EXPECT_EQ(g_Calls, (Calls{"Second.Start", "First.Start", "Second.Update", "First.Update",
                              "Second.LateUpdate", "First.LateUpdate"}));
}

TEST_F(LifecycleTest, SetActiveFalseDisablesSubtreeAndTrueReenablesWithoutSecondAwake)
{
    GameObject& parent = m_World.CreateGameObject("P");
    GameObject& child = m_World.CreateGameObject("C", &parent.GetTransform());
    parent.AddComponent<Recorder>();
    child.AddComponent<Recorder>();
    g_Calls.clear();
    parent.SetActive(false);
    // The hooks run inside SetActive, without a step, and the parent comes before its child.
    EXPECT_EQ(g_Calls, (Calls{"P.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag is untouched; it is inactive only through its parent. That is why
    // switching the parent back on is enough to enable it again.
    EXPECT_TRUE(child.ActiveSelf());
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_TRUE(g_Calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_Calls, (Calls{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnlyWhenFirstActivated)
{
    GameObject& parent = m_World.CreateGameObject("P");
    parent.SetActive(false);
    GameObject& child = m_World.CreateGameObject("C", &parent.GetTransform());
    child.AddComponent<Recorder>();
    m_World.Step(0.02);
    // Neither AddComponent nor a whole frame wakes a component whose parent is inactive.
    EXPECT_TRUE(g_Calls.empty());

    parent.SetActive(true);
    EXPECT_EQ(g_Calls, (Calls{"C.Awake", "C.OnEnable"}));
    g_Calls.clear();
    // The second round shows that Awake belongs to the first activation alone: switching off and
    // on again brings only OnDisable and OnEnable.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(g_Calls, (Calls{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables)
{
    GameObject& hidden = m_World.CreateGameObject("Hidden");
    hidden.SetActive(false);
    GameObject& item = m_World.CreateGameObject("Item");
    item.AddComponent<Recorder>();
    g_Calls.clear();
    // Moving the object changes whether it is active in the hierarchy, so the hooks run within
    // SetParent. The log is not cleared between the two moves, so the second list repeats the
    // first entry.
    item.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_EQ(g_Calls, (Calls{"Item.OnDisable"}));
    item.GetTransform().SetParent(nullptr);
    EXPECT_EQ(g_Calls, (Calls{"Item.OnDisable", "Item.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourLeavesThePassesAndComesBackWithOnEnable)
{
    GameObject& a = m_World.CreateGameObject("A");
    Recorder& recorder = a.AddComponent<Recorder>();
    m_World.Step(0.02);
    g_Calls.clear();
    recorder.SetEnabled(false);
    EXPECT_FALSE(recorder.IsActiveAndEnabled());
    m_World.Step(0.02);
    recorder.SetEnabled(true);
    // A whole frame was stepped between the two switches and left nothing in the log, so a
    // disabled component is out of all three passes.
    EXPECT_EQ(g_Calls, (Calls{"A.OnDisable", "A.OnEnable"}));
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_EQ(g_Calls, (Calls{"A.FixedUpdate", "A.Update", "A.LateUpdate"})) << "Start runs only once";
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
    // Destroy has only scheduled the object: the reference still finds it, and A goes through one
    // more full frame before its OnDisable and OnDestroy. B is gone by the time DestroyImmediate
    // returns, as its reference shows.
    EXPECT_TRUE(refA);
    m_World.DestroyImmediate(b);
    EXPECT_FALSE(refB);
    EXPECT_EQ(g_Calls, (Calls{"B.OnDisable", "B.OnDestroy"}));
    g_Calls.clear();
    m_World.Step(0.02);
    EXPECT_FALSE(refA);
    EXPECT_EQ(g_Calls, (Calls{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAlongDisablingAllBeforeAnyOnDestroy)
{
    GameObject& parent = m_World.CreateGameObject("P");
    GameObject& child = m_World.CreateGameObject("C", &parent.GetTransform());
    GameObject& sleeper = m_World.CreateGameObject("S", &parent.GetTransform());
    sleeper.SetActive(false);
    parent.AddComponent<Recorder>();
    Ref<Recorder> childRecorder(&child.AddComponent<Recorder>());
    sleeper.AddComponent<Recorder>();
    GameObject& bystander = m_World.CreateGameObject("Bystander");
    // This frame gets the Start calls out of the way, and its zero length keeps FixedUpdate out of
    // the log.
    m_World.Step(0.0);
    g_Calls.clear();
    // Four objects exist here. Destroying the parent takes the parent, the child and the sleeper,
    // so three fewer are left and the bystander is the only root.
    const std::size_t before = m_World.ObjectCount();

    m_World.Destroy(parent);
    m_World.Step(0.0);
    // The inactive child never woke, so it has nothing to tear down.
    EXPECT_EQ(g_Calls, (Calls{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                              "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(m_World.ObjectCount(), before - 3);
    EXPECT_EQ(m_World.Roots(), (std::vector<GameObject*>{&bystander}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForThatMuchGameTime)
{
    GameObject& a = m_World.CreateGameObject("A");
    const Ref<GameObject> ref(&a);
    // Five frames of 1/120 s make about 0.042 s, which is short of the delay; the sixth brings the
    // time to 0.05 s, and the object goes at the end of that frame.
    m_World.Destroy(a, 0.05f);
    for (int i = 0; i < 5; ++i)
        m_World.Step(1.0 / 120.0);
    EXPECT_TRUE(ref);
    m_World.Step(1.0 / 120.0);
    EXPECT_FALSE(ref) << "gone at the end of the frame that reaches 0.05 s";
}

TEST_F(LifecycleTest, DestroyedComponentGoesAtEndOfFrameAndTheObjectStays)
{
    GameObject& a = m_World.CreateGameObject("A");
    Recorder& recorder = a.AddComponent<Recorder>();
    Ref<Recorder> ref(&recorder);
    m_World.Step(0.0);
    g_Calls.clear();
    m_World.Destroy(recorder);
    // A component waiting to be destroyed can still be found on its object until the frame ends.
    EXPECT_EQ(a.GetComponent<Recorder>(), &recorder);
    m_World.Step(0.0);
    EXPECT_EQ(g_Calls, (Calls{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(a.Components().size(), 1u) << "only the Transform is left";
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateJoinsTheNextPass)
{
    GameObject& spawner = m_World.CreateGameObject("Spawner");
    GameObject& target = m_World.CreateGameObject("Target");
    UpdateAction& action = spawner.AddComponent<UpdateAction>();
    action.Action = [&]
    {
        // Awake and OnEnable run inside AddComponent, in the middle of the Update pass, while
        // Start has to wait for the next frame.
        target.AddComponent<Recorder>();
        action.Action = nullptr;
    };
    m_World.Step(0.0);
    // No LateUpdate yet either: a component takes part in the passes once it has started.
    EXPECT_EQ(g_Calls, (Calls{"Spawner.Update", "Target.Awake", "Target.OnEnable"}));
    g_Calls.clear();
    m_World.Step(0.0);
    // Target.Start comes before Spawner.Update: pending starts run ahead of the whole Update pass,
    // not just ahead of their own component's Update.
    EXPECT_EQ(g_Calls, (Calls{"Target.Start", "Spawner.Update", "Target.Update", "Target.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentDisabledOrDestroyedDuringAPassIsNotCalledAgainInIt)
{
    GameObject& first = m_World.CreateGameObject("First");
    GameObject& second = m_World.CreateGameObject("Second");
    GameObject& third = m_World.CreateGameObject("Third");
    UpdateAction& killer = first.AddComponent<UpdateAction>();
    UpdateAction& disabled = second.AddComponent<UpdateAction>();
    third.AddComponent<UpdateAction>();
    // First updates before the other two, so both are changed while their turn in the same pass is
    // still to come. One is only switched off and the other is destroyed, and neither may be
    // called.
    killer.Action = [&]
    {
        disabled.SetEnabled(false);
        m_World.DestroyImmediate(third);
        killer.Action = nullptr;
    };
    m_World.Step(0.0);
    EXPECT_EQ(g_Calls, (Calls{"First.Update"}));
    g_Calls.clear();
    m_World.Step(0.0);
    EXPECT_EQ(g_Calls, (Calls{"First.Update"}));
    g_Calls.clear();
    disabled.SetEnabled(true);
    m_World.Step(0.0);
    // Once enabled again, Second updates as before, while Third is gone for good.
    EXPECT_EQ(g_Calls, (Calls{"First.Update", "Second.Update"}));
}

TEST_F(LifecycleTest, ComponentDestroyedImmediatelyDuringActivationDoesNotStopTheOthers)
{
    // B's OnEnable removes A, the component before it: C, after it, must still be enabled.
    GameObject& object = m_World.CreateGameObject("O");
    // The object is switched off while it is built. On an active object AddComponent would run the
    // OnEnable of B before its Victim is set, and nothing would be destroyed.
    object.SetActive(false);
    Recorder& a = object.AddComponent<Recorder>();
    object.AddComponent<Remover>().Victim = &a;
    object.AddComponent<Recorder>();
    object.SetActive(true);
    // A and C both log under the name O. A wakes and is enabled, then B's OnEnable destroys it,
    // which gives O.OnDisable and O.OnDestroy; the last two entries are C waking and being
    // enabled.
    EXPECT_EQ(g_Calls, (Calls{"O.Awake", "O.OnEnable", "B.OnEnable", "O.OnDisable", "O.OnDestroy", "O.Awake",
                              "O.OnEnable"}));
    g_Calls.clear();
    object.SetActive(false);
    // Only B and C are left, so O.OnDisable appears once.
    EXPECT_EQ(g_Calls, (Calls{"B.OnDisable", "O.OnDisable"}));
}

TEST_F(LifecycleTest, ComponentDestroyedImmediatelyWhileItsObjectGoesIsTornDownInOrder)
{
    GameObject& object = m_World.CreateGameObject("O");
    Recorder& a = object.AddComponent<Recorder>();
    Remover& b = object.AddComponent<Remover>();
    object.AddComponent<Recorder>();
    b.Victim = &a;
    // Moves the destruction of A into B's OnDisable, so it is asked for while the object is
    // already being torn down.
    b.InOnEnable = false;
    g_Calls.clear();
    m_World.DestroyImmediate(object);
    // A is disabled, B's hook then asks for A to be destroyed, and C is still disabled before any
    // OnDestroy runs. A and C get one OnDestroy each, so the nested request doesn't tear A down
    // twice. B logs no OnDestroy of its own.
    EXPECT_EQ(g_Calls, (Calls{"O.OnDisable", "B.OnDisable", "O.OnDisable", "O.OnDestroy", "O.OnDestroy"}));
}

TEST_F(LifecycleTest, AwakeThatDestroysItsOwnComponentAtOnceSkipsOnEnable)
{
    struct SelfDestruct : Behaviour
    {
        // The component is gone before Awake returns, so the code that called Awake must not go on
        // to OnEnable.
        void Awake() override { GetWorld().DestroyImmediate(*this); }
        void OnEnable() override { g_Calls.push_back("OnEnable"); }
    };
    GameObject& object = m_World.CreateGameObject("O");
    // The returned reference is ignored because the component has already been destroyed by then.
    object.AddComponent<SelfDestruct>();
    EXPECT_EQ(object.GetComponent<SelfDestruct>(), nullptr);
    // The second half takes the other route to Awake: the component is added to an inactive object
    // and wakes inside SetActive.
    object.SetActive(false);
    object.AddComponent<SelfDestruct>();
    object.SetActive(true);
    EXPECT_EQ(object.GetComponent<SelfDestruct>(), nullptr);
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(LifecycleTest, FixedStepsOf20msFallOnTheRightFramesAtA120HzFrameRate)
{
    FixedProbe& probe = m_World.CreateGameObject("Physics").AddComponent<FixedProbe>();
    // A 0.02 s step lasts 2.4 frames, so the steps fall due at 2.4, 4.8, 7.2, 9.6 and 12 frames,
    // and each runs in the next whole frame: 3, 5, 8, 10 and 12. The fifth falls exactly on a
    // frame, so rounding in the summed time must not push it into frame 13.
    for (int i = 0; i < 12; ++i)
        m_World.Step(1.0 / 120.0);
    // 0.1 s of frames holds five 0.02 s steps; a step runs in the frame its time is reached.
    EXPECT_EQ(probe.Frames, (std::vector<std::int64_t>{3, 5, 8, 10, 12}));
    for (int i = 12; i < 120; ++i)
        m_World.Step(1.0 / 120.0);
    // 120 frames make one second, which holds 50 steps of 0.02 s.
    EXPECT_EQ(probe.Frames.size(), 50u);
}

TEST_F(LifecycleTest, FixedStepsReportTheFixedLengthWhateverTheTimeScale)
{
    FixedProbe& probe = m_World.CreateGameObject("Physics").AddComponent<FixedProbe>();
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 120; ++i)
        m_World.Step(1.0 / 120.0);
    // Half a second of game time: half the steps, each still 0.02 s of game time long.
    EXPECT_EQ(probe.Frames.size(), 25u);
    EXPECT_THAT(probe.Deltas, ::testing::Each(::testing::FloatEq(0.02f)));
    EXPECT_NEAR(m_World.GetClock().FixedTime, 0.5, 1e-6);

    // With a scale of zero, game time stands still, so even a frame of a full second adds no fixed
    // step.
    Time::SetTimeScale(0.0f);
    m_World.Step(1.0);
    EXPECT_EQ(probe.Frames.size(), 25u);
}

TEST_F(LifecycleTest, ShutdownSendsQuitToActiveComponentsThenDestroysEverything)
{
    GameObject& awake = m_World.CreateGameObject("On");
    GameObject& asleep = m_World.CreateGameObject("Off");
    awake.AddComponent<Recorder>();
    asleep.SetActive(false);
    // Added to an inactive object, this component never wakes, so it gets neither the quit call
    // nor OnDisable or OnDestroy.
    asleep.AddComponent<Recorder>();
    Ref<GameObject> ref(&awake);
    g_Calls.clear();
    m_World.Shutdown();
    EXPECT_EQ(g_Calls, (Calls{"On.OnApplicationQuit", "On.OnDisable", "On.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(m_World.ObjectCount(), 0u);
    EXPECT_TRUE(m_World.IsShuttingDown());
}

namespace
{
/// Notes each engine phase it is called from.
struct PhaseProbe
{
    void Input() { g_Calls.push_back("Input"); }
    void UiEvents() { g_Calls.push_back("UiEvents"); }
    void Callbacks() { g_Calls.push_back("Callbacks"); }
    void Physics() { g_Calls.push_back("Physics"); }
    void Tweens() { g_Calls.push_back("Tweens"); }
    void Animation() { g_Calls.push_back("Animation"); }
    void Layout() { g_Calls.push_back("Layout"); }
    void Render() { g_Calls.push_back("Render"); }
};
} // namespace

TEST_F(LifecycleTest, AFrameRunsItsPhasesInFrameOrderWhoeverSubscribedFirstThenDestroys)
{
    PhaseProbe probe;
    // Subscribed back to front: the frame's order must not follow the order of subscription.
    m_World.Phase(FramePhase::Render).Add(Delegate<void()>(&probe, &PhaseProbe::Render));
    m_World.Phase(FramePhase::Layout).Add(Delegate<void()>(&probe, &PhaseProbe::Layout));
    m_World.Phase(FramePhase::Animation).Add(Delegate<void()>(&probe, &PhaseProbe::Animation));
    m_World.Phase(FramePhase::Tweens).Add(Delegate<void()>(&probe, &PhaseProbe::Tweens));
    m_World.Phase(FramePhase::Physics).Add(Delegate<void()>(&probe, &PhaseProbe::Physics));
    m_World.Phase(FramePhase::Callbacks).Add(Delegate<void()>(&probe, &PhaseProbe::Callbacks));
    m_World.Phase(FramePhase::UiEvents).Add(Delegate<void()>(&probe, &PhaseProbe::UiEvents));
    m_World.Phase(FramePhase::Input).Add(Delegate<void()>(&probe, &PhaseProbe::Input));
    UpdateAction& action = m_World.CreateGameObject("A").AddComponent<UpdateAction>();
    Recorder& recorder = m_World.CreateGameObject("R").AddComponent<Recorder>();
    // Lets both components start now, so that no Start entry turns up in the frame under test.
    m_World.Step(0.0);
    // Asked for during the Update pass, the destruction waits for the end of the frame. R
    // therefore still gets its Update and LateUpdate, and its teardown comes after Render.
    action.Action = [&] { action.GetWorld().Destroy(recorder.GetGameObject()); };
    g_Calls.clear();

    m_World.Step(0.02);
    // Physics follows the FixedUpdate pass, Tweens and Animation come between Update and
    // LateUpdate, and Layout and Render close the frame.
    EXPECT_EQ(g_Calls, (Calls{"Input", "UiEvents", "Callbacks", "R.FixedUpdate", "Physics", "A.Update",
                              "R.Update", "Tweens", "Animation", "R.LateUpdate", "Layout", "Render",
                              "R.OnDisable", "R.OnDestroy"}));
}

TEST_F(LifecycleTest, AHookThatChangesWhatIsActiveDuringActivationIsRespectedByTheRestOfTheWalk)
{
    // Everything has been awake and shown before, as a window opened a second time: the walk
    // then runs no Awake, and only the hooks' own changes can stop it.
    struct Toggler : Behaviour
    {
        void OnEnable() override
        {
            g_Calls.push_back(GetGameObject().Name() + ".Toggle");
            // The target is taken out before the call, so the hook acts once even if the change
            // brings it round again. With no target it only logs, as it does during setup.
            if (GameObject* target = std::exchange(Target, nullptr)) target->SetActive(Value);
        }
        GameObject* Target = nullptr;
        bool Value = false;
    };
    enum class Whom
    {
        Itself,
        Child,
        Elsewhere,
    };
    // When P switches itself off, the walk stops at once and neither Recorder is enabled. When it
    // switches off C, the Recorder on P is still enabled but C's is not. When it switches on X,
    // X's hook runs nested inside P's, and the walk then carries on through P and C.
    const struct
    {
        Whom Target;
        bool Value;
        Calls Expected;
    } cases[] = {
        {Whom::Itself, false, {"P.Toggle"}},
        {Whom::Child, false, {"P.Toggle", "P.OnEnable"}},
        {Whom::Elsewhere, true, {"P.Toggle", "X.OnEnable", "P.OnEnable", "C.OnEnable"}},
    };
    for (const auto& test : cases)
    {
        // A world for each case keeps the objects and active states of one case out of the next.
        World world;
        GameObject& parent = world.CreateGameObject("P");
        GameObject& child = world.CreateGameObject("C", &parent.GetTransform());
        GameObject& elsewhere = world.CreateGameObject("X");
        // Added before the Recorder on the same object, so its OnEnable runs first and can affect
        // what is enabled after it.
        Toggler& toggler = parent.AddComponent<Toggler>();
        parent.AddComponent<Recorder>();
        child.AddComponent<Recorder>();
        elsewhere.AddComponent<Recorder>();
        parent.SetActive(false);
        // X has to be off here, or switching it on from the hook would change nothing.
        elsewhere.SetActive(false);
        toggler.Target = test.Target == Whom::Itself  ? &parent
                         : test.Target == Whom::Child ? &child
                                                      : &elsewhere;
        toggler.Value = test.Value;
        g_Calls.clear();
        parent.SetActive(true);
        EXPECT_EQ(g_Calls, test.Expected) << static_cast<int>(test.Target);
        // Only the case where P switches itself off leaves its Recorder disabled at the end.
        EXPECT_EQ(parent.GetComponent<Recorder>()->IsActiveAndEnabled(), test.Target != Whom::Itself);
    }
}
