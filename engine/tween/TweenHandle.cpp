/*
 * Forwards each call on a handle to the tween's record, found through the system by index and
 * generation. The setters return the handle even when the record is gone, so a chain can go on.
 */
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSystem.h"
#include <algorithm>
#include <cmath>

namespace engine
{

TweenHandle::TweenHandle(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
    : m_System(system), m_Index(index), m_Generation(generation)
{
}

// Looked up afresh on every call instead of keeping a pointer; null covers both an empty handle
// and an ended tween.
TweenRecord* TweenHandle::Record() const
{
    return m_System ? m_System->Find(m_Index, m_Generation) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease)
{
    if (TweenRecord* r = Record()) r->Curve = ease;
    return *this;
}

TweenHandle& TweenHandle::SetSnapping(bool snapping)
{
    if (TweenRecord* r = Record()) r->Snapping = snapping;
    return *this;
}

TweenHandle& TweenHandle::SetTarget(Object& target)
{
    if (TweenRecord* r = Record())
    {
        r->Target.Reset(&target);
        r->TargetKey = &target;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLink(GameObject& link)
{
    if (TweenRecord* r = Record())
    {
        r->Link.Reset(&link);
        r->HasLink = true;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds)
{
    // Ignored once the tween has started. Negative, infinite and NaN delays become 0; NaN needs
    // the isfinite test, as std::max would return it here.
    if (TweenRecord* r = Record(); r && !r->Started)
        r->Delay = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(Delegate<void()> callback)
{
    // Holds one callback: a second call replaces the first.
    if (TweenRecord* r = Record()) r->Completed = callback;
    return *this;
}

bool TweenHandle::IsPlaying() const
{
    return Record() != nullptr;
}

void TweenHandle::Complete()
{
    if (TweenRecord* r = Record()) m_System->Complete(*r);
}

void TweenHandle::Kill()
{
    if (TweenRecord* r = Record()) m_System->Kill(*r);
}

} // namespace engine
