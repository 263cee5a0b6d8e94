/*
 * Tests how a camera maps between world and screen and how the main camera is chosen. Each test
 * places cameras in a fresh world through Make, on a portrait screen of fixed size. The mapping
 * tests send points to the screen and back or check known angles, and the last one compares depth,
 * rect and enabled state.
 */
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
class CameraTest : public ::testing::Test
{
protected:
    World m_World;
    Camera& Make(const char* name, glm::vec3 position, glm::vec3 euler)
    {
        GameObject& object = m_World.CreateGameObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<Camera>();
    }
    // Makes (270, 480) the centre of the screen and y = 960 its top edge in the tests below.
    void SetUp() override { Screen::SetSize(540, 960); }
};
} // namespace

TEST_F(CameraTest, ScreenPointsAndRaysAreInverses)
{
    Camera& camera = Make("Main", {1, 2, -3}, {20, 30, 0});
    const struct
    {
        glm::vec3 World;
    } cases[] = {{{1, 2, 10}}, {{-4, 0, 5}}, {{3, 1, 0}}, {{0, 0, 2}}};
    for (const auto& c : cases)
    {
        const glm::vec3 screen = camera.WorldToScreenPoint(c.World);
        ASSERT_GT(screen.z, 0.0f);
        const Ray ray = camera.ScreenPointToRay(screen);
        const glm::vec3 back = camera.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, c.World), 0.0f, 1e-3f);
        // The ray passes through the world point.
        const glm::vec3 toPoint = c.World - ray.Origin;
        // The cross product of two parallel unit vectors is zero.
        EXPECT_NEAR(glm::length(glm::cross(ray.Direction, glm::normalize(toPoint))), 0.0f, 1e-4f);
    }
}

TEST_F(CameraTest, CentreLooksAlongForwardAndTheTopEdgeIsHalfTheFieldOfViewUp)
{
    Camera& camera = Make("Main", {0, 0, 0}, {0, 90, 0}); // facing world +x
    const Ray centre = camera.ScreenPointToRay({270, 480, 0});
    EXPECT_NEAR(centre.Direction.x, 1.0f, 1e-5f);
    const Ray top = camera.ScreenPointToRay({270, 960, 0});
    // The ray through the top edge rises 30 degrees, half of the camera's default 60 degree
    // vertical field of view.
    EXPECT_NEAR(glm::degrees(std::asin(top.Direction.y)), 30.0f, 1e-3f);
    // Right on screen is world -z for a camera that faces +x in a left-handed world.
    EXPECT_GT(camera.WorldToScreenPoint({5, 0, -1}).x, 270.0f);
    EXPECT_LT(camera.WorldToScreenPoint({-5, 0, 0}).z, 0.0f) << "behind the camera";
}

TEST_F(CameraTest, MainIsTheLowestDepthFullScreenCamera)
{
    Camera& high = Make("High", {}, {});
    high.SetDepth(5);
    Camera& inset = Make("Inset", {}, {});
    inset.SetDepth(-5);
    inset.SetRect({0.1f, 0.1f, 0.3f, 0.3f});
    Camera& low = Make("Low", {}, {});
    low.SetDepth(1);
    // In depth order the cameras are -5, 1 and 5. The inset comes first but covers only part of
    // the screen, so Main passes over it to low, and to high once low is disabled.
    EXPECT_EQ(Camera::Main(), &low);
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{&inset, &low, &high}));
    low.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &high);
}
