#pragma once
#include "engine/core/Delegate.h"
#include "engine/tween/Ease.h"
#include <cstdint>

namespace engine
{

class GameObject;
class Object;
class TweenSystem;
struct TweenRecord;

/// A started tween, to configure it right after creation (`Tween::Move(...).SetEase(...)`) or to
/// stop it later. Once the tween has ended every call does nothing; the handle is valid only
/// while the world that runs the tween lives.
class TweenHandle
{
public:
    TweenHandle() = default;
    TweenHandle(TweenSystem* system, std::uint32_t index, std::uint32_t generation);

    TweenHandle& SetEase(Ease ease);
    /// Rounds every value written to whole units.
    TweenHandle& SetSnapping(bool snapping);
    /// The object Tween::Complete and Tween::Kill find this tween by; the tween dies with it.
    TweenHandle& SetTarget(Object& target);
    /// One more object whose destruction ends the tween silently.
    TweenHandle& SetLink(GameObject& link);
    /// Seconds of game time before the tween starts (reads its start value).
    TweenHandle& SetDelay(float seconds);
    /// Runs once when the tween reaches its end (or is completed), after the end value is written.
    TweenHandle& OnComplete(Delegate<void()> callback);

    bool IsPlaying() const;
    /// Jumps to the end and runs the completion.
    void Complete();
    /// Stops where it is; the completion does not run.
    void Kill();

private:
    TweenRecord* Record() const;

    TweenSystem* m_System = nullptr;
    std::uint32_t m_Index = 0;
    std::uint32_t m_Generation = 0;
};

} // namespace engine
