#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include <array>
#include <string_view>
#include <utility>

/// The scene's axis reader: while the primary pointer is held (and in the frame it is let go),
/// "Horizontal" and "Vertical" read the pointer's movement ("Mouse X", "Mouse Y"); otherwise the
/// named axis is read raw.
class InputManager : public engine::Behaviour
{
public:
    /// The most recently created manager; set on creation, cleared when that manager is destroyed.
    static InputManager* Instance() { return s_Instance; }

    float GetAxisRaw(std::string_view axis) { return GetAxisRawInternal(axis); }

    /// The mapping itself, for readers that run without a manager in the scene.
    static float ReadMapped(std::string_view axis);
    /// Whether the pointer axes are read: the primary pointer is held, or was let go this frame
    /// (the movement up to the release is the drag's last piece).
    static bool IsDragging();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<InputManager>& type);

protected:
    virtual float GetAxisRawInternal(std::string_view axis);

private:
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> MouseAxisMap{{
        {"Horizontal", "Mouse X"},
        {"Vertical", "Mouse Y"},
    }};
    static InputManager* s_Instance;
};
