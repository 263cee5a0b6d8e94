/*
 * Checks the consent question, the start-up order, the interstitial cycle and the absence of
 * shipped keys by reading the trace a run leaves behind. Three tests drive a GameRun with taps and
 * simulated seconds; the last one launches the game through RunGame with a bot and parses its
 * trace file. Each test has its own scratch folder, and the second starts two runs on one folder,
 * so the stored answer is what links them. The order of steps matters, because ads are expected
 * only after the consent question has been answered.
 */
#include "GameRun.h"
#include "Harness.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
constexpr const char* Accept = "Monetization/PopupCanvas/Popup_GDPR/Panel/Accept";

// Keeps trace order, so a result can be compared with an exact sequence: interstitial load,
// rewarded load, interstitial loaded gives {"load", "loaded"} for "interstitial".
std::vector<std::string> AdSteps(GameRun& run, const std::string& kind)
{
    std::vector<std::string> steps;
    for (const auto& line : run.Lines("ad"))
        if (line["kind"] == kind) steps.push_back(line["action"].get<std::string>());
    return steps;
}

// Compares the whole text, so a longer message that merely contains it does not count.
bool HasLog(GameRun& run, const std::string& text)
{
    for (const auto& line : run.Lines("log"))
        if (line["text"] == text) return true;
    return false;
}

/// The non-empty service keys and ad-unit ids of the shipped settings.
std::vector<std::string> Secrets()
{
    const auto settings = nlohmann::json::parse(
        std::ifstream(std::filesystem::path(GOALRUSH_SOURCE_DIR) / "content/Settings/Services.json"));
    std::vector<std::string> secrets;
    // Empty values must be left out: an empty string is found at position 0 of any line and would
    // fail every search for secrets.
    for (const auto& [name, value] : settings["keys"].items())
        if (value.is_string() && !value.get<std::string>().empty())
            secrets.push_back(value.get<std::string>());
    return secrets;
}

} // namespace

TEST(ServicesRunTest, AFirstRunAsksForConsentThenStartsTheServicesAndShowsTheFirstInterstitial)
{
    GameRun run(ScratchFolder("services-start"), {}, GameRun::Services::Offline);
    run.Run(0.5);
    // Offline, the region is unknown: the question comes first and nothing starts before it.
    EXPECT_FALSE(HasLog(run, "INITIALIZATION"));
    EXPECT_TRUE(run.Lines("ad").empty());

    ASSERT_TRUE(run.TapObject(Accept));
    run.Run(2.0);

    // Collecting both messages in one list lets a single comparison prove their order and that
    // neither is logged twice.
    std::vector<std::string> milestones;
    for (const auto& line : run.Lines("log"))
        if (line["text"] == "INITIALIZATION" || line["text"] == "MAX SDK Initialized")
            milestones.push_back(line["text"].get<std::string>());
    EXPECT_EQ(milestones, (std::vector<std::string>{"INITIALIZATION", "MAX SDK Initialized"}));
    bool consentStored = false;
    // One matching line anywhere is enough; accepting is stored as "2", declining as "1" in the
    // next test.
    for (const auto& line : run.Lines("pref"))
        consentStored |= line["key"] == "CONSENT" && line["value"] == "2";
    EXPECT_TRUE(consentStored);

    const auto interstitial = AdSteps(run, "interstitial");
    // The sequence ends at "show" because nobody has closed the ad yet; a second load here would
    // fail the test.
    EXPECT_EQ(interstitial, (std::vector<std::string>{"load", "loaded", "show"}));
    EXPECT_EQ(AdSteps(run, "rewarded"), (std::vector<std::string>{"load", "loaded"}));
    EXPECT_TRUE(HasLog(run, "Showing"));
    bool reported = false;
    for (const auto& line : run.Lines("analytics"))
        reported |= line["name"] == "InterstitialReady";
    EXPECT_TRUE(reported);

    // The player closes the ad when its close control appears; the next one is loaded at once.
    run.Run(3.5);
    ASSERT_TRUE(run.TapObject(run.AdClosePath()));
    run.Run(0.5);
    const auto after = AdSteps(run, "interstitial");
    // Three steps before the close plus "hidden" and "load" make five. More may have followed, and
    // the assertion keeps the two indexed reads in range.
    ASSERT_GE(after.size(), 5u);
    EXPECT_EQ(after[3], "hidden");
    EXPECT_EQ(after[4], "load");
}

TEST(ServicesRunTest, AnAnsweredQuestionIsNotAskedAgainInTheNextRun)
{
    const auto data = ScratchFolder("services-second-run");
    {
        // The inner scope destroys the first run before the second opens the same data folder.
        GameRun first(data, {}, GameRun::Services::Offline);
        first.Run(0.3);
        ASSERT_TRUE(first.TapObject("Monetization/PopupCanvas/Popup_GDPR/Panel/Decline"));
        first.Run(0.5);
    }
    GameRun second(data, {}, GameRun::Services::Offline);
    second.Run(0.5);
    // No button is tapped in this run, so the services can only have started on the stored answer.
    EXPECT_TRUE(HasLog(second, "INITIALIZATION"));
    bool declined = false;
    for (const auto& line : second.Lines("pref"))
        declined |= line["key"] == "CONSENT" && line["value"] == "1";
    EXPECT_TRUE(declined);
}

TEST(ServicesRunTest, NoKeyOrAdUnitIdentifierAppearsInTheTrace)
{
    const auto data = ScratchFolder("services-secrets");
    GameRun run(data, {}, GameRun::Services::Offline);
    run.Run(0.3);
    ASSERT_TRUE(run.TapObject(Accept));
    run.Run(5.0);
    run.TapObject(run.AdClosePath());
    run.Run(1.0);
    // Without any ad lines or any secrets, the loops below would pass without having compared
    // anything.
    ASSERT_FALSE(run.Lines("ad").empty());
    ASSERT_EQ(Secrets().size(), 4u);
    for (const std::string& secret : Secrets())
    {
        // Each line is searched in its serialised form, so a secret is found whichever field holds
        // it.
        for (const auto& line : run.Lines())
            EXPECT_EQ(line.dump().find(secret), std::string::npos) << line.dump();
    }
}

TEST(ServicesRunTest, EachWonLevelIsReportedAndFollowedByTheLoadedInterstitial)
{
    // Played by the autoplayer through the input layer, as a person would: it answers the consent
    // question, closes ads and wins two levels.
    const auto scratch = ScratchFolder("services-bot");
    const auto trace = scratch / "trace.jsonl";
    // A third level is begun so that the interstitial after the second pass is in the trace.
    const RunResult result = RunGame("--headless --seed 3 --bot win --levels 3 --seconds 150 --data '" +
                                         (scratch / "data").string() + "' --trace '" + trace.string() + "'",
                                     scratch);
    ASSERT_EQ(result.Status, 0) << result.Stderr;
    std::vector<nlohmann::json> lines;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));

    std::vector<int> completed;
    for (const auto& line : lines)
        if (line["ev"] == "level_completed") completed.push_back(line["index"].get<int>());
    ASSERT_GE(completed.size(), 2u);
    // The third level may be completed as well; just the first two are judged.
    completed.resize(2);

    std::vector<std::string> startUp;
    std::vector<std::string> passes;
    for (const auto& line : lines)
    {
        if (line["ev"] == "log" &&
            (line["text"] == "INITIALIZATION" || line["text"] == "MAX SDK Initialized"))
            startUp.push_back(line["text"].get<std::string>());
        // rfind with position 0 tests for a prefix. The level's name follows it with no separator,
        // as in "Level FnishedLevel_01".
        if (line["ev"] == "analytics" && line["name"].get<std::string>().rfind("Level Fnished", 0) == 0)
            passes.push_back(line["name"].get<std::string>());
    }
    EXPECT_EQ(startUp, (std::vector<std::string>{"INITIALIZATION", "MAX SDK Initialized"}));
    ASSERT_GE(passes.size(), 2u);
    passes.resize(2);
    EXPECT_EQ(passes, (std::vector<std::string>{"Level FnishedLevel_01", "Level FnishedLevel_02"}));

    // After each pass, once the next menu is up, the loaded interstitial is shown.
    for (int index : completed)
    {
        SCOPED_TRACE("level " + std::to_string(index));
        std::size_t at = 0;
        while (at < lines.size() && !(lines[at]["ev"] == "level_completed" && lines[at]["index"] == index))
            ++at;
        bool loaded = false;
        // Replays the ad lines before the pass: "loaded" sets the flag, "show" clears it, other
        // actions leave it. So load, loaded, show, hidden, load ends false, and one more "loaded"
        // makes it true.
        for (std::size_t i = 0; i < at; ++i)
            if (lines[i]["ev"] == "ad" && lines[i]["kind"] == "interstitial")
                loaded =
                    lines[i]["action"] == "loaded" ? true : (lines[i]["action"] == "show" ? false : loaded);
        // With no interstitial waiting at the moment of the pass, none is required after it.
        if (!loaded) continue;
        bool shown = false;
        for (std::size_t i = at; i < lines.size() && !shown; ++i)
            shown =
                lines[i]["ev"] == "ad" && lines[i]["kind"] == "interstitial" && lines[i]["action"] == "show";
        EXPECT_TRUE(shown);
    }
    for (const std::string& secret : Secrets())
        for (const auto& line : lines)
            EXPECT_EQ(line.dump().find(secret), std::string::npos);
}
