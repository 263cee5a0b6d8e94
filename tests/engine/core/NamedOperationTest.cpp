/*
 * Drives operations that are called by their registered names, either delayed through Invoke or at
 * once through SendMessage. The test components publish their methods in Reflect and write down
 * each call they receive, and the fixture steps a World in frames of 1/120 s so that timers come
 * due on exact frame numbers. Each test starts from a new world holding one object with one
 * cannon. The later tests destroy components while a timer is pending or a message is being handed
 * round.
 */
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{
constexpr double Frame = 1.0 / 120.0;

/// Operations called by name: Fire counts, Say keeps its text argument.
class TestCannon : public Behaviour
{
public:
    // The strings given here are the names that Invoke, IsInvoking, CancelInvoke and SendMessage
    // are called with, so a renamed string breaks the tests at run time, not at compile time.
    static void Reflect(TypeBuilder<TestCannon>& t)
    {
        t.Operation<&TestCannon::Fire>("Fire")
            .Operation<&TestCannon::Reload>("Reload")
            .Operation<&TestCannon::Say>("Say");
    }
    void Fire()
    {
        Fired.push_back(GetWorld().GetClock().FrameCount);
        // Asks for the next call from inside the current one, so the timer that is just firing
        // must not swallow or cancel the new request.
        if (Repeat) Invoke("Fire", 0.05f);
    }
    void Reload() { ++Reloads; }
    void Say(std::string_view text) { Heard.push_back("cannon:" + std::string(text)); }

    std::vector<std::int64_t> Fired;
    int Reloads = 0;
    bool Repeat = false;
    std::vector<std::string> Heard;
};

/// Another type with a "Say" of its own; it removes the component before it when told to.
class TestParrot : public Component
{
public:
    static void Reflect(TypeBuilder<TestParrot>& t) { t.Operation<&TestParrot::Say>("Say"); }
    void Say(std::string_view text)
    {
        Heard.push_back("parrot:" + std::string(text));
        // The exchange clears Victim before the component dies, so a second message finds null and
        // does not destroy it again.
        if (Victim) GetWorld().DestroyImmediate(*std::exchange(Victim, nullptr));
    }
    std::vector<std::string> Heard;
    Component* Victim = nullptr;
};

/// Registered, but without a "Say".
class TestMute : public Component
{
};

// These are objects at namespace scope, so the types are registered during static initialization,
// before a test body runs.
const Registrar<TestCannon> CannonRegistration("TestCannon");
const Registrar<TestParrot> ParrotRegistration("TestParrot");
const Registrar<TestMute> MuteRegistration("TestMute");

class NamedOperationTest : public ::testing::Test
{
protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_World.Step(Frame);
    }

    // Must stay the first member: the two references below are initialized from it in declaration
    // order.
    World m_World;
    GameObject& m_Object = m_World.CreateGameObject("Tower");
    TestCannon& m_Cannon = m_Object.AddComponent<TestCannon>();
};
} // namespace

TEST_F(NamedOperationTest, InvokeCallsTheOperationOnceAfterTheDelay)
{
    m_Cannon.Invoke("Fire", 0.1f);
    EXPECT_TRUE(m_Cannon.IsInvoking("Fire"));
    EXPECT_FALSE(m_Cannon.IsInvoking("Reload"));
    // Eleven frames are 11/120 = 0.0917 s, just short of the delay; the twelfth reaches 0.1 s.
    Frames(11);
    EXPECT_TRUE(m_Cannon.Fired.empty());
    Frames(1);
    EXPECT_EQ(m_Cannon.Fired, (std::vector<std::int64_t>{12}));
    EXPECT_FALSE(m_Cannon.IsInvoking("Fire"));
    Frames(20);
    EXPECT_EQ(m_Cannon.Fired.size(), 1u);
}

TEST_F(NamedOperationTest, InvokeWithoutDelayWaitsForTheNextFrame)
{
    m_Cannon.Invoke("Reload", 0.0f);
    EXPECT_EQ(m_Cannon.Reloads, 0);
    Frames(1);
    EXPECT_EQ(m_Cannon.Reloads, 1);
}

TEST_F(NamedOperationTest, AnOperationCanInvokeItselfAgain)
{
    m_Cannon.Repeat = true;
    m_Cannon.Invoke("Fire", 0.05f);
    // 0.05 s is six frames, so shots fall on 6, 12 and 18, and the one on 18 has already queued a
    // fourth.
    Frames(18);
    EXPECT_EQ(m_Cannon.Fired, (std::vector<std::int64_t>{6, 12, 18}));
    EXPECT_TRUE(m_Cannon.IsInvoking("Fire"));
}

TEST_F(NamedOperationTest, CancelInvokeByNameOrAll)
{
    m_Cannon.Invoke("Fire", 0.05f);
    m_Cannon.Invoke("Reload", 0.05f);
    m_Cannon.CancelInvoke("Fire");
    EXPECT_FALSE(m_Cannon.IsInvoking("Fire"));
    EXPECT_TRUE(m_Cannon.IsInvoking("Reload"));
    Frames(10);
    EXPECT_TRUE(m_Cannon.Fired.empty());
    EXPECT_EQ(m_Cannon.Reloads, 1);

    m_Cannon.Invoke("Fire", 0.05f);
    m_Cannon.Invoke("Reload", 0.05f);
    m_Cannon.CancelInvoke();
    Frames(10);
    // Both expectations repeat the earlier results: cancelling without a name has dropped the two
    // new requests, so nothing was added.
    EXPECT_TRUE(m_Cannon.Fired.empty());
    EXPECT_EQ(m_Cannon.Reloads, 1);
}

TEST_F(NamedOperationTest, InvokeOfAnUnknownOperationIsReportedAndDoesNothing)
{
    LogCapture log;
    m_Cannon.Invoke("Explode", 0.0f);
    EXPECT_FALSE(m_Cannon.IsInvoking("Explode"));
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("Explode"), std::string::npos);
    EXPECT_NE(log.Lines[0].find("TestCannon"), std::string::npos);
}

TEST_F(NamedOperationTest, DestroyingTheComponentCancelsItsInvokes)
{
    m_Cannon.Invoke("Reload", 0.05f);
    m_World.DestroyImmediate(m_Cannon);
    Frames(10); // would read freed memory if the timer survived
    EXPECT_EQ(m_Object.GetComponent<TestCannon>(), nullptr);
}

TEST_F(NamedOperationTest, SendMessageReachesEveryComponentWithTheOperation)
{
    TestParrot& parrot = m_Object.AddComponent<TestParrot>();
    m_Object.AddComponent<TestMute>();
    m_Object.SendMessage("Say", "hello");
    EXPECT_EQ(m_Cannon.Heard, (std::vector<std::string>{"cannon:hello"}));
    EXPECT_EQ(parrot.Heard, (std::vector<std::string>{"parrot:hello"}));
    // No expectation follows: a message that finds no taker simply has to return.
    m_Object.SendMessage("Nobody has this");
}

TEST_F(NamedOperationTest, SendMessageGoesOnWhenAHandlerRemovesAnEarlierComponent)
{
    TestParrot& parrot = m_Object.AddComponent<TestParrot>();
    // The components now stand as m_Cannon, parrot, last. When the parrot removes the first, the
    // others may move up one place, and a plain index walk would then step over last. m_Cannon
    // refers to a dead component afterwards and must not be read.
    TestCannon& last = m_Object.AddComponent<TestCannon>();
    parrot.Victim = &m_Cannon;
    m_Object.SendMessage("Say", "bye");
    EXPECT_EQ(parrot.Heard, (std::vector<std::string>{"parrot:bye"}));
    EXPECT_EQ(last.Heard, (std::vector<std::string>{"cannon:bye"}));
}
