/*
 * Checks that a Ref follows its target while it lives and turns empty once the target is
 * destroyed, even when a new object moves into the same place.
 */
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include <gtest/gtest.h>

using namespace engine;

namespace
{
class Marker : public Component
{
};
} // namespace

TEST(RefTest, ReadsTheTargetWhileItLivesAndEmptyOnceDestroyed)
{
    World world;
    GameObject& object = world.CreateGameObject("Ball");
    Marker& marker = object.AddComponent<Marker>();
    const Ref<GameObject> objectRef(&object);
    const Ref<Marker> markerRef(&marker);
    // Built from a Ref to the derived type, it must track the same component and empty together
    // with it.
    const Ref<Component> baseRef(markerRef);
    ASSERT_TRUE(objectRef);
    EXPECT_EQ(objectRef->Name(), "Ball");
    EXPECT_EQ(markerRef.Get(), &marker);
    EXPECT_EQ(baseRef.Get(), &marker);

    world.Destroy(object);
    EXPECT_TRUE(markerRef) << "Destroy waits for the end of the frame";
    // A step of zero length still ends a frame and carries out the pending destruction. Only the
    // object was destroyed, yet the Refs to its component empty too.
    world.Step(0.0);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(markerRef == nullptr);
}

TEST(RefTest, StaysEmptyWhenANewObjectTakesTheSlotOfTheOldOne)
{
    World world;
    GameObject& old = world.CreateGameObject("Old");
    const Ref<GameObject> ref(&old);
    // Read now, since old dangles after the next line.
    const std::uint32_t slot = old.Slot();
    world.DestroyImmediate(old);

    // Freed slots are reused first; the allocator is free to hand back the same memory too.
    GameObject& reused = world.CreateGameObject("New");
    ASSERT_EQ(reused.Slot(), slot);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    // The new object has the old slot and perhaps the old address, so neither is enough to tell
    // the two apart.
    EXPECT_FALSE(ref == &reused);
    EXPECT_EQ(Ref<GameObject>(&reused).Get(), &reused);
}

TEST(RefTest, DefaultAndResetRefsAreEmptyAndCompareByTarget)
{
    World world;
    GameObject& a = world.CreateGameObject("A");
    GameObject& b = world.CreateGameObject("B");
    Ref<GameObject> ref;
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == Ref<GameObject>(nullptr));
    // Reset with a pointer aims the Ref at a new target; without one it empties it.
    ref.Reset(&a);
    EXPECT_TRUE(ref == Ref<GameObject>(&a));
    EXPECT_FALSE(ref == Ref<GameObject>(&b));
    ref.Reset();
    EXPECT_FALSE(ref);
}
