/*
 * Checks the order and lifetime of callbacks in a static event registry: the latest subscription
 * is called first, and the list may change while an event is being raised. Listeners append their
 * ids to a shared log, and Raise runs the event and hands back what was logged, so each
 * expectation is simply a list of ids. The registry outlives a test, so the fixture clears it
 * before and after each one.
 */
#include "services/MonetizationEventHandler.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr std::string_view Loaded = MonetizationEventHandler::GameLoadedEvent;

class MonetizationEventHandlerTest : public ::testing::Test
{
protected:
    /// Logs its id when called; may unsubscribe itself from inside the call, as the initializer does.
    struct Listener
    {
        std::string Id;
        std::vector<std::string>* Log;
        bool UnsubscribeWhenCalled = false;

        void OnGameLoaded()
        {
            Log->push_back(Id);
            if (UnsubscribeWhenCalled)
                MonetizationEventHandler::Unsubscribe(Loaded, {this, &Listener::OnGameLoaded});
        }
        void OnOther() { Log->push_back(Id + ".other"); }
    };

    void SetUp() override { MonetizationEventHandler::Clear(); }
    // The registered callbacks point at listeners inside the fixture, so they must be gone before
    // it is destroyed.
    void TearDown() override { MonetizationEventHandler::Clear(); }

    void SubscribeAll()
    {
        for (Listener* l : {&m_A, &m_B, &m_C})
            MonetizationEventHandler::Subscribe(Loaded, {l, &Listener::OnGameLoaded});
    }

    std::vector<std::string> Raise()
    {
        MonetizationEventHandler::Execute(Loaded);
        // Takes the log and leaves it empty, so each call returns only the ids from its own raise.
        return std::exchange(m_Log, {});
    }

    std::vector<std::string> m_Log;
    Listener m_A{"A", &m_Log};
    Listener m_B{"B", &m_Log};
    Listener m_C{"C", &m_Log};
};

using Log = std::vector<std::string>;

TEST_F(MonetizationEventHandlerTest, CallsMostRecentSubscriptionFirst)
{
    SubscribeAll();
    EXPECT_EQ(Raise(), (Log{"C", "B", "A"}));
}

TEST_F(MonetizationEventHandlerTest, CallbackUnsubscribingItselfRunsOnceAndTheOthersStill)
{
    // C is called first and A last, so entries disappear at both ends of the list during the
    // raise; B in between must be neither skipped nor called twice.
    m_C.UnsubscribeWhenCalled = true;
    m_A.UnsubscribeWhenCalled = true;
    SubscribeAll();

    EXPECT_EQ(Raise(), (Log{"C", "B", "A"}));
    EXPECT_EQ(Raise(), (Log{"B"}));

    m_B.UnsubscribeWhenCalled = true;
    EXPECT_EQ(Raise(), (Log{"B"}));
    // Removing the last callback removes the name as well.
    EXPECT_FALSE(MonetizationEventHandler::HasName(Loaded));
    EXPECT_TRUE(Raise().empty());
}

TEST_F(MonetizationEventHandlerTest, UnsubscribingWhatIsNotSubscribedChangesNothing)
{
    SubscribeAll();
    struct Case
    {
        const char* What;
        std::string_view Name;
        MonetizationEventHandler::Callback Action;
    };
    Listener stranger{"S", &m_Log};
    // A callback matches only if name, receiver and member function all agree; the first three
    // cases each differ in one of them, and the last is empty.
    const Case cases[] = {
        {"unknown name", "OnSomethingElse", {&m_A, &Listener::OnGameLoaded}},
        {"another receiver", Loaded, {&stranger, &Listener::OnGameLoaded}},
        {"another member function", Loaded, {&m_A, &Listener::OnOther}},
        {"empty callback", Loaded, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        MonetizationEventHandler::Unsubscribe(c.Name, c.Action);
        EXPECT_EQ(Raise(), (Log{"C", "B", "A"}));
        // Unsubscribing from an unknown name must not create an entry for it.
        EXPECT_FALSE(MonetizationEventHandler::HasName("OnSomethingElse"));
    }
}

TEST_F(MonetizationEventHandlerTest, UnsubscribeRemovesTheEarliestEqualCallback)
{
    SubscribeAll();
    MonetizationEventHandler::Subscribe(Loaded, {&m_A, &Listener::OnGameLoaded});

    MonetizationEventHandler::Unsubscribe(Loaded, {&m_A, &Listener::OnGameLoaded});
    // The list was A, B, C, A. Without its first entry it is B, C, A, which is called backwards as
    // A, C, B; removing the later A would have given C, B, A.
    EXPECT_EQ(Raise(), (Log{"A", "C", "B"}));
}

TEST_F(MonetizationEventHandlerTest, CallbackSubscribedDuringRaiseWaitsForTheNext)
{
    struct Subscriber
    {
        MonetizationEventHandler::Callback Late;
        void OnGameLoaded() { MonetizationEventHandler::Subscribe(Loaded, Late); }
    } subscriber{{&m_B, &Listener::OnGameLoaded}};
    MonetizationEventHandler::Subscribe(Loaded, {&subscriber, &Subscriber::OnGameLoaded});
    MonetizationEventHandler::Subscribe(Loaded, {&m_A, &Listener::OnGameLoaded});

    EXPECT_EQ(Raise(), (Log{"A"}));
    // The first raise ran A, then the subscriber, which added B at the end. B is now the most
    // recent and comes first; the subscriber adds it once more, which does not show in this log.
    EXPECT_EQ(Raise(), (Log{"B", "A"}));
}

TEST_F(MonetizationEventHandlerTest, ClearForgetsEverySubscription)
{
    SubscribeAll();
    MonetizationEventHandler::Clear();
    EXPECT_FALSE(MonetizationEventHandler::HasName(Loaded));
    EXPECT_TRUE(Raise().empty());
}

} // namespace
