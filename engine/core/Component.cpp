/*
 * Passes a component's requests on to the World that holds its object, which keeps the routines,
 * timers and enabled state. Operation names become numeric ids here before they reach the timers.
 * Nearly everything goes through m_GameObject, which is null until the component is attached, so a
 * constructor cannot use these calls.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include <string>

namespace engine
{

Component::~Component() = default;

World& Component::GetWorld() const
{
    return m_GameObject->GetWorld();
}
const std::string& Component::Name() const
{
    return m_GameObject->Name();
}

bool Component::IsActiveAndEnabled() const
{
    return m_Enabled && m_GameObject->ActiveInHierarchy();
}

void Component::SetEnabledFlag(bool enabled)
{
    // Setting the same value again never reaches the World. The flag changes first, so code run by
    // the World's call already sees the new state.
    if (m_Enabled == enabled) return;
    m_Enabled = enabled;
    GetWorld().SetComponentEnabled(*this, enabled);
}

RoutineHandle Component::StartCoroutine(Routine routine)
{
    return GetWorld().StartRoutine(*this, std::move(routine));
}
void Component::StopCoroutine(RoutineHandle handle)
{
    GetWorld().StopRoutine(*this, handle);
}
void Component::StopAllCoroutines()
{
    GetWorld().StopRoutines(*this);
}

void Component::Invoke(std::string_view operation, float delay)
{
    const std::uint32_t id = Operations::Id(operation);
    // Checked now, so that an unknown name is logged where it was asked for and no timer is made.
    if (!m_Type || !m_Type->FindOperation(id))
    {
        Log::Error("Invoke: " + std::string(operation) + " is not an operation of " +
                   (m_Type ? m_Type->Name() : std::string("an unregistered component")) + " on " +
                   m_GameObject->Path());
        return;
    }
    GetWorld().AddTimer(*this, id, delay);
}

void Component::CancelInvoke()
{
    GetWorld().CancelTimers(*this, World::AnyOperation);
}
void Component::CancelInvoke(std::string_view operation)
{
    GetWorld().CancelTimers(*this, Operations::Id(operation));
}
bool Component::IsInvoking(std::string_view operation) const
{
    return GetWorld().HasTimer(*this, Operations::Id(operation));
}

} // namespace engine
