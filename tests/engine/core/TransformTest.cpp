/*
 * Pins down the rotation conventions of the math helpers and the behaviour of Transform in a
 * hierarchy. The first tests fix the axes: +z is forward, positive yaw turns it towards +x, and
 * positive pitch tips it down. The fixture then puts a child below a moved, turned and doubled
 * parent, and the tests read and write world values through that chain. Expected numbers are
 * worked out by hand and compared within a tolerance, except where WorldPose has to match to the
 * bit. Other tests cover reparenting, lookup by path and the version counter that reports pose
 * changes.
 */
#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
constexpr float Tolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected)
{
    // The limit is absolute and holds for each component. A NaN fails the comparison and so counts
    // as a difference.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(Tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

/// Same rotation (q and -q are the same turn).
::testing::AssertionResult Near(const glm::quat& actual, const glm::quat& expected)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1 and
    // -1 both mean the same turn. The cosine is flat near zero: a tolerance of 1e-4 admits about
    // 1.6 degrees.
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) <= Tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

/// A parent moved, turned a quarter to the right and doubled, with one child below it.
class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Parent.SetLocalPosition({10, 0, 0});
        m_Parent.SetLocalRotation(math::Euler(0, 90, 0));
        m_Parent.SetLocalScale(glm::vec3(2.0f));
        // Doubled this is (2, 0, 0), the quarter turn makes it (0, 0, -2), and the parent's
        // position brings it to (10, 0, -2) in the world.
        m_Child.SetLocalPosition({1, 0, 0});
    }

    World m_World;
    // Declared between the world and the child because it is created from the one and passed to
    // the other.
    Transform& m_Parent = m_World.CreateGameObject("Parent").GetTransform();
    Transform& m_Child = m_World.CreateGameObject("Child", &m_Parent).GetTransform();
};
} // namespace

TEST(MathConventionsTest, YawTurnsForwardTowardsRightAndPitchUpLooksDown)
{
    const glm::vec3 forward(0, 0, 1);
    EXPECT_TRUE(Near(math::Euler(0, 90, 0) * forward, {1, 0, 0}));
    EXPECT_TRUE(Near(math::Euler(0, -90, 0) * forward, {-1, 0, 0}));
    const glm::vec3 pitched = math::Euler(20, 0, 0) * forward;
    EXPECT_LT(pitched.y, 0.0f);
    // Pitch 20 gives y = -sin(20°), about -0.342.
    EXPECT_NEAR(pitched.y, -std::sin(glm::radians(20.0f)), Tolerance);
    // Roll turns about forward and leaves it alone.
    EXPECT_TRUE(Near(math::Euler(0, 0, 45) * forward, forward));
    EXPECT_NEAR(math::Yaw({1, 0, 0}), 90.0f, Tolerance);

    World world;
    Transform& t = world.CreateGameObject("Head").GetTransform();
    t.SetEulerAngles({20, 90, 0});
    // Pitch and yaw together give (cos 20°, -sin 20°, 0), about (0.94, -0.34, 0).
    EXPECT_GT(t.Forward().x, 0.9f);
    EXPECT_LT(t.Forward().y, 0.0f);
    EXPECT_NEAR(t.EulerAngles().x, 20.0f, 1e-3f);
    EXPECT_NEAR(t.EulerAngles().y, 90.0f, 1e-3f);
}

TEST(MathConventionsTest, EulerAnglesRoundTripInTheHalfOpenRange)
{
    // Each pitch lies within 90 degrees of level, counting 350 as -10. Beyond that, a second set
    // of angles describes the same rotation and the comparison by component would lose its
    // meaning.
    const glm::vec3 cases[] = {{0, 0, 0},    {20, 90, 0}, {10, 200, 30},
                               {350, 45, 5}, {0, 359, 0}, {-30, -90, 0}};
    for (const glm::vec3& degrees : cases)
    {
        SCOPED_TRACE(glm::to_string(degrees));
        const glm::vec3 back = math::ToEuler(math::Euler(degrees));
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(Near(math::Euler(back), math::Euler(degrees)));
        // glm::mod rounds down, so -30 becomes 330 and matches the range that ToEuler returns.
        const glm::vec3 wrapped = glm::mod(degrees, glm::vec3(360.0f));
        // DeltaAngle takes the short way round, so 359.999 and 0 count as neighbours.
        EXPECT_NEAR(math::DeltaAngle(back.x, wrapped.x), 0.0f, 1e-2f);
        EXPECT_NEAR(math::DeltaAngle(back.y, wrapped.y), 0.0f, 1e-2f);
        EXPECT_NEAR(math::DeltaAngle(back.z, wrapped.z), 0.0f, 1e-2f);
    }
}

TEST(MathConventionsTest, LookRotationPointsForwardAndKeepsUpUpright)
{
    // The last direction is parallel to the up axis, where up alone cannot settle the heading; the
    // right vector must still come out level.
    const glm::vec3 directions[] = {{1, 0, 0}, {0, 0, -1}, {1, -1, 2}, {0, 1, 0}};
    for (const glm::vec3& direction : directions)
    {
        SCOPED_TRACE(glm::to_string(direction));
        const glm::quat q = math::LookRotation(direction);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(direction)));
        const glm::vec3 right = q * glm::vec3(1, 0, 0);
        EXPECT_NEAR(right.y, 0.0f, Tolerance) << "no roll";
    }
    EXPECT_TRUE(Near(math::LookRotation({1, 0, 0}), math::Euler(0, 90, 0)));
    // A zero vector has no direction to normalize, and the result is the identity.
    EXPECT_TRUE(Near(math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
}

TEST_F(TransformTest, WorldPoseFollowsARotatedScaledParentAndRoundTrips)
{
    EXPECT_TRUE(Near(m_Child.Position(), {10, 0, -2}));
    EXPECT_TRUE(Near(m_Child.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(m_Child.Right(), {0, 0, -1}));
    EXPECT_TRUE(Near(m_Child.LossyScale(), glm::vec3(2.0f)));
    EXPECT_NEAR(m_Child.EulerAngles().y, 90.0f, 1e-3f);

    m_Child.SetPosition({12, 4, 6});
    EXPECT_TRUE(Near(m_Child.Position(), {12, 4, 6}));
    // Undoes the parent step by step: (12, 4, 6) less (10, 0, 0) is (2, 4, 6), turned back it is
    // (-6, 4, 2), and halved it is (-3, 2, 1).
    EXPECT_TRUE(Near(m_Child.LocalPosition(), {-3, 2, 1}));

    const glm::quat turn = math::Euler(10, 30, 5);
    m_Child.SetRotation(turn);
    EXPECT_TRUE(Near(m_Child.Rotation(), turn));
    // World rotation is the parent's times the local one, in that order.
    EXPECT_TRUE(Near(m_Parent.Rotation() * m_Child.LocalRotation(), turn));

    m_Child.SetPositionAndRotation({0, 1, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Near(m_Child.Position(), {0, 1, 0}));
    EXPECT_TRUE(Near(m_Child.Rotation(), glm::quat(1, 0, 0, 0)));
}

TEST_F(TransformTest, WorldPoseGivesPositionAndRotationToTheBitWhetherTheMatrixIsStaleOrNot)
{
    Transform& grandchild = m_World.CreateGameObject("Grandchild", &m_Child).GetTransform();
    m_Child.SetLocalRotation(math::Euler(13.7f, -41.3f, 7.9f));
    // Unequal scales under a rotation make the grandchild's chain a harder case than the uniform
    // fixture.
    m_Child.SetLocalScale({0.3f, 1.7f, 0.9f});
    struct Case
    {
        const char* Name;
        Transform* Target;
        bool MatrixFresh;
        bool ParentMoved;
    };
    const Case cases[] = {
        {"a root, its matrix stale", &m_Parent, false, false},
        {"a root, its matrix fresh", &m_Parent, true, false},
        {"a child, its matrix stale", &m_Child, false, false},
        {"a child, its matrix fresh", &m_Child, true, false},
        {"a grandchild whose parent has just moved", &grandchild, false, true},
    };
    const auto bits = [](const auto& value)
    {
        // Compares raw bytes because == on floats would let +0 pass for -0.
        return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(&value),
                                          reinterpret_cast<const unsigned char*>(&value) + sizeof value);
    };
    float step = 0.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Raised before use, so it runs from 1 to 5 and never divides by zero, and two cases with
        // the same target still set different poses.
        step += 1.0f;
        c.Target->SetLocalPositionAndRotation({0.1f * step, -2.33f, 7.07f / step},
                                              math::Euler(3.1f * step, 77.7f, -5.3f));
        // Comes after the target's own change, so its world pose is out of date through its
        // ancestor too.
        if (c.ParentMoved) m_Child.SetLocalPosition({1.9f, 0.37f, -4.1f});
        // Read only for its effect of bringing the matrix up to date.
        if (c.MatrixFresh) (void)c.Target->LocalToWorldMatrix();
        glm::vec3 position;
        glm::quat rotation;
        // Called before Position and Rotation, so it meets the matrix in the state the case has
        // prepared.
        c.Target->WorldPose(position, rotation);
        EXPECT_EQ(bits(position), bits(c.Target->Position()));
        EXPECT_EQ(bits(rotation), bits(c.Target->Rotation()));
    }
}

TEST_F(TransformTest, TransformPointAndItsInverseUseTheWholeParentChain)
{
    const glm::vec3 local(0.5f, 1, 2);
    const glm::vec3 world = m_Child.TransformPoint(local);
    // Child at (10, 0, -2) in the world, scaled by 2 and turned right: local +z is world +x.
    EXPECT_TRUE(Near(world, {14, 2, -3}));
    EXPECT_TRUE(Near(m_Child.InverseTransformPoint(world), local));
    EXPECT_TRUE(Near(m_Child.TransformDirection({0, 0, 1}), {1, 0, 0}));
    // A vector takes on the scale of 2, while the direction above keeps its length of 1.
    EXPECT_TRUE(Near(m_Child.TransformVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(m_Child.InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
    // The w of 1 makes the matrix apply its translation as well.
    EXPECT_TRUE(Near(glm::vec3(m_Child.LocalToWorldMatrix() * glm::vec4(local, 1)), world));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne)
{
    Transform& loose = m_World.CreateGameObject("Loose").GetTransform();
    loose.SetPosition({3, 1, 4});
    loose.SetRotation(math::Euler(0, 45, 0));

    loose.SetParent(&m_Parent, true);
    EXPECT_EQ(loose.Parent(), &m_Parent);
    EXPECT_TRUE(Near(loose.Position(), {3, 1, 4}));
    EXPECT_TRUE(Near(loose.Rotation(), math::Euler(0, 45, 0)));
    EXPECT_TRUE(Near(loose.LossyScale(), glm::vec3(1.0f)));
    // Keeping a world scale of 1 under a parent scaled by 2 needs a local scale of 0.5; detaching
    // below brings it back to 1.
    EXPECT_TRUE(Near(loose.LocalScale(), glm::vec3(0.5f)));

    loose.SetParent(nullptr, true);
    EXPECT_TRUE(Near(loose.Position(), {3, 1, 4}));
    EXPECT_TRUE(Near(loose.LocalScale(), glm::vec3(1.0f)));

    loose.SetParent(&m_Parent, false);
    EXPECT_TRUE(Near(loose.LocalPosition(), {3, 1, 4}));
    // The old numbers are now read as local ones, so the object moves: (3, 1, 4) doubled, turned
    // and shifted is (18, 2, -6).
    EXPECT_TRUE(Near(loose.Position(), m_Parent.TransformPoint({3, 1, 4})));
}

TEST_F(TransformTest, SetParentRefusesACycle)
{
    LogCapture log;
    m_Parent.SetParent(&m_Child);
    // The refusal leaves both links as they were and logs a single line.
    EXPECT_EQ(m_Parent.Parent(), nullptr);
    EXPECT_EQ(m_Child.Parent(), &m_Parent);
    EXPECT_EQ(log.Lines.size(), 1u);
}

TEST_F(TransformTest, FindWalksASlashSeparatedPathOfNames)
{
    Transform& hips = m_World.CreateGameObject("Hips", &m_Child).GetTransform();
    Transform& spine = m_World.CreateGameObject("Spine", &hips).GetTransform();
    EXPECT_EQ(m_Parent.Find("Child/Hips/Spine"), &spine);
    EXPECT_EQ(m_Child.Find("Hips"), &hips);
    // Each part of the path is sought among direct children only, so leaving out Hips finds
    // nothing.
    EXPECT_EQ(m_Parent.Find("Child/Spine"), nullptr);
    EXPECT_EQ(m_Parent.Find("Nobody"), nullptr);
    // Path and World::Find begin with the root's name, whereas Transform::Find leaves out the name
    // of the transform it starts from.
    EXPECT_EQ(spine.GetGameObject().Path(), "Parent/Child/Hips/Spine");
    EXPECT_EQ(m_World.Find("Parent/Child/Hips"), &hips.GetGameObject());
    EXPECT_EQ(&spine.Root(), &m_Parent);
}

TEST_F(TransformTest, VersionChangesWhenTheWorldPoseOfThisOrAnAncestorChanges)
{
    Transform& sibling = m_World.CreateGameObject("Sibling", &m_Parent).GetTransform();
    std::uint64_t child = m_Child.Version();
    std::uint64_t other = sibling.Version();

    (void)m_Child.Position();
    (void)m_Parent.LocalToWorldMatrix();
    EXPECT_EQ(m_Child.Version(), child) << "reading does not count";

    // Only the parent is written, yet both children must show a new version.
    m_Parent.SetLocalPosition({0, 0, 1});
    EXPECT_NE(m_Child.Version(), child);
    EXPECT_NE(sibling.Version(), other);
    EXPECT_TRUE(Near(m_Child.Position(), {0, 0, -1}));

    child = m_Child.Version();
    other = sibling.Version();
    m_Child.SetLocalRotation(math::Euler(0, 10, 0));
    EXPECT_NE(m_Child.Version(), child);
    // A change to one child must not spread sideways. Versions are compared only for being equal
    // or not, so the size of a step is free.
    EXPECT_EQ(sibling.Version(), other);
}
