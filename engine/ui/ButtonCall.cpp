/*
 * Carries out a click reaction that names its operation as text. Both methods turn the name into
 * an id when called: Invoke sends it to the target object, IsBound looks it up in the types of the
 * target's components.
 */
#include "engine/ui/ButtonCall.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

static const Registrar<ButtonCall> Registration("ButtonCall");

void ButtonCall::Reflect(TypeBuilder<ButtonCall>& t)
{
    t.Field("target", &ButtonCall::Target)
        .Field("operation", &ButtonCall::Operation)
        .Field("argument", &ButtonCall::Argument);
}

void ButtonCall::Invoke() const
{
    GameObject* target = Target.Get();
    if (!target) return;
    // The call may destroy the button that owns this entry; the argument must outlive it.
    const std::string argument = Argument;
    target->SendMessage(Operations::Id(Operation), argument);
}

// Runs nothing, so Button::Awake can check its calls with it.
bool ButtonCall::IsBound() const
{
    const GameObject* target = Target.Get();
    if (!target) return false;
    const std::uint32_t id = Operations::Id(Operation);
    for (const auto& component : target->Components())
        if (component->Type() && component->Type()->FindOperation(id)) return true;
    return false;
}

} // namespace engine
