/*
 * Follows the consent decision from the region reply and the stored answer, through the popup, to
 * the values handed to the SDK and saved in the prefs. One group of tests uses the fixture's
 * transport, whose replies can be set in advance or held back. Another sends the region query over
 * real HTTP to a local server and checks how the reply is parsed, cached and logged. The region
 * answer is kept for one run, so a test that plays a second run has to call ResetForNewRun.
 */
#include "LocalHttpServer.h"
#include "ServicesFixture.h"
#include "engine/platform/desktop/CurlTransport.h"

namespace
{
using servicestest::InsideArea;
using servicestest::OutsideArea;

// None is for cases in which no window is expected, so there is nothing to click.
enum class Answer
{
    None,
    Accept,
    Decline,
};

struct DecisionCase
{
    const char* Name;
    const char* RegionReply;
    int Stored; ///< "CONSENT" before the run; -1: absent
    Answer Click;
    bool WindowShown;
    bool ConsentToSdk;
    int StoredAfter;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ConsentDecisionTest : public servicestest::ServicesFixture,
                            public ::testing::WithParamInterface<DecisionCase>
{
protected:
    bool WindowOpen() const { return Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy(); }
};
} // namespace

TEST_P(ConsentDecisionTest, TheRegionAndTheStoredAnswerDecideTheWindowAndWhatTheSdkReceives)
{
    const DecisionCase& c = GetParam();
    SetRegionReply(c.RegionReply);
    // A negative value leaves the pref unset, which is a different case from a stored number that
    // is not a known answer.
    if (c.Stored >= 0) engine::Prefs::SetInt("CONSENT", c.Stored);
    Spawn();
    Frames(6);

    EXPECT_EQ(WindowOpen(), c.WindowShown);
    if (c.Click != Answer::None)
    {
        // Nothing starts while the question is open.
        EXPECT_FALSE(Logged("INITIALIZATION"));
        EXPECT_FALSE(m_Sdk->IsInitialized());
        // Thirty more frames show that the start waits for the click and is not merely a few
        // frames late.
        Frames(30);
        EXPECT_FALSE(m_Sdk->IsInitialized());
        ButtonAt(c.Click == Answer::Accept ? "PopupCanvas/Popup_GDPR/Panel/Accept"
                                           : "PopupCanvas/Popup_GDPR/Panel/Decline")
            .Click();
        // Checked before another frame runs: the click itself has to close the window.
        EXPECT_FALSE(WindowOpen());
        Frames(6);
    }

    // Asserted, because the checks below read what the SDK was given and mean little if it never
    // started.
    ASSERT_TRUE(m_Sdk->IsInitialized());
    EXPECT_TRUE(Logged("INITIALIZATION"));
    EXPECT_EQ(m_Sdk->HasUserConsent(), c.ConsentToSdk);
    EXPECT_TRUE(m_Sdk->DoNotSell()) << "never sell, whatever the answer";
    EXPECT_EQ(engine::Prefs::GetInt("CONSENT"), c.StoredAfter);
}

// A stored 2 is a yes and a stored 1 is a no. Outside the area the stored value is not consulted:
// a 2 is overwritten with 1 and the SDK gets no consent. Inside it, a value such as 7 counts as
// unanswered, so the window opens again.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsentDecisionTest,
    ::testing::Values(
        DecisionCase{"OutsideNeverAsked", OutsideArea, -1, Answer::None, false, false, 1},
        DecisionCase{"OutsideKeepsTheTemplateValueOverAStoredYes", OutsideArea, 2, Answer::None, false, false,
                     1},
        DecisionCase{"InsideStoredYes", InsideArea, 2, Answer::None, false, true, 2},
        DecisionCase{"InsideStoredNo", InsideArea, 1, Answer::None, false, false, 1},
        DecisionCase{"InsideNeverAskedAccepts", InsideArea, -1, Answer::Accept, true, true, 2},
        DecisionCase{"InsideNeverAskedDeclines", InsideArea, -1, Answer::Decline, true, false, 1},
        DecisionCase{"InsideUnknownValueAsksAgain", InsideArea, 7, Answer::Accept, true, true, 2}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace
{
class ConsentTest : public servicestest::ServicesFixture
{
};
} // namespace

TEST_F(ConsentTest, ADeclineIsRememberedSoTheNextRunDoesNotAsk)
{
    SetRegionReply(InsideArea);
    Spawn();
    Frames(2);
    ButtonAt("PopupCanvas/Popup_GDPR/Panel/Decline").Click();
    Frames(6);
    // Makes sure the decline was saved before the second run relies on it.
    ASSERT_EQ(engine::Prefs::GetInt("CONSENT"), 1);

    // The next run: a new world, the region asked again, the stored answer used.
    m_World = std::make_unique<engine::World>();
    // The region answer outlives the world, so replacing the world alone would not cause a new
    // query. The prefs are left as they are, since they carry the decline into the next run.
    MonetizationManager::ResetForNewRun();
    Spawn();
    Frames(6);
    EXPECT_FALSE(Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy());
    EXPECT_FALSE(m_Sdk->HasUserConsent());
}

TEST_F(ConsentTest, ThePolicyButtonsOpenTheirAuthoredAddresses)
{
    SetRegionReply(InsideArea);
    Spawn({{"AdvertisingPrivacyPolicyUrl", "https://ads.example/privacy"},
           {"AnalyticsPrivacyPolicyUrl", "https://analytics.example/privacy"}});
    Frames(2);
    ButtonAt("PopupCanvas/Popup_GDPR/Panel/AdvertisingPrivacyPolicy").Click();
    ButtonAt("PopupCanvas/Popup_GDPR/Panel/AnalyticsPrivacyPolicy").Click();
    // The list is in click order, so swapped addresses would fail as well as missing ones.
    EXPECT_EQ(engine::OpenURL::Opened(),
              (std::vector<std::string>{"https://ads.example/privacy", "https://analytics.example/privacy"}));
    EXPECT_TRUE(Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy()) << "reading a policy is not an answer";
}

TEST_F(ConsentTest, TheShippedPolicyAddressesAreOnesTheBrowserOpens)
{
    SetRegionReply(InsideArea);
    Spawn();
    Frames(2);
    ButtonAt("PopupCanvas/Popup_GDPR/Panel/AdvertisingPrivacyPolicy").Click();
    ButtonAt("PopupCanvas/Popup_GDPR/Panel/AnalyticsPrivacyPolicy").Click();
    // Without this the loop below would pass on an empty list.
    ASSERT_EQ(engine::OpenURL::Opened().size(), 2u);
    // A reverse search limited to position 0 can match only at the start, which makes it a prefix
    // test.
    for (const std::string& url : engine::OpenURL::Opened())
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

namespace
{
/// A browser's reply comes frames after the question; the decision waits for it.
struct LateReplyCase
{
    const char* Name;
    const char* Body; ///< null: the request fails (the browser refused the cross-origin reply)
    bool WindowShown;
};
void PrintTo(const LateReplyCase& c, std::ostream* out)
{
    *out << c.Name;
}

class LateRegionReplyTest : public servicestest::ServicesFixture,
                            public ::testing::WithParamInterface<LateReplyCase>
{
};
} // namespace

TEST_P(LateRegionReplyTest, TheDecisionFollowsTheReplyWhenItComes)
{
    const LateReplyCase& c = GetParam();
    if (c.Body)
        SetRegionReply(c.Body);
    else
    {
        // A null body stands for a request that got no response at all, so the reply carries a
        // network error instead of a status and text.
        engine::WebResponse refused;
        refused.Error = engine::WebError::NoNetwork;
        m_Transport->SetReply(MonetizationManager::EU_QUERY_URL(), refused);
    }
    // Has to be set before Spawn, so that the manager's query is held until Deliver is called.
    m_Transport->SetDeferred(true);
    Spawn();
    Frames(10);
    EXPECT_FALSE(Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy()) << "nothing is decided before the reply";
    EXPECT_FALSE(Logged("INITIALIZATION"));

    // Deliver returns how many held replies it handed over; 1 shows that a single query was
    // waiting during those ten frames.
    ASSERT_EQ(m_Transport->Deliver(), 1);
    Frames(6);
    EXPECT_EQ(Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy(), c.WindowShown);
    // Either the window opens or initialization goes ahead, not both. A refused request is treated
    // like a reply from inside the area, so it opens the window.
    EXPECT_EQ(Logged("INITIALIZATION"), !c.WindowShown);
    // Also holds for the refused case: a failure does not trigger a second query.
    EXPECT_EQ(m_Transport->Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, LateRegionReplyTest,
                         ::testing::Values(LateReplyCase{"Refused", nullptr, true},
                                           LateReplyCase{"Inside", InsideArea, true},
                                           LateReplyCase{"Outside", OutsideArea, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ConsentTest, AManagerGoneBeforeTheReplyCameLeavesNothingBehind)
{
    m_Transport->SetDeferred(true);
    Spawn();
    Frames(2);
    // Destroys the manager while its query is still pending.
    m_World = std::make_unique<engine::World>();
    // The reply is still delivered, now to a callback whose manager is gone. The test passes if
    // this and the following frames run without touching the destroyed object.
    EXPECT_EQ(m_Transport->Deliver(), 1);
    Frames(2);
}

namespace
{
struct ReplyCase
{
    const char* Name;
    int Status;
    std::string Body;
    bool Required;
};
void PrintTo(const ReplyCase& c, std::ostream* out)
{
    *out << c.Name;
}

/// The region query over real HTTP, against a server of the test's own.
class RegionQueryTest : public servicestest::ServicesFixture
{
protected:
    // Members are constructed before this body runs, so the server is already listening and its
    // port is known. From here on replies are set on m_Server, not on m_Transport.
    RegionQueryTest()
    {
        engine::WebClient::SetTransport(std::make_unique<engine::CurlTransport>());
        UseHost(m_Server.Host());
    }
    static void UseHost(const std::string& host)
    {
        // Tests may call this again midway to point the next query at another host.
        engine::Settings::Set("Services", {{"region", {{"host", host}}}});
    }
    bool LoggedFailure() const
    {
        for (const std::string& line : m_Log)
            if (line.rfind("Consent region query failed", 0) == 0) return true;
        return false;
    }

    servicestest::LocalHttpServer m_Server;
};

class RegionReplyTest : public RegionQueryTest, public ::testing::WithParamInterface<ReplyCase>
{
};

// Contains both quotes and the colon, so neither a shorter key nor a key without its colon matches
// it.
const std::string Key = "\"is_request_in_eea_or_unknown\":";
} // namespace

TEST_P(RegionReplyTest, TheReplyDecidesWhetherConsentIsRequired)
{
    const ReplyCase& c = GetParam();
    m_Server.SetReply(c.Status, c.Body);
    // Called directly, without spawning a manager. The query has finished by the time it returns,
    // so the server's count can be read at once.
    EXPECT_EQ(MonetizationManager::isGDPR(), c.Required);
    EXPECT_EQ(m_Server.RequestCount(), 1);
    EXPECT_EQ(m_Server.LastRequestLine(), "GET /getconfig/pubvendors HTTP/1.1");
    // Only a failed request is logged. A reply with status 200 and an unusable body also requires
    // consent, but without a log line.
    EXPECT_EQ(LoggedFailure(), c.Status >= 300);
}

// Consent is waived only when the key is followed by false, with blanks, tabs or line breaks
// allowed between them. Missing, cut off or different values require it, and so does status 500
// even though its body says false.
INSTANTIATE_TEST_SUITE_P(
    Replies, RegionReplyTest,
    ::testing::Values(ReplyCase{"KeyThenFalse", 200, "{" + Key + "false,\"x\":1}", false},
                      ReplyCase{"KeyBlankFalse", 200, "{" + Key + " false}", false},
                      ReplyCase{"KeyNewlineFalse", 200, "{" + Key + "\n\tfalse}", false},
                      ReplyCase{"KeyThenTrue", 200, "{" + Key + "true}", true},
                      ReplyCase{"KeyBlankTrue", 200, "{" + Key + " true}", true},
                      ReplyCase{"KeyThenSomethingElse", 200, "{" + Key + "\"no\"}", true},
                      ReplyCase{"KeyMissing", 200, R"({"is_request_in_eea":false})", true},
                      ReplyCase{"KeyWithoutItsColon", 200, R"({"is_request_in_eea_or_unknown" false})", true},
                      ReplyCase{"NothingAfterTheKey", 200, "{" + Key, true},
                      ReplyCase{"OnlyBlanksAfterTheKey", 200, "{" + Key + "   ", true},
                      ReplyCase{"EmptyReply", 200, "", true},
                      ReplyCase{"ErrorStatusWithAnOutsideBody", 500, "{" + Key + "false}", true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RegionQueryTest, NoNetworkCountsAsRequiredAndIsLogged)
{
    UseHost("127.0.0.1:" + std::to_string(servicestest::LocalHttpServer::ClosedPort()));
    EXPECT_TRUE(MonetizationManager::isGDPR());
    EXPECT_TRUE(LoggedFailure());
}

TEST_F(RegionQueryTest, TheAnswerIsAskedOncePerRun)
{
    m_Server.SetReply(200, OutsideArea);
    EXPECT_FALSE(MonetizationManager::isGDPR());
    // The server would now answer the other way, so a second false can only come from the
    // remembered answer.
    m_Server.SetReply(200, InsideArea);
    EXPECT_FALSE(MonetizationManager::isGDPR());
    Spawn(); // the manager's own decision uses the same answer
    Frames(6);
    EXPECT_FALSE(Find("PopupCanvas/Popup_GDPR").ActiveInHierarchy());
    EXPECT_EQ(m_Server.RequestCount(), 1);

    MonetizationManager::ResetForNewRun();
    // After the reset the query is sent again and picks up the reply set above, which brings the
    // count to 2.
    EXPECT_TRUE(MonetizationManager::isGDPR());
    EXPECT_EQ(m_Server.RequestCount(), 2);
}

TEST_F(RegionQueryTest, AFailedQueryIsNotRetriedWithinTheRun)
{
    UseHost("127.0.0.1:" + std::to_string(servicestest::LocalHttpServer::ClosedPort()));
    EXPECT_TRUE(MonetizationManager::isGDPR());
    // Taken after the failed query, as the baseline for showing that no further one is sent.
    const int requests = engine::WebClient::RequestCount();
    UseHost(m_Server.Host());
    m_Server.SetReply(200, OutsideArea);
    // The host now works and would report outside the area, yet the failure's answer stands until
    // the run is reset.
    EXPECT_TRUE(MonetizationManager::isGDPR());
    EXPECT_EQ(engine::WebClient::RequestCount(), requests);
    EXPECT_EQ(m_Server.RequestCount(), 0);
}
