#pragma once
#include "engine/reflect/Reflect.h"
#include <vector>

namespace engine
{
class AudioClip;
}

/// Interchangeable clips for one moment of the game; playing the set plays one of them at random.
struct AudioClipSet
{
    const std::vector<const engine::AudioClip*>& Clips() const { return clips; }

    /// A uniformly chosen clip, or null when the set is empty.
    const engine::AudioClip* GetRandomClip() const;

    static void Reflect(engine::TypeBuilder<AudioClipSet>& type);

    std::vector<const engine::AudioClip*> clips;
};
