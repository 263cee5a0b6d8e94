/*
 * Checks that a fog controller copies its fields into the global render settings when its start
 * hook runs. Those settings are static and outlive a test, so the fixture resets them before and
 * after each one. Controllers are built either from JSON, which also exercises the reading of
 * colours and mode names, or in code with their fields set directly. Apart from a test that calls
 * SetFog itself, a world step is what makes the values arrive.
 */
#include "scenery/FogController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{
class FogControllerTest : public ::testing::Test
{
protected:
    void SetUp() override { engine::RenderSettings::Reset(); }
    void TearDown() override { engine::RenderSettings::Reset(); }

    /// A controller built from authored JSON, as a scene carries it.
    FogController& Authored(const nlohmann::json& fields)
    {
        nlohmann::json component = fields;
        component["type"] = "FogController";
        const engine::Template fog({{"name", "Fog"}, {"components", {component}}}, m_Database);
        engine::GameObject* object = fog.Instantiate(m_World);
        return *object->GetComponent<FogController>();
    }

    // The templates here are written inline and name no asset, so no content is needed behind this
    // database.
    engine::AssetDatabase m_Database{std::filesystem::temp_directory_path()};
    engine::World m_World;
};
} // namespace

TEST_F(FogControllerTest, AuthoredFogIsWrittenWhenTheSceneStarts)
{
    Authored({{"isFogActive", true},
              {"fogColor", "#a8d8f0"},
              {"fogMode", "Linear"},
              {"fogStartDistance", 40.0},
              {"fogEndDistance", 95.0}});
    EXPECT_FALSE(engine::RenderSettings::Fog()) << "nothing is written before the start hook";

    m_World.Step(0.01);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    const glm::vec4 colour = engine::RenderSettings::FogColor();
    EXPECT_NEAR(colour.x, 0xa8 / 255.0f, 1e-6f);
    EXPECT_NEAR(colour.y, 0xd8 / 255.0f, 1e-6f);
    EXPECT_NEAR(colour.z, 0xf0 / 255.0f, 1e-6f);
    // The authored colour has six hex digits and no alpha pair, so alpha has to come out as 1.
    EXPECT_EQ(colour.w, 1.0f);
    EXPECT_EQ(engine::RenderSettings::GetFogMode(), engine::FogMode::Linear);
    EXPECT_EQ(engine::RenderSettings::FogStartDistance(), 40.0f);
    EXPECT_EQ(engine::RenderSettings::FogEndDistance(), 95.0f);
    // Halfway between start and end: (67.5 - 40) / (95 - 40) = 27.5 / 55 = 0.5.
    EXPECT_FLOAT_EQ(engine::RenderSettings::FogFactor(67.5f), 0.5f);
}

TEST_F(FogControllerTest, EveryModeIsReadByName)
{
    const std::pair<const char*, engine::FogMode> modes[] = {
        {"Linear", engine::FogMode::Linear},
        {"Exponential", engine::FogMode::Exponential},
        {"ExponentialSquared", engine::FogMode::ExponentialSquared},
    };
    for (const auto& [name, mode] : modes)
    {
        SCOPED_TRACE(name);
        // SetFog is called directly, so the mode arrives without a world step.
        Authored({{"fogMode", name}}).SetFog();
        EXPECT_EQ(engine::RenderSettings::GetFogMode(), mode);
    }
    const engine::Template unknown(
        {{"name", "Fog"}, {"components", {{{"type", "FogController"}, {"fogMode", "Volumetric"}}}}},
        m_Database);
    // Validation lists the faults without building an object, and the message names the field by
    // its path inside the template.
    const std::vector<std::string> faults = unknown.Validate();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("/components/0/fogMode: unknown value 'Volumetric'"), std::string::npos)
        << faults.front();
}

TEST_F(FogControllerTest, TheLastControllerToStartWins)
{
    FogController& first = m_World.CreateGameObject("First").AddComponent<FogController>();
    first.isFogActive = true;
    first.fogColor = {1.0f, 0.0f, 0.0f, 1.0f};
    first.fogMode = engine::FogMode::Exponential;
    first.fogStartDistance = 5.0f;
    first.fogEndDistance = 50.0f;
    FogController& second = m_World.CreateGameObject("Second").AddComponent<FogController>();
    // Being inactive does not stop the second controller from writing: its colour, mode and
    // distances are expected along with the switched-off flag.
    second.isFogActive = false;
    second.fogColor = {0.0f, 0.0f, 1.0f, 0.5f};
    second.fogMode = engine::FogMode::Linear;
    second.fogStartDistance = 20.0f;
    second.fogEndDistance = 80.0f;
    // Both controllers start within this one step, in order of creation, so the second one's
    // values are the ones left standing.
    m_World.Step(0.01);
    EXPECT_FALSE(engine::RenderSettings::Fog());
    EXPECT_EQ(engine::RenderSettings::FogColor(), glm::vec4(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(engine::RenderSettings::GetFogMode(), engine::FogMode::Linear);
    EXPECT_EQ(engine::RenderSettings::FogStartDistance(), 20.0f);
    EXPECT_EQ(engine::RenderSettings::FogEndDistance(), 80.0f);

    // One that starts later overrides both; the earlier ones do not write again.
    FogController& late = m_World.CreateGameObject("Late").AddComponent<FogController>();
    late.isFogActive = true;
    late.fogEndDistance = 120.0f;
    m_World.Step(0.01);
    m_World.Step(0.01);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    EXPECT_EQ(engine::RenderSettings::FogEndDistance(), 120.0f);
    // The late controller never set a mode, so this is the component's own default written over
    // the Linear of the second.
    EXPECT_EQ(engine::RenderSettings::GetFogMode(), engine::FogMode::ExponentialSquared);
}

TEST_F(FogControllerTest, AnUntouchedControllerKeepsTheDefaultLook)
{
    m_World.CreateGameObject("Fog").AddComponent<FogController>();
    m_World.Step(0.01);
    EXPECT_FALSE(engine::RenderSettings::Fog());
    // With fog off, even a point 1000 units away gets a factor of 0, which means no fog at all.
    EXPECT_EQ(engine::RenderSettings::FogFactor(1000.0f), 0.0f);
}
