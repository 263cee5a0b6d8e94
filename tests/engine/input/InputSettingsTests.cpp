/*
 * Checks how input axes are read from JSON, how faults in them are reported and how they are put
 * to use. The settings file in the source tree is compared with the defaults built into the code,
 * so a change to one must be made in the other. Malformed snippets must raise a ContentError that
 * names the file and the JSON path of the fault. The last test installs settings in Input, whose
 * state is static, and therefore resets it before and after.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/reflect/ContentError.h"
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

TEST(InputSettings, ShippedFileDefinesTheDefaultAxes)
{
    const std::string file = std::string(GOALRUSH_SOURCE_DIR) + "/content/Settings/Input.json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const InputSettings shipped = InputSettings::FromJson(nlohmann::json::parse(in), file);
    const InputSettings defaults = InputSettings::Defaults();

    EXPECT_EQ(shipped.ReferenceHeight, defaults.ReferenceHeight);
    // The count catches an extra axis in the file, since the loop looks up only the names of the
    // defaults.
    ASSERT_EQ(shipped.Axes.size(), defaults.Axes.size());
    for (const InputSettings::Axis& axis : defaults.Axes)
    {
        // Looked up by name, so the order of axes in the file does not matter.
        const InputSettings::Axis* read = shipped.Find(axis.Name);
        ASSERT_NE(read, nullptr) << axis.Name;
        EXPECT_EQ(read->Type, axis.Type) << axis.Name;
        EXPECT_EQ(read->Negative, axis.Negative) << axis.Name;
        EXPECT_EQ(read->Positive, axis.Positive) << axis.Name;
        EXPECT_FLOAT_EQ(read->Sensitivity, axis.Sensitivity) << axis.Name;
        EXPECT_FLOAT_EQ(read->Gravity, axis.Gravity) << axis.Name;
        EXPECT_EQ(read->Snap, axis.Snap) << axis.Name;
        EXPECT_EQ(read->PointerAxis, axis.PointerAxis) << axis.Name;
    }
}

TEST(InputSettings, FaultsNameTheFileAndPath)
{
    // Expected is only a part of the message: where it ends after the path, the wording is left
    // free. Indices in paths count from 0, so the second axis is /axes/1.
    const struct
    {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {R"({"axes": [{"name": "Horizontal", "type": "wheel"}]})",
         "Input.json: /axes/0/type: unknown axis type"},
        {R"({"axes": [{"name": "Horizontal", "type": "keys", "positive": ["rigth"]}]})",
         "Input.json: /axes/0/positive/0: unknown key 'rigth'"},
        {R"({"axes": [{"name": "Mouse X", "type": "pointer", "axis": "z"}]})", "Input.json: /axes/0/axis"},
        {R"({"axes": [{"name": "A", "type": "keys", "positive": ["a"]}, {"name": "A", "type": "keys", "positive": ["d"]}]})",
         "Input.json: /axes/1/name: axis 'A' is defined twice"},
        {R"({"axes": [{"name": "A", "type": "keys", "positive": ["a"], "sensitivity": 0}]})",
         "Input.json: /axes/0/sensitivity"},
        {R"({"referenceHeight": 960})", "Input.json: /axes"},
    };
    for (const auto& c : cases)
    {
        try
        {
            InputSettings::FromJson(nlohmann::json::parse(c.Text), "Input.json");
            // Reached only if the faulty text was accepted. An exception of another type is not
            // caught below and fails the test too.
            ADD_FAILURE() << "accepted " << c.Text;
        }
        catch (const ContentError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
}

TEST(InputSettings, ConfiguredAxesReplaceTheDefaults)
{
    Input::Reset();
    Input::Configure(InputSettings::FromJson(
        nlohmann::json::parse(
            R"({"referenceHeight": 480, "axes": [{"name": "Turn", "type": "pointer", "axis": "x", "sensitivity": 0.5}]})"),
        "Input.json"));
    EXPECT_NE(Input::CurrentSettings().Find("Turn"), nullptr);
    // The configured list replaces the defaults and is not merged with them.
    EXPECT_EQ(Input::CurrentSettings().Find("Horizontal"), nullptr);
    // With no pointer movement since the reset, the axis reads zero.
    EXPECT_EQ(Input::GetAxisRaw("Turn"), 0.0f);
    Input::Reset();
    EXPECT_NE(Input::CurrentSettings().Find("Horizontal"), nullptr);
}
