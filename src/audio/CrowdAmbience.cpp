/*
 * Steers the volume of the crowd's audio source towards a target that depends on recent goals and
 * on whether an ad is showing. A goal event only starts a countdown; Update runs it down, asks
 * TargetVolume for the level and moves the source one step closer.
 */
#include "audio/CrowdAmbience.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/sdk/AdMediation.h"
#include <algorithm>
#include <cmath>

static const engine::Registrar<CrowdAmbience> Registration("CrowdAmbience");

void CrowdAmbience::Reflect(engine::TypeBuilder<CrowdAmbience>& type)
{
    type.Field("m_Volume", &CrowdAmbience::m_Volume)
        .Field("m_Ducked", &CrowdAmbience::m_Ducked)
        .Field("m_Swell", &CrowdAmbience::m_Swell)
        .Field("m_SwellTime", &CrowdAmbience::m_SwellTime)
        .Field("m_Glide", &CrowdAmbience::m_Glide);
}

void CrowdAmbience::Awake()
{
    m_Source = GetComponent<engine::AudioSource>();
    eventbus::EventHandler::Subscribe(Events::OnShotAnswer, this, &CrowdAmbience::OnShotAnswer);
}

void CrowdAmbience::OnDestroy()
{
    // Mirrors the subscription in Awake, so that no event is delivered to a destroyed object.
    eventbus::EventHandler::Unsubscribe(Events::OnShotAnswer, this, &CrowdAmbience::OnShotAnswer);
}

void CrowdAmbience::OnShotAnswer(ShotAnswer answer, glm::vec3)
{
    // Another goal during a swell restarts the time rather than adding to it.
    if (answer == ShotAnswer::Goal) m_SwellLeft = m_SwellTime;
}

float CrowdAmbience::TargetVolume() const
{
    const float level = m_SwellLeft > 0.0f ? m_Swell : m_Volume;
    // The game stands still under a full-screen ad; its crowd stays, but far back.
    return engine::AdMediation::Current().IsShowing() ? level * m_Ducked : level;
}

void CrowdAmbience::Update()
{
    engine::AudioSource* source = m_Source.Get();
    if (!source) return;
    // Real seconds: the ad that ducks the crowd stops the game's clock.
    const float dt = engine::Time::UnscaledDeltaTime();
    m_SwellLeft = std::max(0.0f, m_SwellLeft - dt);
    const float target = TargetVolume();
    const float current = source->Volume();
    // The glide time covers the way from silence to the loudest level, so shorter changes finish
    // sooner: by default the speed is 0.65 / 0.5 = 1.3 per second, and 0.22 to 0.65 takes about a
    // third of a second. The lower bound avoids dividing by zero.
    const float step = std::max(m_Swell, m_Volume) * dt / std::max(m_Glide, 1e-3f);
    // Within one step it lands on the target exactly, so the volume never overshoots and swings
    // around it.
    const float next =
        std::abs(target - current) <= step ? target : current + std::copysign(step, target - current);
    source->SetVolume(next);
}
