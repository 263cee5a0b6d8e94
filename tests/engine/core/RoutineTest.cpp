/*
 * Runs coroutines on a component and checks when they start, wait, resume and are freed. Runner's
 * routines write each step with its frame number, as in "end@2", so one list of strings proves
 * both order and timing. A FrameGuard in each routine counts the coroutine frames still alive,
 * which shows that stopped or orphaned routines are really freed. The fixture steps the world by
 * 1/120 s, and a routine moves on only through StartCoroutine or such a step.
 */
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
constexpr double Frame = 1.0 / 120.0;

/// Counts live routine frames: a local of this type dies with the coroutine frame.
struct FrameGuard
{
    // Binds to the counter once, when the routine's body begins, so a Counter changed later does
    // not affect routines already running.
    explicit FrameGuard(int& live) : Live(live) { ++Live; }
    ~FrameGuard() { --Live; }
    int& Live;
};

/// A component that runs the routines under test and notes what they did.
class Runner : public Behaviour
{
public:
    std::vector<std::string> Steps;
    int Live = 0;
    /// Where the routines count their live frames (outside the component when it is to be destroyed).
    int* Counter = &Live;

    void Note(const std::string& step) { Steps.push_back(step + "@" + std::to_string(Time::FrameCount())); }

    // Started in frame f, it ends in frame f + count; with a count of 0 it would end inside
    // StartCoroutine.
    Routine Frames(int count)
    {
        FrameGuard guard(*Counter);
        Note("begin");
        for (int i = 0; i < count; ++i)
            co_await NextFrame{};
        Note("end");
    }

    Routine Seconds(float seconds)
    {
        FrameGuard guard(*Counter);
        co_await WaitSeconds{seconds};
        Note("waited");
    }

    // The coroutine keeps a reference and not a copy, so the caller's bool must outlive the
    // routine.
    Routine Until(const bool& flag)
    {
        FrameGuard guard(*Counter);
        co_await WaitUntil{[&flag] { return flag; }};
        Note("flag");
    }

    // Never returns by itself; its guard is released only when the suspended frame is destroyed
    // from outside.
    Routine Forever()
    {
        FrameGuard guard(*Counter);
        for (;;)
        {
            Note("tick");
            co_await NextFrame{};
        }
    }

    /// Stops everything running here, itself included, and starts a fresh routine in its place.
    Routine Replace()
    {
        FrameGuard guard(*Counter);
        co_await NextFrame{};
        // This routine is among those stopped, but its frame is in use right now, so it must stay
        // alive until the next co_await.
        StopAllCoroutines();
        // Started after the stop, so the stop must not reach it.
        StartCoroutine(Frames(1));
        Note("after stop");
        co_await NextFrame{};
        // Must never be noted: the routine was stopped before it could resume here.
        Note("resumed after stop");
    }
};

class RoutineTest : public ::testing::Test
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_World.Step(Frame);
    }
    using Steps = std::vector<std::string>;

    World m_World;
    GameObject& m_Object = m_World.CreateGameObject("Runner");
    Runner& m_Runner = m_Object.AddComponent<Runner>();
};
} // namespace

TEST_F(RoutineTest, FirstSegmentRunsInsideStartCoroutineThenOneFramePerWait)
{
    const RoutineHandle handle = m_Runner.StartCoroutine(m_Runner.Frames(2));
    EXPECT_TRUE(handle);
    EXPECT_EQ(m_Runner.Steps, (Steps{"begin@0"}));
    Frames(1);
    EXPECT_EQ(m_Runner.Steps, (Steps{"begin@0"}));
    Frames(1);
    EXPECT_EQ(m_Runner.Steps, (Steps{"begin@0", "end@2"}));
    EXPECT_EQ(m_Runner.Live, 0) << "a finished routine frees its frame";
}

TEST_F(RoutineTest, WaitSecondsCountsGameTimeAndStandsStillAtTimeScaleZero)
{
    m_Runner.StartCoroutine(m_Runner.Seconds(0.1f));
    Frames(11);
    EXPECT_TRUE(m_Runner.Steps.empty());
    Frames(1);
    EXPECT_EQ(m_Runner.Steps, (Steps{"waited@12"})) << "0.1 s is twelve 1/120 s frames";

    m_Runner.StartCoroutine(m_Runner.Seconds(0.05f));
    Frames(3);
    // Three of the six frames that make 0.05 s have passed, and scaled time now stands still while
    // the frame count goes on.
    Time::SetTimeScale(0.0f);
    Frames(100);
    EXPECT_EQ(m_Runner.Steps.size(), 1u) << "paused time does not pass";
    Time::SetTimeScale(1.0f);
    Frames(2);
    EXPECT_EQ(m_Runner.Steps.size(), 1u);
    Frames(1);
    // 12 frames before the start, 3 running, 100 paused and 3 more give frame 118.
    EXPECT_EQ(m_Runner.Steps.back(), "waited@118");
}

TEST_F(RoutineTest, WaitUntilResumesInTheFrameTheConditionHolds)
{
    bool flag = false;
    m_Runner.StartCoroutine(m_Runner.Until(flag));
    Frames(5);
    EXPECT_TRUE(m_Runner.Steps.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(m_Runner.Steps, (Steps{"flag@6"}));

    // A condition already true does not wait at all.
    m_Runner.StartCoroutine(m_Runner.Until(flag));
    EXPECT_EQ(m_Runner.Steps.back(), "flag@6");
}

TEST_F(RoutineTest, StopCoroutineByHandleStopsOnlyThatOne)
{
    const RoutineHandle stopped = m_Runner.StartCoroutine(m_Runner.Forever());
    m_Runner.StartCoroutine(m_Runner.Frames(3));
    EXPECT_EQ(m_Runner.Live, 2);
    Frames(1);
    m_Runner.StopCoroutine(stopped);
    EXPECT_EQ(m_Runner.Live, 1);
    Frames(3);
    // Steps within a frame follow the order of starting. The stop falls between frames 1 and 2, so
    // there is no "tick@2", while the other routine still ends on frame 3.
    EXPECT_EQ(m_Runner.Steps, (Steps{"tick@0", "begin@0", "tick@1", "end@3"}));
    EXPECT_EQ(m_Runner.Live, 0);
}

TEST_F(RoutineTest, StopAllFromInsideARoutineLetsItFinishItsStepAndKeepsTheNewOne)
{
    m_Runner.StartCoroutine(m_Runner.Forever());
    m_Runner.StartCoroutine(m_Runner.Replace());
    Frames(1);
    // Forever ticked at 0 and 1; Replace stopped both, started Frames(1) and finished its own step.
    EXPECT_EQ(m_Runner.Steps, (Steps{"tick@0", "tick@1", "begin@1", "after stop@1"}));
    Frames(3);
    EXPECT_EQ(m_Runner.Steps, (Steps{"tick@0", "tick@1", "begin@1", "after stop@1", "end@2"}));
    // All three frames are gone: Forever and Replace by the stop, the new one by ending.
    EXPECT_EQ(m_Runner.Live, 0);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesBelowAndReactivationDoesNotResumeThem)
{
    GameObject& child = m_World.CreateGameObject("Child", &m_Object.GetTransform());
    Runner& below = child.AddComponent<Runner>();
    below.StartCoroutine(below.Forever());
    m_Runner.StartCoroutine(m_Runner.Forever());
    Frames(1);
    // Only the parent is switched off, yet the child's routines must go as well.
    m_Object.SetActive(false);
    EXPECT_EQ(below.Live, 0);
    EXPECT_EQ(m_Runner.Live, 0);
    m_Object.SetActive(true);
    Frames(2);
    // The two frames after reactivation add no ticks.
    EXPECT_EQ(below.Steps, (Steps{"tick@0", "tick@1"}));
}

TEST_F(RoutineTest, DisablingTheBehaviourDoesNotStopItsRoutines)
{
    m_Runner.StartCoroutine(m_Runner.Forever());
    m_Runner.SetEnabled(false);
    Frames(1);
    // Disabling the behaviour differs from deactivating its object: the routine ticks on.
    EXPECT_EQ(m_Runner.Steps, (Steps{"tick@0", "tick@1"}));
}

TEST_F(RoutineTest, IsNotStartedOnAnInactiveObject)
{
    m_Object.SetActive(false);
    LogCapture log;
    const RoutineHandle handle = m_Runner.StartCoroutine(m_Runner.Frames(1));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(m_Runner.Steps.empty());
    // Calling Frames(1) only creates the routine. Its body, and with it the guard, would first run
    // inside StartCoroutine, which refused.
    EXPECT_EQ(m_Runner.Live, 0);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Runner"), std::string::npos);
}

TEST_F(RoutineTest, DestroyingTheOwnerFreesItsRoutines)
{
    int live = 0;
    Runner& doomed = m_World.CreateGameObject("Doomed").AddComponent<Runner>();
    // Must be set before the routines start, because their guards bind to it and the component's
    // own Live dies with it.
    doomed.Counter = &live;
    doomed.StartCoroutine(doomed.Forever());
    doomed.StartCoroutine(doomed.Seconds(5.0f));
    EXPECT_EQ(live, 2);
    m_World.Destroy(doomed.GetGameObject());
    Frames(1);
    EXPECT_EQ(live, 0);
    // One more step shows that nothing tries to resume the freed routines.
    Frames(1);
}
