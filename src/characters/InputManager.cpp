/*
 * Keeps the latest manager in a static pointer and maps axis reads. During a drag the mapped names
 * read pointer movement; every other read falls through to the raw axis.
 */
#include "characters/InputManager.h"
#include "engine/input/Input.h"

static const engine::Registrar<InputManager> Registration("InputManager");

InputManager* InputManager::s_Instance = nullptr;

void InputManager::Reflect(engine::TypeBuilder<InputManager>&) {}

void InputManager::Awake()
{
    s_Instance = this;
}

void InputManager::OnDestroy()
{
    // Only the world owns components; a dangling instance would outlive a test world or a reload.
    if (s_Instance == this) s_Instance = nullptr;
}

float InputManager::GetAxisRawInternal(std::string_view axis)
{
    return ReadMapped(axis);
}

bool InputManager::IsDragging()
{
    return engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonUp(0);
}

float InputManager::ReadMapped(std::string_view axis)
{
    if (IsDragging())
    {
        for (const auto& [logical, pointer] : MouseAxisMap)
        {
            if (logical == axis) return engine::Input::GetAxis(pointer);
        }
    }
    // Also reached during a drag, when the axis has no entry in the map.
    return engine::Input::GetAxisRaw(axis);
}
