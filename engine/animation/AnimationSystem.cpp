/*
 * Advances the enabled animators and animations of one World in each animation phase, then sends
 * the events they crossed. Members sit in plain pointer lists and remember their own slot, so
 * removal needs no search. Removal only blanks a slot; Update closes the gaps before walking,
 * which keeps indices steady while members come and go mid-walk. Events wait in m_Queue until both
 * walks are done, then go out batch by batch.
 */
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"

namespace engine
{

namespace
{
constexpr std::size_t NoIndex = ~std::size_t{0};
constexpr std::size_t EventCapacity = 64;
} // namespace

template <class T> void AnimationSystem::Members<T>::Add(T& item)
{
    // Already enlisted: a second entry would advance the item twice a phase.
    if (item.m_SystemIndex != NoIndex) return;
    item.m_SystemIndex = Items.size();
    Items.push_back(&item);
}

template <class T> void AnimationSystem::Members<T>::Remove(T& item)
{
    // The slot must still hold this very item, so removing one that is not enlisted only resets
    // its index.
    if (item.m_SystemIndex < Items.size() && Items[item.m_SystemIndex] == &item)
    {
        Items[item.m_SystemIndex] = nullptr;
        Holes = true;
    }
    item.m_SystemIndex = NoIndex;
}

template <class T> void AnimationSystem::Members<T>::Compact()
{
    if (!Holes) return;
    std::size_t out = 0;
    for (T* item : Items)
        if (item)
        {
            item->m_SystemIndex = out;
            // Packing in place keeps the enabling order: [a, null, c] becomes [a, c], and c's
            // index goes from 2 to 1.
            Items[out++] = item;
        }
    Items.resize(out);
    Holes = false;
}

AnimationSystem::AnimationSystem(World& world) : m_World(world)
{
    m_Queue.reserve(EventCapacity);
    m_Firing.reserve(EventCapacity);
    m_World.Phase(FramePhase::Animation).Add(Delegate<void()>(this, &AnimationSystem::Update));
}

AnimationSystem::~AnimationSystem()
{
    m_World.Phase(FramePhase::Animation).Remove(Delegate<void()>(this, &AnimationSystem::Update));
    // Members still enlisted lose their pointer here, so their own later Remove calls skip a
    // system that is gone.
    for (Animator* animator : m_Animators.Items)
        if (animator)
        {
            animator->m_SystemIndex = NoIndex;
            animator->m_System = nullptr;
        }
    for (Animation* animation : m_Animations.Items)
        if (animation)
        {
            animation->m_SystemIndex = NoIndex;
            animation->m_System = nullptr;
        }
}

void AnimationSystem::Add(Animator& animator)
{
    m_Animators.Add(animator);
}
void AnimationSystem::Remove(Animator& animator)
{
    m_Animators.Remove(animator);
}
void AnimationSystem::Add(Animation& animation)
{
    m_Animations.Add(animation);
}
void AnimationSystem::Remove(Animation& animation)
{
    m_Animations.Remove(animation);
}

void AnimationSystem::QueueEvent(GameObject& target, const AnimationEvent& event)
{
    // Only the event's address is kept, so the event must stay where it is until FireEvents has
    // sent it.
    m_Queue.push_back({Ref<GameObject>(&target), &event});
}

void AnimationSystem::Update()
{
    const float deltaTime = m_World.GetClock().DeltaTime;
    m_Animators.Compact();
    m_Animations.Compact();
    // Members enabled during the walk wait for the next phase.
    const std::size_t animators = m_Animators.Items.size();
    for (std::size_t i = 0; i < animators; ++i)
        if (Animator* animator = m_Animators.Items[i]) animator->Evaluate(deltaTime);
    const std::size_t animations = m_Animations.Items.size();
    for (std::size_t i = 0; i < animations; ++i)
        if (Animation* animation = m_Animations.Items[i]) animation->Evaluate(deltaTime);
    FireEvents();
}

void AnimationSystem::FireEvents()
{
    // Receivers may queue more (an animator evaluated from inside one); those go out in this
    // pass as well, after the ones already due.
    while (!m_Queue.empty())
    {
        // SendMessage may push to m_Queue, so the walk below goes over a separate list that does
        // not grow meanwhile.
        m_Firing.swap(m_Queue);
        for (const QueuedEvent& queued : m_Firing)
            if (GameObject* target = queued.Target.Get())
                target->SendMessage(queued.Event->OperationId, queued.Event->Argument);
        m_Firing.clear();
    }
}

} // namespace engine
