/*
 * Plays one clip on the hierarchy below its object. Enabling registers the component with the
 * world's AnimationSystem. Each Evaluate moves the time on, queues the events passed and writes
 * the pose through the mixer, which is bound again when the clip changes or targets are lost.
 */
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/ClipPlayback.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

namespace engine
{

namespace
{
const Registrar<Animation> Registration("Animation");
} // namespace

void Animation::Reflect(TypeBuilder<Animation>& t)
{
    t.Field("clip", &Animation::m_Clip).Field("playAutomatically", &Animation::m_PlayAutomatically);
}

Animation::~Animation()
{
    // Acts only if OnDestroy, which clears m_System, has not run.
    if (m_System) m_System->Remove(*this);
}

void Animation::SetClip(const AnimationClip* clip)
{
    m_Clip = clip;
    // Stops even when the same clip is set again; the mixer keeps its old binding until Play sees
    // that m_BoundClip differs.
    m_Playing = false;
}

void Animation::Bind()
{
    m_BoundClip = m_Clip;
    // Plain clips bind by path only; humanoid curves find no bones here and are left out.
    m_Mixer.Bind(GetTransform(), {m_Clip}, nullptr, PoseMixer::BoneTable{});
}

void Animation::Play()
{
    if (!m_Clip) return;
    if (m_BoundClip != m_Clip || m_Mixer.LostTargets()) Bind();
    m_Playing = true;
    m_Fresh = true;
    m_Time = 0.0f;
}

void Animation::Stop()
{
    m_Playing = false;
}

void Animation::OnEnable()
{
    m_System = &GetWorld().Extension<AnimationSystem>();
    m_System->Add(*this);
    if (m_PlayAutomatically) Play();
}

void Animation::OnDisable()
{
    // m_Playing and m_Time stay, so without automatic play a running clip resumes here when
    // enabled again.
    if (m_System) m_System->Remove(*this);
}

void Animation::OnDestroy()
{
    if (m_System) m_System->Remove(*this);
    m_System = nullptr;
}

void Animation::Evaluate(float deltaTime)
{
    if (!m_Playing || !m_Clip) return;
    if (m_BoundClip != m_Clip || m_Mixer.LostTargets()) Bind();
    const AnimationClip& clip = *m_Clip;
    const float from = m_Time;
    m_Time += deltaTime;
    const float length = clip.Length();
    if (!clip.IsLooping() && m_Time >= length)
    {
        m_Time = length;
        m_Playing = false;
    }
    // Events go out before the time wraps: from 1.9 to 2.1 in a looping two-second clip still
    // reads as one forward span.
    if (m_System)
        ClipPlayback::ForEachEvent(clip, from, m_Time, m_Fresh,
                                   [&](const AnimationEvent& event)
                                   { m_System->QueueEvent(GetGameObject(), event); });
    m_Fresh = false;
    if (clip.IsLooping() && length > 0.0f && m_Time >= length) m_Time = ClipPlayback::ClipTime(clip, m_Time);
    m_Mixer.Begin();
    m_Mixer.AddClip(0, ClipPlayback::ClipTime(clip, m_Time), 1.0f);
    m_Mixer.Write();
}

} // namespace engine
