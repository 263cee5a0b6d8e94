#include "characters/AnimatorMonitor.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"

static const engine::Registrar<AnimatorMonitor> Registration("AnimatorMonitor");

void AnimatorMonitor::Reflect(engine::TypeBuilder<AnimatorMonitor>& type)
{
    type.Field("m_BlendTime", &AnimatorMonitor::m_BlendTime)
        .Operation<&AnimatorMonitor::ExecuteEvent>("ExecuteEvent", Events::AnimationEvents);
}

void AnimatorMonitor::Awake()
{
    // The root's own animator comes first in the search, before any animator inside the skin.
    m_Animator = GetComponentInChildren<engine::Animator>();
}

void AnimatorMonitor::SetHorizontalParameter(float value)
{
    SetBlend(HorizontalHash, value);
}

void AnimatorMonitor::SetVerticalParameter(float value)
{
    SetBlend(VerticalHash, value);
}

void AnimatorMonitor::SetBlend(int hash, float value)
{
    if (!m_Animator) return;
    if (m_BlendTime > 0.0f)
        value = engine::math::MoveTowards(m_Animator->GetFloat(hash), value,
                                          engine::Time::DeltaTime() / m_BlendTime);
    m_Animator->SetFloat(hash, value);
}

void AnimatorMonitor::SetIsMovingParameter(bool value)
{
    if (m_Animator) m_Animator->SetBool(IsMovingHash, value);
}

void AnimatorMonitor::SetIsKickingParameter(bool value)
{
    if (m_Animator) m_Animator->SetBool(IsKickingHash, value);
}

void AnimatorMonitor::SetAbilityIndexParameter(int index)
{
    if (m_Animator) m_Animator->SetInteger(AbilityIndexHash, index);
}

void AnimatorMonitor::SetAbilityIndexIntDataParameter(int data)
{
    if (m_Animator) m_Animator->SetInteger(AbilityIndexIntDataHash, data);
}

void AnimatorMonitor::ChangeAvatar(const engine::Avatar* newAvatar)
{
    // A character may put on its skin in its own creation hook, before this one has run.
    if (!m_Animator) m_Animator = GetComponentInChildren<engine::Animator>();
    if (!m_Animator) return;
    m_Animator->SetAvatar(newAvatar);
    m_Animator->Rebind();
    // Cycling the root restarts the animator on the new skeleton and lets every component on the
    // character re-resolve what it holds of the old one.
    engine::GameObject& root = GetGameObject();
    root.SetActive(false);
    root.SetActive(true);
}

void AnimatorMonitor::ExecuteEvent(std::string_view eventName)
{
    eventbus::EventHandler::Execute(eventName);
}
