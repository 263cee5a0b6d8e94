#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine
{
class Animation;
class TrailRenderer;
template <class T> class TypeBuilder;
} // namespace engine

/// Drives the trail behind the animated hand of a tutorial hint: the gesture clip switches the
/// trail on and off with its two events, and hiding the hint wipes it, so every run of the
/// gesture draws a fresh stroke.
class TutorialTrailRenderer : public engine::Behaviour
{
public:
    /// Gesture clip event: the drawn part of the gesture begins.
    void OnAnimationStart();
    /// Gesture clip event: the drawn part is over; the stroke vanishes.
    void OnAnimationEnd();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<TutorialTrailRenderer>& type);

private:
    void StopTrail();

    /// On this object or below it (the fingertip).
    engine::Ref<engine::TrailRenderer> m_TrailRenderer;
    /// On this object; it plays the gesture clip.
    engine::Ref<engine::Animation> m_Animation;
};
