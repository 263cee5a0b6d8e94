/*
 * Keeps a trail's emission in step with a gesture animation. Enabling silences the trail and plays
 * the clip, the two reflected operations switch emission on and off, and disabling stops the clip
 * and wipes the trail.
 */
#include "scenery/TutorialTrailRenderer.h"
#include "engine/animation/Animation.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/TrailRenderer.h"

static const engine::Registrar<TutorialTrailRenderer> Registration("TutorialTrailRenderer");

void TutorialTrailRenderer::Reflect(engine::TypeBuilder<TutorialTrailRenderer>& type)
{
    type.Operation<&TutorialTrailRenderer::OnAnimationStart>("OnAnimationStart")
        .Operation<&TutorialTrailRenderer::OnAnimationEnd>("OnAnimationEnd");
}

void TutorialTrailRenderer::Awake()
{
    m_TrailRenderer = GetComponentInChildren<engine::TrailRenderer>();
    m_Animation = GetComponent<engine::Animation>();
}

void TutorialTrailRenderer::OnEnable()
{
    // The stroke belongs to the drawn part of the gesture only: nothing until its start event,
    // even if the trail was authored emitting.
    if (m_TrailRenderer) m_TrailRenderer->SetEmitting(false);
    // Played after the trail is silenced, so the line above cannot undo a start event.
    if (m_Animation) m_Animation->Play();
}

void TutorialTrailRenderer::OnDisable()
{
    if (m_Animation) m_Animation->Stop();
    // The clip may be stopped in mid-stroke, before its end event, so the trail is wiped here too.
    StopTrail();
}

void TutorialTrailRenderer::OnAnimationStart()
{
    if (m_TrailRenderer) m_TrailRenderer->SetEmitting(true);
}

void TutorialTrailRenderer::OnAnimationEnd()
{
    StopTrail();
}

void TutorialTrailRenderer::StopTrail()
{
    if (!m_TrailRenderer) return;
    m_TrailRenderer->SetEmitting(false);
    m_TrailRenderer->Clear();
}
