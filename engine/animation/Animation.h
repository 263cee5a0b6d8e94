#pragma once
#include "engine/animation/PoseMixer.h"
#include "engine/core/Behaviour.h"
#include <cstddef>

namespace engine
{

class AnimationClip;
class AnimationSystem;
template <class T> class TypeBuilder;

/// Plays one clip on the hierarchy below its object, without a state machine: a tutorial
/// gesture, a spinning coin. The clip's curves bind by path below this object; its events call
/// the named operations on this object's components. A looping clip plays until stopped; any
/// other stops by itself at its end, holding the last pose.
class Animation : public Behaviour
{
public:
    ~Animation() override;

    /// The clip Play() starts.
    const AnimationClip* Clip() const { return m_Clip; }
    void SetClip(const AnimationClip* clip);
    /// Whether enabling the component starts the clip from its beginning.
    bool PlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }

    /// Starts the clip from its beginning (again, if it was playing).
    void Play();
    /// Stops where it is; the pose stays as last written.
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    /// Seconds into the clip (back to 0 at each loop).
    float Time() const { return m_Time; }

    /// Advances by `deltaTime` seconds; the animation phase calls it.
    void Evaluate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<Animation>& t);

private:
    friend class AnimationSystem;
    void Bind();

    const AnimationClip* m_Clip = nullptr;
    bool m_PlayAutomatically = true;

    const AnimationClip* m_BoundClip = nullptr;
    PoseMixer m_Mixer;
    bool m_Playing = false;
    bool m_Fresh = false;
    float m_Time = 0.0f;
    AnimationSystem* m_System = nullptr;
    std::size_t m_SystemIndex = ~std::size_t{0};
};

} // namespace engine
