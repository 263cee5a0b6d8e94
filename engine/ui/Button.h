#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/ButtonCall.h"
#include "engine/ui/PointerHandler.h"
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine
{

class Graphic;
template <class T> class TypeBuilder;

/// A control that clicks when a pointer is pressed and released over it (a press that leaves
/// and is released elsewhere does not click; neither does one taken over by a scroll view's
/// drag). While pressed, and while not interactable, it tints its target graphic.
class Button final : public Behaviour, public PointerHandler
{
public:
    /// The visual state, which picks the tint.
    enum class State
    {
        Normal,
        Pressed,
        Disabled,
    };

    /// Raised on every click, after the authored calls. A listener may destroy the button.
    Event<>& OnClick() { return *m_OnClick; }
    /// Raised on every click of any button, before its own calls: what every tap shares (its sound).
    static Event<>& OnAnyClick();
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable);
    /// The graphic tinted by state; the one on the button's own object unless authored.
    Graphic* TargetGraphic() const { return m_TargetGraphic.Get(); }
    const std::vector<ButtonCall>& Calls() const { return m_Calls; }

    const glm::vec4& NormalColor() const { return m_NormalColor; }
    const glm::vec4& PressedColor() const { return m_PressedColor; }
    const glm::vec4& DisabledColor() const { return m_DisabledColor; }
    void SetColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled);
    State CurrentState() const;

    /// Clicks as a tap would: the authored calls, then the listeners. Does nothing while not
    /// interactable or not active and enabled.
    void Click();

    std::uint32_t HandledPointerEvents() const override
    {
        return PointerHandler::Down | PointerHandler::Up | PointerHandler::Click | PointerHandler::Enter |
               PointerHandler::Exit;
    }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Button>& t);

private:
    void ApplyTint();

    // Shared, so that the listener list outlives a button destroyed by one of its listeners.
    std::shared_ptr<Event<>> m_OnClick = std::make_shared<Event<>>();
    std::vector<ButtonCall> m_Calls;
    Ref<Graphic> m_TargetGraphic;
    bool m_Interactable = true;
    glm::vec4 m_NormalColor{1.0f};
    glm::vec4 m_PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Pointers holding the button down and pointers over it.
    int m_Presses = 0;
    int m_Hovers = 0;
};

} // namespace engine
