#include "engine/core/MathUtil.h"
#include <bit>
#include <cstdint>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

/// Every component the same to the bit (so +0 is not -0).
::testing::AssertionResult SameBits(const glm::quat& actual, const glm::quat& expected)
{
    for (int i = 0; i < 4; ++i)
        if (Bits(actual[i]) != Bits(expected[i]))
            return ::testing::AssertionFailure()
                   << glm::to_string(actual) << " is not " << glm::to_string(expected);
    return ::testing::AssertionSuccess();
}

/// The rotation Euler has always built, three angle-axis turns applied roll, pitch, then yaw.
glm::quat ByAngleAxis(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
} // namespace

// Headings are built every physics step and their rotations go into the physics world: any
// shortcut must give the very same quaternion, or a replay drifts from the recording.
TEST(MathUtilTest, EulerIsTheAngleAxisProductToTheBit)
{
    const glm::vec3 cases[] = {
        {0.0f, 0.0f, 0.0f},   {0.0f, 90.0f, 0.0f},  {0.0f, -135.5f, 0.0f},  {0.0f, 721.25f, 0.0f},
        {0.0f, -0.0f, 0.0f},  {-0.0f, 30.0f, 0.0f}, {0.0f, 30.0f, -0.0f},   {-0.0f, -0.0f, -0.0f},
        {20.0f, 90.0f, 0.0f}, {0.0f, 45.0f, 12.5f}, {10.0f, 200.0f, 30.0f}, {1e-30f, 15.0f, 0.0f},
    };
    for (const glm::vec3& degrees : cases)
    {
        SCOPED_TRACE(glm::to_string(degrees));
        EXPECT_TRUE(SameBits(math::Euler(degrees), ByAngleAxis(degrees)));
    }
}

TEST(MathUtilTest, ToEulerYawIsToEulersYawToTheBit)
{
    const glm::quat cases[] = {
        glm::quat(1, 0, 0, 0),
        math::Euler(0, 90, 0),
        math::Euler(0, -90, 0),
        math::Euler(0, 180, 0),
        math::Euler(0, 359.99f, 0),
        math::Euler(0, -0.001f, 0),
        math::Euler(30, 200, 10),
        math::Euler(89.9f, 45, 0),
        math::Euler(-89.9f, 300, 170),
        glm::quat(2.0f, 0.1f, -3.0f, 0.2f), // not of unit length
        glm::quat(-1, 0, 0, 0),
        math::LookRotation({1, -1, 2}),
        math::LookRotation({-0.3f, 0.0f, -5.0f}),
    };
    for (const glm::quat& rotation : cases)
    {
        SCOPED_TRACE(glm::to_string(rotation));
        const float yaw = math::ToEulerYaw(rotation);
        EXPECT_EQ(Bits(yaw), Bits(math::ToEuler(rotation).y)) << yaw;
        EXPECT_GE(yaw, 0.0f);
        EXPECT_LT(yaw, 360.0f);
    }
}
