/*
 * Checks calling, equality and emptiness of delegates bound to an object's method, a free function
 * or a capturing lambda. The tests call a delegate to see its effect on a counter or variable,
 * then compare it with freshly made ones that share its bound parts or differ in one of them.
 */
#include "engine/core/Delegate.h"
#include <gtest/gtest.h>

using engine::Delegate;

namespace
{
struct Counter
{
    int Total = 0;
    void Add(int n) { Total += n; }
    void Sub(int n) { Total -= n; }
    int Peek(int n) const { return Total + n; }
};

int g_Free = 0;
void AddFree(int n)
{
    g_Free += n;
}
void SubFree(int n)
{
    g_Free -= n;
}

/// The same lambda expression each time, so the delegates it makes can be compared.
Delegate<void(int)> AddTo(int& target)
{
    return Delegate<void(int)>::FromCallable([&target](int n) { target += n; });
}
} // namespace

TEST(DelegateTest, MemberDelegatesCallTheReceiverAndCompareByReceiverAndMethod)
{
    Counter a;
    Counter b;
    const Delegate<void(int)> add(&a, &Counter::Add);
    add(5);
    EXPECT_EQ(a.Total, 5);
    EXPECT_EQ(add.Receiver(), &a);

    EXPECT_TRUE(add == Delegate<void(int)>(&a, &Counter::Add)) << "a freshly made delegate is equal";
    EXPECT_FALSE(add == Delegate<void(int)>(&b, &Counter::Add));
    EXPECT_FALSE(add == Delegate<void(int)>(&a, &Counter::Sub));

    const Delegate<int(int)> peek(&a, &Counter::Peek);
    // Total is 5 after add(5), so Peek(1) gives 6, which also shows the return value coming back
    // through the delegate.
    EXPECT_EQ(peek(1), 6);
    EXPECT_TRUE(peek == Delegate<int(int)>(&a, &Counter::Peek));
}

TEST(DelegateTest, FreeFunctionsCompareByFunction)
{
    // The counter is global, so it is zeroed here to keep the result right when the test is
    // repeated in one process.
    g_Free = 0;
    const Delegate<void(int)> add(&AddFree);
    add(3);
    EXPECT_EQ(g_Free, 3);
    EXPECT_TRUE(add == Delegate<void(int)>(&AddFree));
    EXPECT_FALSE(add == Delegate<void(int)>(&SubFree));
    Counter c;
    // A delegate to a method must differ from one to a free function, even with the same
    // signature.
    EXPECT_FALSE(add == Delegate<void(int)>(&c, &Counter::Add));
}

TEST(DelegateTest, CapturingLambdasCompareByTheirCaptures)
{
    int first = 0;
    int second = 0;
    const Delegate<void(int)> toFirst = AddTo(first);
    toFirst(4);
    toFirst(1);
    EXPECT_EQ(first, 5);
    // AddTo builds a new closure here, so equality rests on the captured reference and not on
    // sharing one closure.
    EXPECT_TRUE(toFirst == AddTo(first));
    EXPECT_FALSE(toFirst == AddTo(second));
}

TEST(DelegateTest, EmptyDelegatesAreFalseAndEqualToEachOther)
{
    const Delegate<void(int)> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty == Delegate<void(int)>());
    const Delegate<void(int)> null(static_cast<void (*)(int)>(nullptr));
    EXPECT_TRUE(null.IsEmpty());
    Counter* nobody = nullptr;
    EXPECT_TRUE((Delegate<void(int)>(nobody, &Counter::Add).IsEmpty()));
}
