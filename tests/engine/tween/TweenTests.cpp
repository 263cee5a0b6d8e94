/*
 * Runs tweens inside a stepped world and checks where they start, where they land and how often
 * their completion runs. A tween is made through Tween, belongs to the world's TweenSystem and
 * moves when the world steps; the handle can be dropped, and the tween found again through its
 * target. Most tests make a transform, start a tween with a Completion as its callback, run some
 * frames and compare exact positions and call counts. The later ones cover what ends a tween
 * early: completing it, killing it, or destroying its target or link.
 */
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
constexpr double FrameTime = 1.0 / 60.0;

/// Counts completions and notes where the tweened transform was when each ran.
struct Completion
{
    int Calls = 0;
    glm::vec3 SeenPosition{0.0f};
    // May stay null, in which case completions are counted and no position is noted.
    Transform* Watched = nullptr;

    void OnComplete()
    {
        ++Calls;
        if (Watched) SeenPosition = Watched->Position();
    }
    // The delegate holds this object's address, so a Completion must stay where it is for as long
    // as its tween can still run.
    Delegate<void()> Callback() { return Delegate<void()>(this, &Completion::OnComplete); }
};

class TweenTest : public ::testing::Test
{
protected:
    // Shakes draw on random numbers; a fixed seed gives the same wobble on every run.
    void SetUp() override { Random::InitState(7); }

    Transform& Make(const char* name, glm::vec3 position = glm::vec3(0.0f))
    {
        Transform& t = m_World.CreateGameObject(name).GetTransform();
        t.SetPosition(position);
        return t;
    }
    // Rounds to the nearest whole frame, so 0.1 s is 6 steps even if the division comes out
    // slightly below 6.
    void Run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / FrameTime)); ++i)
            m_World.Step(FrameTime);
    }
    std::size_t Playing() { return m_World.Extension<TweenSystem>().PlayingCount(); }

    World m_World;
};

TweenGetter LocalPositionOf(Transform& t)
{
    return TweenGetter(&t, &Transform::LocalPosition);
}
TweenSetter SetLocalPositionOf(Transform& t)
{
    return TweenSetter(&t, &Transform::SetLocalPosition);
}
} // namespace

// The win window's coins: back away from the label first, then land on it exactly.
TEST_F(TweenTest, InBackMoveBacksAwayThenLandsExactlyOnItsTarget)
{
    Transform& coin = Make("Coin", {1.0f, 2.0f, 0.0f});
    const glm::vec3 label(-3.7f, 8.1f, 0.25f);
    Completion done;
    done.Watched = &coin;
    Tween::Move(coin, label, 1.0f).SetEase(Ease::InBack).OnComplete(done.Callback());

    const float startDistance = glm::distance(coin.Position(), label);
    m_World.Step(FrameTime);
    // InBack goes below zero at first, so after one frame the coin is farther from the label than
    // at the start.
    EXPECT_GT(glm::distance(coin.Position(), label), startDistance);

    Run(1.0);
    // Compared exactly, although the label's coordinates have no exact binary form: the end has to
    // be the target itself and not a start plus a scaled difference that may be off by a rounding
    // error.
    EXPECT_EQ(coin.Position(), label);
    EXPECT_EQ(done.Calls, 1);
    EXPECT_EQ(done.SeenPosition, label); // written before the completion ran
    EXPECT_FALSE(Tween::IsTweening(coin));
    Run(0.5);
    EXPECT_EQ(done.Calls, 1);
}

TEST_F(TweenTest, MoveStartsFromWhereTheObjectIsAtItsFirstStep)
{
    Transform& t = Make("Mover");
    Tween::Move(t, {10.0f, 0.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    t.SetPosition({4.0f, 0.0f, 0.0f}); // moved by game code after the tween was made
    Run(0.5);
    // Halfway from 4 to 10 is 7. Had the start been read when the tween was made, it would be
    // halfway from 0 to 10, which is 5.
    EXPECT_NEAR(t.Position().x, 7.0f, 1e-4f);
}

TEST_F(TweenTest, SnappingWritesWholeUnits)
{
    Transform& t = Make("Snapper");
    // The target is rounded as well, so 10.4 ends at 10. The 40 frames below cover the 30 of the
    // tween and some after it.
    Tween::MoveLocal(t, {10.4f, -3.0f, 0.0f}, 0.5f).SetSnapping(true);
    for (int i = 0; i < 40; ++i)
    {
        m_World.Step(FrameTime);
        const glm::vec3 p = t.LocalPosition();
        EXPECT_EQ(p, glm::round(p));
    }
    EXPECT_EQ(t.LocalPosition(), glm::vec3(10.0f, -3.0f, 0.0f));
}

TEST_F(TweenTest, DelayHoldsTheStart)
{
    Transform& t = Make("Late");
    Tween::Move(t, {1.0f, 0.0f, 0.0f}, 0.5f).SetDelay(0.25f);
    // 12 frames are 0.2 s, still inside the delay. With 36 more it is 0.8 s, past the 0.75 s that
    // delay and duration take together.
    Run(0.2);
    EXPECT_EQ(t.Position(), glm::vec3(0.0f));
    Run(0.6);
    EXPECT_EQ(t.Position(), glm::vec3(1.0f, 0.0f, 0.0f));
}

namespace
{
struct ShakeCase
{
    const char* Name;
    ShakeMode Mode;
    bool FadeOut;
    AxisMask Axes;
    float Duration;
};

// GoogleTest finds this by its name and argument type when it prints a parameter, so it has to
// stay in the same namespace as ShakeCase.
void PrintTo(const ShakeCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ShakeTest : public TweenTest, public ::testing::WithParamInterface<ShakeCase>
{
};
} // namespace

TEST_P(ShakeTest, WobblesWithinItsStrengthAndReturnsExactlyToItsStart)
{
    const ShakeCase& c = GetParam();
    Transform& t = Make("Tile");
    const glm::vec3 start(1.25f, -2.5f, 3.75f);
    t.SetLocalPosition(start);
    const glm::vec3 strength(2.0f, 3.0f, 4.0f);
    Completion done;
    Tween::Shake(LocalPositionOf(t), SetLocalPositionOf(t), c.Duration, strength, 10, 90.0f, c.FadeOut,
                 c.Mode, c.Axes)
        .SetTarget(t)
        .OnComplete(done.Callback());

    bool moved = false;
    const int frames = static_cast<int>(std::lround(c.Duration / FrameTime));
    // Stops one frame before the end, 29 of 30 for half a second, so the completion must not have
    // run yet when it is checked below.
    for (int i = 0; i < frames - 1; ++i)
    {
        m_World.Step(FrameTime);
        const glm::vec3 offset = t.LocalPosition() - start;
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_LE(std::abs(offset[axis]), strength[axis] + 1e-4f) << "frame " << i;
            // An axis left out of the mask must not move at all: in the OnlyZ case x and y stay
            // exactly at their start.
            if (!HasAxis(c.Axes, axis))
            {
                EXPECT_EQ(offset[axis], 0.0f) << "axis " << axis << " is not shaken";
            }
        }
        // One clear displacement is enough. Without this check a shake that never moved would pass
        // the limits above.
        moved = moved || glm::length(offset) > 0.1f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(done.Calls, 0);
    Run(0.1);
    // Must hold without fading out too, where the wobble is still at full strength near the end
    // and has to be put back in one go.
    EXPECT_EQ(t.LocalPosition(), start);
    EXPECT_EQ(done.Calls, 1);
}

// The lambda makes Name the last part of the test's name, so names must be unique and may not
// contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShakeTest,
    ::testing::Values(ShakeCase{"Full", ShakeMode::Full, true, AxisMask::All, 0.5f},
                      ShakeCase{"FullSteady", ShakeMode::Full, false, AxisMask::All, 1.0f},
                      ShakeCase{"Harmonic", ShakeMode::Harmonic, true, AxisMask::All, 0.5f},
                      ShakeCase{"OnlyZ", ShakeMode::Harmonic, true, AxisMask::Z, 0.5f},
                      ShakeCase{"XAndY", ShakeMode::Full, true, AxisMask::X | AxisMask::Y, 0.5f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TweenTest, CompletingATargetJumpsEachOfItsTweensToTheEndAndCompletesThemOnce)
{
    Transform& a = Make("A");
    Transform& b = Make("B");
    Completion moveDone;
    Completion scaleDone;
    Completion otherDone;
    Tween::Move(a, {5.0f, 0.0f, 0.0f}, 2.0f).OnComplete(moveDone.Callback());
    Tween::Move(b, {0.0f, 5.0f, 0.0f}, 2.0f).OnComplete(otherDone.Callback());
    Run(0.5);
    // Not stepped yet when completed: it still reads its start and lands on its end.
    Tween::To(TweenGetter(&a, &Transform::LocalScale), TweenSetter(&a, &Transform::SetLocalScale),
              glm::vec3(3.0f), 1.0f)
        .SetTarget(a)
        .OnComplete(scaleDone.Callback());

    // Returns how many tweens were completed, here the half-finished move and the scale that has
    // not had a step. B's tween has another target and is left alone.
    EXPECT_EQ(Tween::Complete(a), 2);
    EXPECT_EQ(a.Position(), glm::vec3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(moveDone.Calls, 1);
    EXPECT_EQ(scaleDone.Calls, 1);
    EXPECT_FALSE(Tween::IsTweening(a));

    EXPECT_EQ(Tween::Complete(a), 0);
    Run(2.0);
    EXPECT_EQ(moveDone.Calls, 1);
    EXPECT_EQ(scaleDone.Calls, 1);
    EXPECT_EQ(otherDone.Calls, 1); // B's tween ran its own course
    EXPECT_EQ(b.Position(), glm::vec3(0.0f, 5.0f, 0.0f));
}

namespace
{
/// The shop tile's wobble: complete what is running on the target, then shake its z rotation
/// again and put it back to none at the end.
struct Wobbler
{
    Transform* Target = nullptr;
    int Resets = 0;

    glm::vec3 Read() const { return math::ToEuler(Target->LocalRotation()); }
    // Drops x and y, so although the shake is given a strength on three axes, the tile turns about
    // z alone.
    void Write(const glm::vec3& euler) { Target->SetLocalRotation(math::Euler(0.0f, 0.0f, euler.z)); }
    void Reset()
    {
        ++Resets;
        Target->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    void Wobble()
    {
        // Has to come first. It finishes the running shake and so calls Reset, and the new shake
        // then reads an upright tile as its start. Otherwise it would take a half-turned angle as
        // the rest position and return to that.
        Tween::Complete(*Target);
        Tween::Shake(TweenGetter(this, &Wobbler::Read), TweenSetter(this, &Wobbler::Write), 0.5f,
                     glm::vec3(75.0f), 10, 25.0f, true, ShakeMode::Harmonic)
            .SetTarget(*Target)
            .OnComplete(Delegate<void()>(this, &Wobbler::Reset));
    }
};
} // namespace

TEST_F(TweenTest, AWobbleClickedAgainRestartsFromTheCompletedState)
{
    Wobbler wobbler;
    wobbler.Target = &Make("Tile");
    wobbler.Wobble();
    Run(0.1);
    EXPECT_GT(math::Angle(wobbler.Target->LocalRotation(), glm::quat(1, 0, 0, 0)), 0.5f);

    wobbler.Wobble();
    // The first shake was cut short at 0.1 s, so this reset can have come from nowhere but the
    // Complete inside the second Wobble.
    EXPECT_EQ(wobbler.Resets, 1);
    EXPECT_EQ(wobbler.Target->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(Playing(), 1u);

    Run(0.6);
    EXPECT_EQ(wobbler.Resets, 2);
    EXPECT_EQ(wobbler.Target->LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(Playing(), 0u);
}

TEST_F(TweenTest, ATweenDiesWithItsTargetOrItsLink)
{
    const struct
    {
        const char* Name;
        bool Immediate;
        bool DestroyLink;
    } cases[] = {{"Destroy", false, false}, {"DestroyImmediate", true, false}, {"Link", false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Transform& t = Make("Coin");
        // Created in each case but linked in the last one alone, where destroying it must end a
        // tween whose target lives on.
        GameObject& window = m_World.CreateGameObject("Window");
        Completion done;
        TweenHandle handle = Tween::Move(t, {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete(done.Callback());
        if (c.DestroyLink) handle.SetLink(window);
        Run(0.25);
        GameObject& victim = c.DestroyLink ? window : t.GetGameObject();
        if (c.Immediate)
            m_World.DestroyImmediate(victim);
        else
            m_World.Destroy(victim);
        m_World.Step(FrameTime); // a deferred destroy lands at the end of this frame
        // `t` may be read just in the link case, where its object survives. In the others it
        // refers to a destroyed transform, so a zero that is never compared stands in.
        const glm::vec3 at = c.DestroyLink ? t.Position() : glm::vec3(0.0f);
        // Long enough for the tween to have finished had it lived on, so a count of zero means it
        // really ended.
        Run(1.5);
        EXPECT_EQ(done.Calls, 0);
        EXPECT_FALSE(handle.IsPlaying());
        EXPECT_EQ(Playing(), 0u);
        // The object that was not the victim is removed here, so the next case does not start with
        // leftovers.
        if (c.DestroyLink)
        {
            EXPECT_EQ(t.Position(), at);
            m_World.DestroyImmediate(t.GetGameObject());
        }
        else
            m_World.DestroyImmediate(window);
    }
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndOldHandlesDoNotReachReusedRecords)
{
    Transform& t = Make("T");
    Completion first;
    TweenHandle old = Tween::Move(t, {1.0f, 0.0f, 0.0f}, 0.1f).OnComplete(first.Callback());
    Run(0.2);
    EXPECT_EQ(first.Calls, 1);

    // Many at once: more than the pool holds up front.
    std::vector<Completion> done(TweenSystem::InitialCapacity + 8);
    // The callbacks point into the vector, which already has its final size, so its elements do
    // not move while the tweens exist.
    for (Completion& c : done)
        Tween::Move(t, {2.0f, 0.0f, 0.0f}, 0.5f).OnComplete(c.Callback());
    // The tween behind this handle has finished, and one of the new tweens may now use its record.
    // Both calls must do nothing: had either reached a new tween, the number playing would be one
    // lower.
    old.Kill();
    old.Complete();
    EXPECT_EQ(Playing(), done.size());

    EXPECT_EQ(Tween::Kill(t), static_cast<int>(done.size()));
    Run(1.0);
    for (const Completion& c : done)
        EXPECT_EQ(c.Calls, 0);
    EXPECT_NE(t.Position(), glm::vec3(2.0f, 0.0f, 0.0f));
}

// A completion that starts the next tween: the new one waits for the next frame.
TEST_F(TweenTest, ATweenStartedByACompletionTakesItsFirstStepNextFrame)
{
    struct Chain
    {
        Transform* T = nullptr;
        void Next() { Tween::Move(*T, {0.0f, 10.0f, 0.0f}, 1.0f).SetEase(Ease::Linear); }
    } chain;
    Transform& t = Make("T");
    chain.T = &t;
    // Lasts exactly one frame, so the first step finishes it and starts the next tween from inside
    // the completion.
    Tween::Move(t, {1.0f, 0.0f, 0.0f}, 1.0f / 60.0f).OnComplete(Delegate<void()>(&chain, &Chain::Next));
    m_World.Step(FrameTime);
    // Were the new tween stepped in the same frame, y would already have left zero here, and the
    // check after the second step would find about 20/60 instead of 10/60.
    EXPECT_EQ(t.Position(), glm::vec3(1.0f, 0.0f, 0.0f));
    m_World.Step(FrameTime);
    EXPECT_NEAR(t.Position().y, 10.0f / 60.0f, 1e-4f);
}
