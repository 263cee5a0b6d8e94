#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

class AudioClipSetData;

/// Sounds its own set whenever the ball starts touching the (solid) collider of this object, hard
/// enough: a ball that only settles on it, or is kicked along it, makes no sound of its own.
class AudioSurface : public engine::Behaviour
{
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<AudioSurface>& type);

private:
    /// May be empty: the surface is then silent.
    const AudioClipSetData* m_ClipSetData = nullptr;
    /// Metres per second the ball must come at the surface with (along the contact's normal) to
    /// sound; 0 sounds every touch.
    float m_MinImpactSpeed = 0.0f;
};
