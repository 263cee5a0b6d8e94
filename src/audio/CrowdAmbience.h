#pragma once
#include "core/ShotAnswer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include <glm/vec3.hpp>

namespace engine
{
class AudioSource;
template <class T> class TypeBuilder;
} // namespace engine

/// The stands under play: the crowd loop on this object's audio source (authored to loop and to
/// play on awake) never stops, but its loudness follows the game. It dips while an ad is up and
/// swells for a few seconds when a goal goes in; every change is a glide, never a jump.
class CrowdAmbience : public engine::Behaviour
{
public:
    /// The loudness it is heading for now (source volume, 0..1).
    float TargetVolume() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CrowdAmbience>& type);

private:
    void OnShotAnswer(ShotAnswer answer, glm::vec3 where);

    /// Under play, while an ad is up (a share of the usual), and after a goal.
    float m_Volume = 0.22f;
    float m_Ducked = 0.3f;
    float m_Swell = 0.65f;
    /// Seconds the swell holds before it falls back.
    float m_SwellTime = 2.5f;
    /// Seconds a glide takes from one loudness to another.
    float m_Glide = 0.5f;
    float m_SwellLeft = 0.0f;
    engine::Ref<engine::AudioSource> m_Source;
};
