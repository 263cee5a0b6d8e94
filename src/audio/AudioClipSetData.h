#pragma once
#include "audio/AudioClipSet.h"
#include "engine/assets/Asset.h"

/// A sound set of its own, for things that carry a set by reference (sounding surfaces).
class AudioClipSetData : public engine::Asset
{
public:
    const AudioClipSet& ClipSet() const { return m_ClipSet; }

    static void Reflect(engine::TypeBuilder<AudioClipSetData>& type);

private:
    AudioClipSet m_ClipSet;
};
