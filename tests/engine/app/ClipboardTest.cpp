/*
 * Checks that clipboard text reads back unchanged, the empty string included, and that the
 * application's identifier and store host follow the "Application" settings. Both subjects are
 * reached through static calls, so a value set in one test outlives it.
 */
#include "engine/app/Clipboard.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

TEST(Clipboard, KeepsTheTextWithoutAVideoSubsystem)
{
    Clipboard::SetText("Invite https://play.google.com/store/apps/details?id=com.goalrush.game");
    EXPECT_EQ(Clipboard::GetText(), "Invite https://play.google.com/store/apps/details?id=com.goalrush.game");
    Clipboard::SetText("");
    EXPECT_EQ(Clipboard::GetText(), "");
}

TEST(ApplicationSettings, TheIdentifierAndStoreHostComeFromApplicationJson)
{
    Settings::Set("Application",
                  nlohmann::json::parse(R"({"identifier": "org.example.kick", "storeHost": "store.test"})"));
    EXPECT_EQ(Application::Identifier(), "org.example.kick");
    EXPECT_EQ(Application::StoreHost(), "store.test");
    // Loading the real settings folder replaces the made-up values above and leaves the game's own
    // in place.
    Settings::Load(GOALRUSH_SOURCE_DIR "/content/Settings");
    EXPECT_EQ(Application::Identifier(), "com.goalrush.game");
    EXPECT_EQ(Application::StoreHost(), "play.google.com");
}
