/*
 * Checks the order of listeners, their removal, and changes made to an event while it is being
 * raised. Make builds listeners that append their name and the value to one shared log, so raising
 * 1 on listener "a" logs "a1", and the tests compare the whole log. A listener can also remove or
 * add another from inside its own call.
 */
#include "engine/core/Event.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::Delegate;
using engine::Event;

namespace
{
/// A named listener that notes each call in a shared log and can act on the event while it runs.
struct Listener
{
    std::string Name;
    std::vector<std::string>* Calls = nullptr;
    Event<int>* Target = nullptr;
    Listener* ToRemove = nullptr;
    Listener* ToAdd = nullptr;

    void On(int value)
    {
        Calls->push_back(Name + std::to_string(value));
        // The pointer is cleared before the event is changed, so the change is made in the first
        // call only and later raises leave the event alone.
        if (ToRemove) Target->Remove(std::exchange(ToRemove, nullptr)->AsDelegate());
        if (ToAdd) Target->Add(std::exchange(ToAdd, nullptr)->AsDelegate());
    }
    Delegate<void(int)> AsDelegate() { return {this, &Listener::On}; }
};

class EventTest : public ::testing::Test
{
protected:
    Listener& Make(const std::string& name)
    {
        // The fields left out of the braces stay null, so a new listener only logs until a test
        // sets them.
        m_Listeners.push_back(std::make_unique<Listener>(Listener{name, &m_Calls, &m_Event}));
        return *m_Listeners.back();
    }
    using Calls = std::vector<std::string>;

    Event<int> m_Event;
    Calls m_Calls;
    // Held by pointer so that a listener keeps its address when the vector grows; delegates and
    // the references from Make rely on it.
    std::vector<std::unique_ptr<Listener>> m_Listeners;
};
} // namespace

TEST_F(EventTest, ListenersRunInTheOrderAdded)
{
    Listener& a = Make("a");
    Listener& b = Make("b");
    m_Event.Add(b.AsDelegate());
    m_Event.Add(a.AsDelegate());
    m_Event.Invoke(1);
    EXPECT_EQ(m_Calls, (Calls{"b1", "a1"}));
    EXPECT_EQ(m_Event.Count(), 2u);
    EXPECT_TRUE(m_Event.Contains(a.AsDelegate()));
}

TEST_F(EventTest, RemoveTakesOutTheEarliestEqualListener)
{
    Listener& a = Make("a");
    Listener& b = Make("b");
    m_Event.Add(a.AsDelegate());
    m_Event.Add(b.AsDelegate());
    m_Event.Add(a.AsDelegate());
    m_Event.Remove(a.AsDelegate());
    m_Event.Invoke(1);
    // The event held a, b, a. Taking out the first a leaves b, a; taking out the last would have
    // given a1, b1.
    EXPECT_EQ(m_Calls, (Calls{"b1", "a1"}));
    Listener& stranger = Make("x");
    m_Event.Remove(stranger.AsDelegate());
    EXPECT_EQ(m_Event.Count(), 2u);
}

TEST_F(EventTest, ListenerRemovedDuringARaiseIsNotCalledLaterInIt)
{
    Listener& a = Make("a");
    Listener& b = Make("b");
    Listener& c = Make("c");
    // c goes while a is running, before its own turn, so even the first raise must pass over it.
    a.ToRemove = &c;
    for (Listener* l : {&a, &b, &c})
        m_Event.Add(l->AsDelegate());
    m_Event.Invoke(1);
    m_Event.Invoke(2);
    EXPECT_EQ(m_Calls, (Calls{"a1", "b1", "a2", "b2"}));
}

TEST_F(EventTest, ListenerRemovingItselfLeavesTheOthersInPlace)
{
    Listener& a = Make("a");
    Listener& b = Make("b");
    // The entry being called is the one removed, and the raise must still reach b after it.
    a.ToRemove = &a;
    m_Event.Add(a.AsDelegate());
    m_Event.Add(b.AsDelegate());
    m_Event.Invoke(1);
    m_Event.Invoke(2);
    EXPECT_EQ(m_Calls, (Calls{"a1", "b1", "b2"}));
}

TEST_F(EventTest, ListenerAddedDuringARaiseRunsFromTheNextOne)
{
    Listener& a = Make("a");
    Listener& late = Make("late");
    a.ToAdd = &late;
    m_Event.Add(a.AsDelegate());
    m_Event.Invoke(1);
    m_Event.Invoke(2);
    EXPECT_EQ(m_Calls, (Calls{"a1", "a2", "late2"}));
}

TEST_F(EventTest, RaisingFromInsideAListenerReachesEveryoneOnce)
{
    struct State
    {
        Event<> Raised;
        std::vector<std::string> Calls;
        int Depth = 0;
    } state;
    state.Raised.Add(Delegate<void()>::FromCallable(
        [&state]
        {
            state.Calls.push_back("outer");
            // Depth is 0 only in the first call, so there is one nested raise. It runs both
            // listeners to the end before the outer raise gets to its second one: outer, then
            // outer and inner, then inner.
            if (state.Depth++ == 0) state.Raised.Invoke();
        }));
    state.Raised.Add(Delegate<void()>::FromCallable([&state] { state.Calls.push_back("inner"); }));
    state.Raised.Invoke();
    EXPECT_EQ(state.Calls, (std::vector<std::string>{"outer", "outer", "inner", "inner"}));
}
