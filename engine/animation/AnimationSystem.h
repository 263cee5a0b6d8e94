#pragma once
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include <cstddef>
#include <vector>

namespace engine
{

class Animation;
class Animator;
class GameObject;
struct AnimationEvent;

/// The animation of one World: in its animation phase every enabled Animator and Animation is
/// advanced once, in the order they were enabled, and then the events they crossed are fired.
/// Events go out only after every pose is written, so a receiver may destroy or re-skin any
/// character without pulling the ground from under an animator half-way through its update.
class AnimationSystem final : public WorldExtension
{
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Animation& animation);
    void Remove(Animation& animation);

    /// Fires `event` on `target` at the end of this phase.
    void QueueEvent(GameObject& target, const AnimationEvent& event);

    /// One animation phase; the World calls it through its phase event.
    void Update();

private:
    struct QueuedEvent
    {
        Ref<GameObject> Target;
        const AnimationEvent* Event = nullptr;
    };

    /// Members walked by index; removal leaves a hole that is closed before the next walk.
    template <class T> struct Members
    {
        std::vector<T*> Items;
        bool Holes = false;
        void Add(T& item);
        void Remove(T& item);
        void Compact();
    };

    void FireEvents();

    World& m_World;
    Members<Animator> m_Animators;
    Members<Animation> m_Animations;
    std::vector<QueuedEvent> m_Queue;
    std::vector<QueuedEvent> m_Firing;
};

} // namespace engine
