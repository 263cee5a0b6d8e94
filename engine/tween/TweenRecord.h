#pragma once
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ShakeMode.h"
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine
{

/// Reads the value a tween animates.
using TweenGetter = Delegate<glm::vec3()>;
/// Writes the value a tween animates.
using TweenSetter = Delegate<void(const glm::vec3&)>;

/// One pooled tween: its value access, timing and state. Owned by a TweenSystem and reused after
/// the tween ends, so steady play allocates nothing; handles check `Generation`.
struct TweenRecord
{
    enum class Kind : std::uint8_t
    {
        To,    ///< from the value at its start to End
        Shake, ///< around the value at its start, back to it at the end
    };
    enum class State : std::uint8_t
    {
        Free,
        Playing,
        Over, ///< completed or killed; freed once no pass over the list is running
    };

    std::uint32_t Index = 0; ///< place in the system's pool
    std::uint32_t Generation = 1;
    State Status = State::Free;
    Kind Type = Kind::To;

    /// What Tween::Complete and Tween::Kill match, and whose destruction drops the tween.
    Ref<Object> Target;
    const Object* TargetKey = nullptr;
    /// A further object whose destruction drops the tween.
    Ref<GameObject> Link;
    bool HasLink = false;

    TweenGetter Getter;
    TweenSetter Setter;
    Delegate<void()> Completed;

    glm::vec3 Start{0.0f};
    glm::vec3 End{0.0f};
    float Duration = 0.0f;
    float Delay = 0.0f;
    float Waited = 0.0f;  ///< of the delay
    float Elapsed = 0.0f; ///< of the duration
    Ease Curve = Ease::OutQuad;
    bool Snapping = false;
    bool Started = false;

    glm::vec3 Strength{0.0f};
    int Vibrato = 10;
    float Randomness = 90.0f;
    bool FadeOut = true;
    ShakeMode Mode = ShakeMode::Full;
    AxisMask Axes = AxisMask::All;
    /// Where each swing of a shake ends, relative to Start; the last one is zero.
    std::vector<glm::vec3> Offsets;
};

} // namespace engine
