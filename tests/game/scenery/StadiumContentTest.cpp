// The stadium as authored: every surface drawable with its material, the goal frame and the grass
// where the first level puts its goal and ground, the crowd scrolling, and the scene's fog fading
// the far end while the pitch stays clear.
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "scenery/FogController.h"
#include "scenery/UVScroll.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace
{
const fs::path Content = fs::path(GOALRUSH_SOURCE_DIR) / "content";

nlohmann::json ReadJson(const fs::path& file)
{
    std::ifstream in(file);
    // If the file cannot be opened the stream yields nothing and parse throws, so a missing file
    // fails the test instead of giving empty JSON.
    return nlohmann::json::parse(in);
}

// Looks at direct children only and returns the first match, or null. The result points into the
// node passed in, so callers keep the parsed document in a local variable for as long as they use
// it.
const nlohmann::json* ChildNamed(const nlohmann::json& node, const std::string& name)
{
    const auto children = node.find("children");
    if (children == node.end()) return nullptr;
    for (const nlohmann::json& child : *children)
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

class StadiumContentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* stadium = m_Assets.Load<engine::Template>("Prefabs/Stadium");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // m_Stadium without checking it again.
        ASSERT_NE(stadium, nullptr);
        m_Stadium = stadium->Instantiate(m_World);
        ASSERT_NE(m_Stadium, nullptr);
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    const engine::Mesh& MeshOf(const std::string& part) const
    {
        const engine::Transform* found = m_Stadium->GetTransform().Find(part);
        // ASSERT macros work only in functions returning void, so a missing part is reported by
        // throwing, which fails just the running test.
        if (!found) throw std::runtime_error("no stadium part " + part);
        return *found->GetGameObject().GetComponent<engine::MeshRenderer>()->GetMesh();
    }

    // Declared before the world and therefore destroyed after it, so the assets outlive the
    // objects built from them.
    engine::AssetDatabase m_Assets{Content};
    engine::World m_World;
    engine::GameObject* m_Stadium = nullptr;
};
} // namespace

TEST_F(StadiumContentTest, EverySurfaceHasItsMeshMaterialAndTexture)
{
    int parts = 0;
    for (const engine::Transform* child : m_Stadium->GetTransform().Children())
    {
        SCOPED_TRACE(child->GetGameObject().Name());
        const auto* renderer = child->GetGameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetMesh(), nullptr);
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        const engine::Mesh& mesh = *renderer->GetMesh();
        EXPECT_FALSE(mesh.Indices.empty());
        const std::string& texture = renderer->SharedMaterial()->MainTexturePath();
        // An empty path marks a material without a texture, and its mesh may then go without
        // coordinates.
        if (!texture.empty())
        {
            EXPECT_TRUE(fs::is_regular_file(Content / texture)) << texture;
            EXPECT_EQ(mesh.TexCoords.size(), mesh.Positions.size()) << "a textured surface needs coordinates";
        }
        ++parts;
    }
    // Guards the loop above, which would pass without checking anything if the stadium had no
    // children.
    EXPECT_GE(parts, 7);

    const engine::GameObject& crowd = m_Stadium->GetTransform().Find("Crowd")->GetGameObject();
    const auto* scroll = crowd.GetComponent<UVScroll>();
    ASSERT_NE(scroll, nullptr);
    // The sum of both magnitudes is above zero as soon as one axis scrolls, whichever it is and in
    // whichever direction.
    EXPECT_GT(std::abs(scroll->scrollSpeedX) + std::abs(scroll->scrollSpeedY), 0.0f);
    EXPECT_LE(std::abs(scroll->scrollSpeedX), 0.1f) << "slowly";
}

TEST_F(StadiumContentTest, GoalFrameIsDrawnWhereTheBallMeetsPostsAndBarOfTheFirstLevel)
{
    const nlohmann::json goal = ReadJson(Content / "Prefabs/Goal.json");
    const nlohmann::json& post = *ChildNamed(goal, "RightPost");
    // Read relative to the goal prefab. The left side is checked against the negated value, since
    // the frame is expected to be symmetric about x = 0.
    const float postX = post["position"][0];
    const float postRadius = post["components"][0]["radius"];
    const float barY = (*ChildNamed(goal, "Crossbar"))["position"][1];
    const nlohmann::json level = ReadJson(Content / "Prefabs/Levels/Level_01.json");
    const nlohmann::json& levelGoal = *ChildNamed(level, "Goal");
    const glm::vec3 goalAt(levelGoal["position"][0], levelGoal["position"][1], levelGoal["position"][2]);

    // The frame and its net stand on the goal line the way the goal's colliders do.
    for (const char* part : {"GoalFrame", "GoalNet"})
        EXPECT_EQ(m_Stadium->GetTransform().Find(part)->Position(), goalAt) << part;
    const engine::Mesh& frame = MeshOf("GoalFrame");
    // The mesh bounds and the post's position are both relative to the goal, whose place was
    // compared above, so goalAt is not added here.
    EXPECT_NEAR(frame.BoundsMax().x, postX + postRadius, 0.02f);
    EXPECT_NEAR(frame.BoundsMin().x, -postX - postRadius, 0.02f);
    EXPECT_NEAR(frame.BoundsMax().y, barY + postRadius, 0.02f);
    // The goal line is z = 0 in the mesh, so the front of the frame lies one post radius before
    // it.
    EXPECT_NEAR(frame.BoundsMin().z, -postRadius, 0.02f);
    const engine::Mesh& net = MeshOf("GoalNet");
    EXPECT_LE(net.BoundsMax().x, postX + 0.01f);
    EXPECT_GT(net.BoundsMax().z, 1.0f) << "the net bulges behind the line";

    // Grass wherever the level has ground, level with its top.
    const nlohmann::json& ground = *ChildNamed(level, "Ground");
    const glm::vec3 centre(ground["position"][0], ground["position"][1], ground["position"][2]);
    const nlohmann::json& size = ground["components"][0]["size"];
    // The box collider's size is a full extent around its centre, so half of it leads to the
    // edges. A ground centred at y -0.5 and 1 thick has its top at -0.5 + 0.5 = 0.
    const glm::vec3 half(size[0].get<float>() / 2, size[1].get<float>() / 2, size[2].get<float>() / 2);
    const engine::Mesh& grass = MeshOf("Pitch");
    // The grass bounds are compared with level coordinates as they are, which relies on the pitch
    // mesh being drawn unmoved and unscaled. It may reach beyond the ground but not fall short of
    // it.
    EXPECT_LE(grass.BoundsMin().x, centre.x - half.x);
    EXPECT_GE(grass.BoundsMax().x, centre.x + half.x);
    EXPECT_LE(grass.BoundsMin().z, centre.z - half.z);
    EXPECT_GE(grass.BoundsMax().z, centre.z + half.z);
    EXPECT_NEAR(grass.BoundsMax().y, centre.y + half.y, 1e-4f);
}

TEST_F(StadiumContentTest, TheScenesFogFadesTheFarEndAndLeavesThePitchClear)
{
    const nlohmann::json scene = ReadJson(Content / "Scenes/Game.json");
    // Points into the scene document, which therefore has to stay alive until the template has
    // been built from it.
    const nlohmann::json* fog = nullptr;
    bool nestsStadium = false;
    for (const nlohmann::json& object : scene["objects"])
    {
        if (object.value("name", "") == "Fog") fog = &object;
        nestsStadium = nestsStadium || object.value("template", "") == "Prefabs/Stadium";
    }
    EXPECT_TRUE(nestsStadium);
    ASSERT_NE(fog, nullptr);
    // Only the fog object is taken from the scene and instantiated; the stadium is already there
    // from SetUp.
    const engine::Template fogTemplate(*fog, m_Assets);
    fogTemplate.Instantiate(m_World);
    // The controller writes its settings in its start hook, so they cannot be read before a step.
    m_World.Step(0.01);
    ASSERT_TRUE(engine::RenderSettings::Fog());

    // Seen from behind the player at the start (about z -3): the goal and the far stand.
    const float camera = -3.0f;
    // Distance from the camera to the goal line: 33.1 - (-3) = 36.1.
    const float goal = 33.1f - camera;
    const float farStand = MeshOf("Stands").BoundsMax().z - camera;
    // A factor of 0 is clear and 1 is fully fogged, so the goal must stay close to 0 while the far
    // stand lies between 0.2 and 0.7.
    EXPECT_LT(engine::RenderSettings::FogFactor(goal), 0.15f);
    EXPECT_GT(engine::RenderSettings::FogFactor(farStand), 0.2f);
    EXPECT_LT(engine::RenderSettings::FogFactor(farStand), 0.7f) << "faded, not gone";
}
