#pragma once
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"

class AudioClipSetData;

/// Sounds its own set whenever the ball starts touching the (solid) collider of this object.
class AudioSurface : public engine::Behaviour
{
public:
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<AudioSurface>& type);

private:
    /// May be empty: the surface is then silent.
    const AudioClipSetData* m_ClipSetData = nullptr;
};
