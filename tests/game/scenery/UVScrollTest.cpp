/*
 * Checks that a texture offset equals game time multiplied by speed, wrapped into the range from 0
 * up to but not including 1. The table of cases tests the pure calculation in OffsetAt, and the
 * fixture tests the component that writes it to a material while a world is stepped. Two renderers
 * share that material, and the result is read through the one without the scroller. The remaining
 * tests cover uneven frames, a disabled scroller and objects that lack a renderer or a material.
 */
#include "scenery/UVScroll.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include <gtest/gtest.h>

namespace
{
struct ScrollCase
{
    const char* Name;
    float SpeedX;
    float SpeedY;
    double Seconds;
    glm::vec2 Expected;
};

const ScrollCase ScrollCases[] = {
    {"StillStaysAtZero", 0.0f, 0.0f, 7.3, {0.0f, 0.0f}},
    {"OneAxisStill", 0.1f, 0.0f, 5.0, {0.5f, 0.0f}},
    {"HalfWayAtFiveSeconds", 0.1f, 0.1f, 5.0, {0.5f, 0.5f}},
    {"WrapsToZeroAtTenSeconds", 0.1f, 0.1f, 10.0, {0.0f, 0.0f}},
    {"PastTheWrap", 0.1f, 0.25f, 12.5, {0.25f, 0.125f}},
    {"NegativeWrapsUpwards", -0.1f, -0.25f, 3.0, {0.7f, 0.25f}},
    {"NegativeWholeTurns", -0.1f, -0.5f, 10.0, {0.0f, 0.0f}},
    // Just below a whole turn: must not round up to 1 on the way to float.
    {"NegativeHairBelowZero", -0.1f, 0.0f, 1e-9, {0.0f, 0.0f}},
};

class UVScrollOffsetTest : public ::testing::TestWithParam<ScrollCase>
{
};

class UVScrollTest : public ::testing::Test
{
protected:
    /// Two renderers sharing one material; the scroller sits on the first.
    UVScroll& AddScroller(float speedX, float speedY)
    {
        // A start offset other than zero shows that the scroller replaces the offset: a still axis
        // must read 0 afterwards, not 0.6.
        m_Material.SetTextureOffset(engine::Material::MainTexProperty, {0.3f, 0.6f});
        for (engine::GameObject* board : {&m_Board, &m_OtherBoard})
            board->AddComponent<engine::MeshRenderer>().SetSharedMaterial(&m_Material);
        UVScroll& scroll = m_Board.AddComponent<UVScroll>();
        scroll.scrollSpeedX = speedX;
        scroll.scrollSpeedY = speedY;
        return scroll;
    }

    /// What the other renderer shows: the shared material's offset.
    glm::vec2 Shown() const
    {
        // Reading through the other board would miss the change if the scroller wrote to a private
        // copy of the material.
        return m_OtherBoard.GetComponent<engine::MeshRenderer>()->SharedMaterial()->GetTextureOffset(
            engine::Material::MainTexProperty);
    }

    engine::World m_World;
    engine::Material m_Material;
    engine::GameObject& m_Board = m_World.CreateGameObject("Board");
    engine::GameObject& m_OtherBoard = m_World.CreateGameObject("OtherBoard");
};
} // namespace

TEST_P(UVScrollOffsetTest, OffsetIsTheWrappedProductOfTimeAndSpeed)
{
    const ScrollCase& c = GetParam();
    const glm::vec2 offset = UVScroll::OffsetAt(c.Seconds, c.SpeedX, c.SpeedY);
    EXPECT_NEAR(offset.x, c.Expected.x, 1e-5f);
    EXPECT_NEAR(offset.y, c.Expected.y, 1e-5f);
    // The range needs its own check, because a slightly negative value would still pass the
    // tolerance around 0.
    for (const float part : {offset.x, offset.y})
    {
        EXPECT_GE(part, 0.0f);
        EXPECT_LT(part, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UVScrollOffsetTest, ::testing::ValuesIn(ScrollCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UVScrollTest, ScrollsTheSharedMaterialFromTheGameTimeEveryFrame)
{
    AddScroller(0.1f, 0.0f);
    // Ten half-second steps reach 5 s, where 0.1 * 5 is 0.5; the second ten reach 10 s, where the
    // product is a whole turn. Halves add up exactly in binary, so the clock does not stop just
    // short of the wrap.
    for (int frame = 1; frame <= 10; ++frame)
        m_World.Step(0.5);
    EXPECT_NEAR(Shown().x, 0.5f, 1e-5f);
    EXPECT_EQ(Shown().y, 0.0f);
    for (int frame = 1; frame <= 10; ++frame)
        m_World.Step(0.5);
    EXPECT_NEAR(Shown().x, 0.0f, 1e-5f) << "wraps at 10 s instead of creeping towards 1";
}

TEST_F(UVScrollTest, FollowsTheClockRatherThanSummingFrames)
{
    // Added well into the game, then uneven frames, an empty one and a jump: the offset depends on
    // the game time alone, not on how long the scroller has run or how its frames were cut.
    m_World.Step(3.0);
    UVScroll& scroll = AddScroller(-0.3f, 0.2f);
    const double frames[] = {0.013, 0.5, 0.0, 1.0 / 120.0, 2.75, 0.031};
    for (const double dt : frames)
    {
        m_World.Step(dt);
        // After the first frame the clock is at 3.013 s, so x is -0.9039 wrapped to 0.0961. A
        // scroller summing its own frames would lack the first three seconds.
        const glm::vec2 expected = UVScroll::OffsetAt(m_World.GetClock().Time, -0.3f, 0.2f);
        EXPECT_NEAR(Shown().x, expected.x, 1e-6f);
        EXPECT_NEAR(Shown().y, expected.y, 1e-6f);
        EXPECT_GE(Shown().x, 0.0f);
        EXPECT_LT(Shown().x, 1.0f);
    }
    scroll.SetEnabled(false);
    const glm::vec2 held = Shown();
    // At this speed 0.7 s would move x by 0.21, so exact equality shows that nothing was written.
    m_World.Step(0.7);
    EXPECT_EQ(Shown(), held) << "a disabled scroller leaves the material alone";
}

TEST_F(UVScrollTest, WithoutARendererOrMaterialItDoesNothing)
{
    // One object has no renderer, the other a renderer without a material. Stepping must get
    // through both and must not create a material on the way.
    engine::GameObject& bare = m_World.CreateGameObject("Bare");
    bare.AddComponent<UVScroll>();
    engine::GameObject& plain = m_World.CreateGameObject("Plain");
    plain.AddComponent<engine::MeshRenderer>();
    plain.AddComponent<UVScroll>();
    m_World.Step(0.5);
    m_World.Step(0.5);
    EXPECT_EQ(plain.GetComponent<engine::MeshRenderer>()->SharedMaterial(), nullptr);
}
