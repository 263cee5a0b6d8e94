#pragma once
#include "engine/input/Key.h"
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// The named axes of content/Settings/Input.json.
///
/// A "keys" axis reads -1, 0 or 1 raw from its negative and positive keys; its filtered value
/// moves towards the raw one at `Sensitivity` units per second while a key is held and falls back
/// to 0 at `Gravity` units per second when none is; with `Snap` it jumps to 0 first when the raw
/// value turns to the other side.
///
/// A "pointer" axis reads the primary pointer's movement since the last frame along x or y:
///     value = movement in pixels × (ReferenceHeight / Screen::Height()) × Sensitivity
/// so a drag over the same fraction of the screen reads the same at any resolution: on a screen
/// ReferenceHeight pixels high one pixel reads `Sensitivity`, and a drag over a fraction f of the
/// screen height reads f × ReferenceHeight × Sensitivity (96 with the shipped 960 and 0.1).
/// Pointer axes are not smoothed: the filtered and the raw reading are the same.
class InputSettings
{
public:
    enum class AxisType
    {
        Keys,
        Pointer,
    };

    /// One named axis.
    struct Axis
    {
        std::string Name;
        AxisType Type = AxisType::Keys;
        std::vector<Key> Negative;
        std::vector<Key> Positive;
        float Gravity = 3.0f;
        float Sensitivity = 3.0f;
        /// Filtered values closer to 0 than this read 0.
        float Dead = 0.001f;
        bool Snap = true;
        /// Pointer axes: 0 reads x, 1 reads y.
        int PointerAxis = 0;
    };

    /// Screen height (pixels) at which one pixel of pointer movement reads `Sensitivity`.
    float ReferenceHeight = 960.0f;
    std::vector<Axis> Axes;

    /// The same axes as the shipped Input.json, for runs and tests that load no settings.
    static InputSettings Defaults();
    /// Reads the JSON of Input.json; faults throw ContentError naming `file` and the JSON path.
    static InputSettings FromJson(const nlohmann::json& json, const std::string& file);

    const Axis* Find(std::string_view name) const;
};

} // namespace engine
