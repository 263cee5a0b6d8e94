/*
 * Turns pointer events into clicks and tints a graphic to show the button's state. The pointer
 * handlers keep counts of presses and hovers, CurrentState derives the state from them, and
 * ApplyTint follows each change. Click raises the shared event first, then the authored calls,
 * then the button's own listeners.
 */
#include "engine/ui/Button.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine
{

static const Registrar<Button> Registration("Button");

// Click is registered as an operation, so a ButtonCall can name it and click another button.
void Button::Reflect(TypeBuilder<Button>& t)
{
    t.Field("interactable", &Button::m_Interactable)
        .Field("targetGraphic", &Button::m_TargetGraphic)
        .Field("normalColor", &Button::m_NormalColor)
        .Field("pressedColor", &Button::m_PressedColor)
        .Field("disabledColor", &Button::m_DisabledColor)
        .Field("onClick", &Button::m_Calls)
        .Operation<&Button::Click>("Click");
}

void Button::SetInteractable(bool interactable)
{
    m_Interactable = interactable;
    // The release still to come then finds no press to take away. Hovers stay, since the pointer
    // may still be over the button when it is enabled again.
    if (!interactable) m_Presses = 0;
    ApplyTint();
}

void Button::SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled)
{
    m_NormalColor = normal;
    m_PressedColor = pressed;
    m_DisabledColor = disabled;
    ApplyTint();
}

Button::State Button::CurrentState() const
{
    if (!m_Interactable) return State::Disabled;
    // Both are needed: a held pointer that slides off shows Normal, and Pressed again when it
    // returns.
    return m_Presses > 0 && m_Hovers > 0 ? State::Pressed : State::Normal;
}

Event<>& Button::OnAnyClick()
{
    static Event<> event;
    return event;
}

void Button::Click()
{
    if (!m_Interactable || !IsActiveAndEnabled()) return;
    OnAnyClick().Invoke();
    const Ref<Button> self(this);
    const std::shared_ptr<Event<>> listeners = m_OnClick;
    for (std::size_t i = 0; i < m_Calls.size(); ++i)
    {
        m_Calls[i].Invoke();
        // Tested before the loop reads m_Calls again, which is gone if the call destroyed the
        // button. The listeners below still run, from the local pointer.
        if (!self) break;
    }
    listeners->Invoke();
}

void Button::OnPointerDown(const PointerEvent& /*event*/)
{
    if (!m_Interactable) return;
    ++m_Presses;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent& /*event*/)
{
    // The matching press may have been ignored or reset, so the count must not drop below zero.
    if (m_Presses > 0) --m_Presses;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent& /*event*/)
{
    Click();
}

void Button::OnPointerEnter(const PointerEvent& /*event*/)
{
    ++m_Hovers;
    ApplyTint();
}

void Button::OnPointerExit(const PointerEvent& /*event*/)
{
    if (m_Hovers > 0) --m_Hovers;
    ApplyTint();
}

void Button::Awake()
{
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Graphic>();
    // Reported here because Invoke skips a missing target silently.
    for (const ButtonCall& call : m_Calls)
        if (!call.IsBound())
            Log::Error("Button " + GetGameObject().Path() + ": no component of " +
                       (call.Target ? "'" + call.Target->Path() + "'" : std::string("the missing target")) +
                       " has an operation '" + call.Operation + "'");
}

void Button::OnEnable()
{
    ApplyTint();
}

void Button::OnDisable()
{
    // Without this, a button disabled while held could come back looking pressed.
    m_Presses = 0;
    m_Hovers = 0;
    ApplyTint();
}

void Button::ApplyTint()
{
    Graphic* graphic = m_TargetGraphic.Get();
    if (!graphic) return;
    switch (CurrentState())
    {
    case State::Normal:
        graphic->SetTint(m_NormalColor);
        break;
    case State::Pressed:
        graphic->SetTint(m_PressedColor);
        break;
    case State::Disabled:
        graphic->SetTint(m_DisabledColor);
        break;
    }
}

} // namespace engine
