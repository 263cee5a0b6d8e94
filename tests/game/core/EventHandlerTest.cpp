/*
 * Checks the static event bus through listeners that write every call into one shared log, so a
 * single comparison covers who was called, in what order and with which arguments. Subscriptions
 * are either global under a name or tied to an object's address and a name, and both kinds are
 * exercised. The later tests change the subscriptions from inside a running raise by giving a
 * listener a hook. Since the bus outlives each test, the fixture clears it before and after.
 */
#include "core/eventbus/EventHandler.h"
#include "core/Events.h"
#include <functional>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using eventbus::EventHandler;

namespace
{

constexpr std::string_view Name = "OnSomethingHappenedHere";
constexpr std::string_view OtherName = "OnSomethingElse";

/// A receiver that writes each call into a shared log and may run a hook from inside the call.
struct Listener
{
    std::string Id;
    std::vector<std::string>* Log = nullptr;
    std::function<void()> Hook;

    void OnNone()
    {
        // The call is logged before the hook runs, so it still shows when the hook throws or
        // clears the bus.
        Log->push_back(Id);
        if (Hook) Hook();
    }
    void OnOther() { Log->push_back(Id + ".other"); }
    void OnFlag(bool goal) { Log->push_back(Id + (goal ? ":goal" : ":miss")); }
    void OnVector(glm::vec3 v)
    {
        Log->push_back(Id + ":" + std::to_string(v.x) + "," + std::to_string(v.y) + "," +
                       std::to_string(v.z));
        if (Hook) Hook();
    }
    void OnSix(int a, float b, bool c, char d, double e, std::string f)
    {
        Log->push_back(Id + ":" + std::to_string(a) + "," + std::to_string(b) + "," + (c ? "t" : "f") + "," +
                       d + "," + std::to_string(e) + "," + f);
    }
    void OnConstQuery() const { Log->push_back(Id + ".const"); }
};

// Builds a new callback each time. Unsubscribing with one works only because callbacks compare by
// receiver and member function and not by identity.
EventHandler::Callback<> None(Listener& l)
{
    return {&l, &Listener::OnNone};
}

class EventHandlerTest : public ::testing::Test
{
protected:
    // The bus is shared by the whole process. Clearing it afterwards matters as well, because the
    // listeners are members of the fixture and would leave dangling subscriptions behind.
    void SetUp() override { EventHandler::Clear(); }
    void TearDown() override { EventHandler::Clear(); }

    Listener Make(std::string id) { return Listener{std::move(id), &m_Log, {}}; }

    // Emptying the log while reading it means each expectation sees only the calls made since the
    // previous one.
    std::vector<std::string> TakeLog() { return std::exchange(m_Log, {}); }

    std::vector<std::string> m_Log;
    Listener m_A = Make("A");
    Listener m_B = Make("B");
    Listener m_C = Make("C");
};

using Log = std::vector<std::string>;

TEST_F(EventHandlerTest, RaiseOrUnsubscribeOfUnknownNameCreatesNothing)
{
    // Only the address of this variable is used, as the object's key; its value plays no part.
    int scope = 0;
    EventHandler::Execute(Name);
    EventHandler::Execute(Name, true);
    EventHandler::Execute(&scope, Name);
    EventHandler::Unsubscribe(Name, None(m_A));
    EventHandler::Unsubscribe(&scope, Name, None(m_A));

    EXPECT_FALSE(EventHandler::HasName(Name));
    EXPECT_FALSE(EventHandler::HasObject(&scope));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EventHandlerTest, CallsLatestSubscriptionFirst)
{
    int scope = 0;
    // The same three listeners go into the global and the per-object table, so both have to show
    // the same order.
    for (Listener* l : {&m_A, &m_B, &m_C})
    {
        EventHandler::Subscribe(Name, l, &Listener::OnNone);
        EventHandler::Subscribe(&scope, Name, l, &Listener::OnNone);
    }

    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B", "A"}));
    EventHandler::Execute(&scope, Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B", "A"}));
}

TEST_F(EventHandlerTest, RaiseReachesOnlyCallbacksOfExactlyItsArgumentTypes)
{
    // Two callbacks of different shapes share one name, so each raise below has to pick by
    // argument types and not by name alone.
    EventHandler::Subscribe(Events::OnGoalResult.Name, &m_A, &Listener::OnFlag);
    EventHandler::Subscribe(Events::OnGoalResult.Name, &m_B, &Listener::OnVector);

    struct Case
    {
        const char* What;
        std::function<void()> Raise;
        Log Expected;
    };
    const Case cases[] = {
        {"no argument", [] { EventHandler::Execute(Events::OnGoalResult.Name); }, {}},
        {"vector",
         [] { EventHandler::Execute(Events::OnGoalResult.Name, glm::vec3(1, 2, 3)); },
         {"B:1.000000,2.000000,3.000000"}},
        {"int converts to bool but is another type",
         [] { EventHandler::Execute(Events::OnGoalResult.Name, 1); },
         {}},
        {"two flags", [] { EventHandler::Execute(Events::OnGoalResult.Name, true, true); }, {}},
        {"flag", [] { EventHandler::Execute(Events::OnGoalResult.Name, true); }, {"A:goal"}},
        {"flag by explicit type",
         [] { EventHandler::Execute<bool>(Events::OnGoalResult.Name, false); },
         {"A:miss"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        c.Raise();
        EXPECT_EQ(TakeLog(), c.Expected);
    }
}

/// Whether a member function could be subscribed to the key at all.
template <class Key, class Method>
concept Subscribable = requires(Key key, Listener* listener, Method method)
{
    EventHandler::Subscribe(key, listener, method);
};

TEST_F(EventHandlerTest, AKeyChecksTheCallbackAtCompileTimeAndRaisesWithItsOwnTypes)
{
    static_assert(Subscribable<decltype(Events::OnGoalResult), decltype(&Listener::OnFlag)>);
    static_assert(!Subscribable<decltype(Events::OnGoalResult), decltype(&Listener::OnVector)>);
    // A callback may not drop the event's argument: one that takes nothing is refused for an event
    // that carries something.
    static_assert(!Subscribable<decltype(Events::OnKick), decltype(&Listener::OnNone)>);
    static_assert(Subscribable<decltype(Events::OnAnimatorKickStart), decltype(&Listener::OnConstQuery)>);

    EventHandler::Subscribe(Events::OnGoalResult, &m_A, &Listener::OnFlag);
    // 1 is an int; through the key it is raised as the event's bool and reaches the flag callback.
    EventHandler::Execute(Events::OnGoalResult, 1);
    EventHandler::Unsubscribe(Events::OnGoalResult, &m_A, &Listener::OnFlag);
    // Raised after the unsubscription, so the single log entry below comes from the first raise
    // alone.
    EventHandler::Execute(Events::OnGoalResult, true);
    EXPECT_EQ(TakeLog(), (Log{"A:goal"}));
}

TEST_F(EventHandlerTest, SixArgumentsArriveInOrder)
{
    EventHandler::Subscribe(Name, &m_A, &Listener::OnSix);

    EventHandler::Execute(Name, 7, 0.5f, true, 'x', 2.25, std::string("six"));
    // One differing type among the six is enough to miss the callback; 0.5 is not converted to
    // float. The log below therefore holds a single call.
    EventHandler::Execute(Name, 7, 0.5, true, 'x', 2.25, std::string("six")); // double in place of float

    EXPECT_EQ(TakeLog(), (Log{"A:7,0.500000,t,x,2.250000,six"}));
}

TEST_F(EventHandlerTest, FreshlyMadeEqualCallbackUnsubscribes)
{
    EventHandler::Subscribe(Name, EventHandler::Callback<>(&m_A, &Listener::OnNone));
    EventHandler::Subscribe(OtherName, &m_C, &Listener::OnConstQuery);

    // Neither another receiver, another member function nor another shape is equal.
    EventHandler::Unsubscribe(Name, &m_B, &Listener::OnNone);
    EventHandler::Unsubscribe(Name, &m_A, &Listener::OnOther);
    EventHandler::Unsubscribe(Name, &m_A, &Listener::OnFlag);
    EventHandler::Execute(Name);
    EventHandler::Execute(OtherName);
    EXPECT_EQ(TakeLog(), (Log{"A", "C.const"}));

    // Bind must give a callback equal to the one that was subscribed through the Callback
    // constructor.
    EventHandler::Unsubscribe(Name, eventbus::Bind(&m_A, &Listener::OnNone));
    EventHandler::Unsubscribe(OtherName, &m_C, &Listener::OnConstQuery);
    EventHandler::Execute(Name);
    EventHandler::Execute(OtherName);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(EventHandler::HasName(Name));
    EXPECT_FALSE(EventHandler::HasName(OtherName));
}

TEST_F(EventHandlerTest, SameCallbackTwiceRunsTwiceAndUnsubscribeRemovesTheEarlier)
{
    // The subscriptions stand as A, B, A and are called from the latest back. Taking out the first
    // A leaves B, A, which runs as A, B. Taking out the last A would leave A, B and run as B, A,
    // so the order tells which one went.
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(Name, None(m_B));
    EventHandler::Subscribe(Name, None(m_A));

    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"A", "B", "A"}));

    // The earlier entry goes, so the remaining one still runs before B.
    EventHandler::Unsubscribe(Name, None(m_A));
    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"A", "B"}));
}

TEST_F(EventHandlerTest, EmptyCallbackIsStoredSkippedAndRemovable)
{
    EventHandler::Subscribe(Name, EventHandler::Callback<bool>{});
    EXPECT_TRUE(EventHandler::HasName(Name));

    // The argument type matches the empty callback, so the raise does reach the entry and has to
    // pass over it without calling it.
    EventHandler::Execute(Name, true);

    // Two empty callbacks of the same shape count as equal, otherwise the entry could never be
    // taken out again.
    EventHandler::Unsubscribe(Name, EventHandler::Callback<bool>{});
    EXPECT_FALSE(EventHandler::HasName(Name));
}

TEST_F(EventHandlerTest, CallbackUnsubscribingItselfLeavesTheRestOfTheRaise)
{
    // Covers each place in the walk: listener 0 is called last, 1 in the middle and 2 first. An
    // entry that disappears under the walk could otherwise cause a neighbour to be skipped or
    // called twice.
    for (int self = 0; self < 3; ++self)
    {
        SCOPED_TRACE("self-unsubscriber at " + std::to_string(self));
        // The two listeners that stayed subscribed in the previous round must go, or they would be
        // called twice in this one.
        EventHandler::Clear();
        Listener* listeners[] = {&m_A, &m_B, &m_C};
        for (Listener* l : listeners)
        {
            l->Hook = {};
            EventHandler::Subscribe(Name, None(*l));
        }
        Listener& quitter = *listeners[self];
        quitter.Hook = [&quitter] { EventHandler::Unsubscribe(Name, None(quitter)); };

        EventHandler::Execute(Name);
        EXPECT_EQ(TakeLog(), (Log{"C", "B", "A"}));

        EventHandler::Execute(Name);
        // The second raise lacks only the one that left: when A quits, what remains is C, B.
        Log rest{"C", "B", "A"};
        std::erase(rest, quitter.Id);
        EXPECT_EQ(TakeLog(), rest);
    }
}

TEST_F(EventHandlerTest, LastCallbackUnsubscribingItselfRemovesTheName)
{
    int scope = 0;
    // Removing the only entry from inside its own call empties the list that is being walked. The
    // name, and for the scoped case the object too, must still be gone once the raise returns.
    m_A.Hook = [this] { EventHandler::Unsubscribe(Name, None(m_A)); };
    m_B.Hook = [this, &scope] { EventHandler::Unsubscribe(&scope, Name, None(m_B)); };
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(&scope, Name, None(m_B));

    EventHandler::Execute(Name);
    EventHandler::Execute(&scope, Name);
    EXPECT_EQ(TakeLog(), (Log{"A", "B"}));
    EXPECT_FALSE(EventHandler::HasName(Name));
    EXPECT_FALSE(EventHandler::HasObject(&scope));

    // The name can be used again straight away, and nothing of A comes back with it.
    EventHandler::Subscribe(Name, &m_C, &Listener::OnNone);
    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C"}));
}

TEST_F(EventHandlerTest, EntryRemovedDuringRaiseIsNotCalledEvenIfNotYetReached)
{
    // C runs first and takes A out before the walk gets there; nobody runs twice.
    m_C.Hook = [this] { EventHandler::Unsubscribe(Name, None(m_A)); };
    for (Listener* l : {&m_A, &m_B, &m_C})
        EventHandler::Subscribe(Name, None(*l));

    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B"}));
    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B"}));
}

TEST_F(EventHandlerTest, CallbackSubscribedDuringRaiseRunsFromTheNextRaise)
{
    // Enough new entries to make the list grow while it is being walked.
    std::vector<Listener> late;
    // The bus keeps the listeners' addresses, so the vector is filled completely before any of
    // them is subscribed and does not grow afterwards.
    late.reserve(64);
    for (int i = 0; i < 64; ++i)
        late.push_back(Make("late" + std::to_string(i)));
    m_B.Hook = [&]
    {
        m_B.Hook = {};
        for (Listener& l : late)
            EventHandler::Subscribe(Name, None(l));
    };
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(Name, None(m_B));

    EventHandler::Execute(Name);
    // None of the 64 newcomers shows here, although they were subscribed before A had its turn.
    EXPECT_EQ(TakeLog(), (Log{"B", "A"}));

    EventHandler::Execute(Name);
    const Log second = TakeLog();
    // 64 newcomers plus B and A make 66. Called from the latest back, late63 comes first and late0
    // stands at index 63, which leaves 64 for B and 65 for A.
    ASSERT_EQ(second.size(), 66u);
    EXPECT_EQ(second.front(), "late63");
    EXPECT_EQ(second[64], "B");
    EXPECT_EQ(second[65], "A");
}

TEST_F(EventHandlerTest, EmptiedNamesAndObjectsAreRemovedAndCanComeBack)
{
    int scope = 0;
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(&scope, Name, None(m_A));
    EventHandler::Subscribe(&scope, OtherName, None(m_B));

    EventHandler::Unsubscribe(Name, None(m_A));
    EXPECT_FALSE(EventHandler::HasName(Name));

    EventHandler::Unsubscribe(&scope, Name, None(m_A));
    // The object has another name left, so only this name goes; the object itself goes with its
    // last name.
    EXPECT_FALSE(EventHandler::HasName(&scope, Name));
    EXPECT_TRUE(EventHandler::HasObject(&scope));
    EventHandler::Unsubscribe(&scope, OtherName, None(m_B));
    EXPECT_FALSE(EventHandler::HasObject(&scope));

    EventHandler::Subscribe(Name, None(m_C));
    EventHandler::Subscribe(&scope, Name, None(m_B));
    EXPECT_TRUE(EventHandler::HasName(Name));
    EXPECT_TRUE(EventHandler::HasObject(&scope));
    EventHandler::Execute(Name);
    EventHandler::Execute(&scope, Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B"}));
}

TEST_F(EventHandlerTest, GlobalAndEachObjectsSubscriptionsAreSeparate)
{
    int first = 0;
    int second = 0;
    // The same name is used three times over, once globally and once for each object, and each
    // raise may reach only its own listener.
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(&first, Name, None(m_B));
    EventHandler::Subscribe(&second, Name, None(m_C));

    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"A"}));
    EventHandler::Execute(&first, Name);
    EXPECT_EQ(TakeLog(), (Log{"B"}));
    EventHandler::Execute(&second, Name);
    EXPECT_EQ(TakeLog(), (Log{"C"}));

    // Removing under the wrong key leaves every subscription where it was.
    EventHandler::Unsubscribe(Name, None(m_B));
    EventHandler::Unsubscribe(&first, Name, None(m_A));
    EventHandler::Unsubscribe(&second, Name, None(m_B));
    EXPECT_TRUE(EventHandler::HasName(Name));
    EXPECT_TRUE(EventHandler::HasName(&first, Name));
    EXPECT_TRUE(EventHandler::HasName(&second, Name));
}

TEST_F(EventHandlerTest, ClearEmptiesBothTables)
{
    int scope = 0;
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(&scope, Name, None(m_B));

    // A single call has to empty both the global and the per-object subscriptions, and the bus
    // must take new ones afterwards.
    EventHandler::Clear();
    EventHandler::Execute(Name);
    EventHandler::Execute(&scope, Name);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_FALSE(EventHandler::HasName(Name));
    EXPECT_FALSE(EventHandler::HasObject(&scope));

    EventHandler::Subscribe(Name, None(m_C));
    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C"}));
}

TEST_F(EventHandlerTest, ClearDuringRaiseStopsTheRestOfIt)
{
    int scope = 0;
    // B is called second, after C. Clearing at that point must keep A from being called even
    // though the raise has already begun, and it takes the scoped subscription along as well.
    m_B.Hook = [] { EventHandler::Clear(); };
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(Name, None(m_B));
    EventHandler::Subscribe(Name, None(m_C));
    EventHandler::Subscribe(&scope, Name, None(m_A));

    EventHandler::Execute(Name);
    EXPECT_EQ(TakeLog(), (Log{"C", "B"}));
    EXPECT_FALSE(EventHandler::HasName(Name));
    EXPECT_FALSE(EventHandler::HasObject(&scope));
}

TEST_F(EventHandlerTest, CallbackMayRaiseAnotherName)
{
    const glm::vec3 impulse(0, 2, 15);
    // The inner raise runs to its end inside A's call, so B is logged while the outer raise is
    // still under way.
    m_A.Hook = [&] { EventHandler::Execute(Events::OnKick.Name, impulse); };
    EventHandler::Subscribe(Events::OnAnimatorKickStart.Name, None(m_A));
    EventHandler::Subscribe(Events::OnKick.Name, &m_B, &Listener::OnVector);
    // The inner raise takes the outer raise's only entry out: the outer name goes once both are done.
    m_B.Hook = [this] { EventHandler::Unsubscribe(Events::OnAnimatorKickStart.Name, None(m_A)); };

    EventHandler::Execute(Events::OnAnimatorKickStart.Name);

    EXPECT_EQ(TakeLog(), (Log{"A", "B:0.000000,2.000000,15.000000"}));
    EXPECT_FALSE(EventHandler::HasName(Events::OnAnimatorKickStart.Name));
}

TEST_F(EventHandlerTest, CallbackThatThrowsEndsTheRaiseAndLeavesTheBusUsable)
{
    m_B.Hook = [] { throw std::runtime_error("kick failed"); };
    EventHandler::Subscribe(Name, None(m_A));
    EventHandler::Subscribe(Name, None(m_B));

    // B was subscribed last and is called first, so its exception reaches the caller before A gets
    // a turn.
    EXPECT_THROW(EventHandler::Execute(Name), std::runtime_error);
    EXPECT_EQ(TakeLog(), (Log{"B"}));

    // After the exception, unsubscribing must remove the entries and the name as usual; a raise
    // that ended early may not leave the bus acting as if it were still running.
    EventHandler::Unsubscribe(Name, None(m_A));
    EventHandler::Unsubscribe(Name, None(m_B));
    EXPECT_FALSE(EventHandler::HasName(Name));
}

} // namespace
