#pragma once
#include "engine/animation/HumanBodyBones.h"
#include "engine/assets/Asset.h"
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

/// A named operation called at a moment of a clip on every component of the animated object
/// that has it (`ExecuteEvent("OnAnimatorKickStart")`).
struct AnimationEvent
{
    float Time = 0.0f;
    std::string Function;
    /// Text handed to the operation; empty when the event carries none.
    std::string Argument;
    /// Operations::Id(Function), resolved when the event is added so firing never hashes text.
    std::uint32_t OperationId = 0;
};

/// Where a time falls among a track's keys: between key `Index` and the next, `Fraction` of
/// the way. Tracks with the same key times share one lookup.
struct KeySpan
{
    std::size_t Index = 0;
    float Fraction = 0.0f;
};

/// Key times of a track, in increasing order.
class KeyTimes
{
public:
    void Add(float time);
    std::size_t Size() const { return m_Times.size(); }
    const std::vector<float>& Values() const { return m_Times; }
    /// Before the first key: key 0 at fraction 0; after the last: the last span at fraction 1.
    KeySpan Locate(float time) const;
    bool operator==(const KeyTimes& other) const { return m_Times == other.m_Times; }

private:
    std::vector<float> m_Times;
    // Evenly spaced keys (the usual baked 30 per second) are found by arithmetic, not by search.
    float m_Spacing = 0.0f;
    float m_InverseSpacing = 0.0f;
    bool m_Uniform = true;
};

/// Keyframes of one value, sampled with linear interpolation (normalised lerp for rotations)
/// or held from key to key when `Step` is set. Keys must be added in increasing time order.
namespace detail
{
inline glm::vec3 Interpolate(const glm::vec3& a, const glm::vec3& b, float t)
{
    return a + (b - a) * t;
}

// Keys are at most a few frames apart, where a normalised lerp is indistinguishable from a slerp
// and costs no trigonometry.
inline glm::quat Interpolate(const glm::quat& a, const glm::quat& b, float t)
{
    const float sign = glm::dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const glm::quat q(a.w + (sign * b.w - a.w) * t, a.x + (sign * b.x - a.x) * t,
                      a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t);
    return q * (1.0f / std::sqrt(glm::dot(q, q)));
}
} // namespace detail

template <class V> class KeyTrack
{
public:
    void Add(float time, const V& value)
    {
        m_Times.Add(time);
        m_Values.push_back(value);
    }
    bool Empty() const { return m_Values.empty(); }
    std::size_t Size() const { return m_Values.size(); }
    float EndTime() const { return m_Times.Size() ? m_Times.Values().back() : 0.0f; }
    const KeyTimes& Times() const { return m_Times; }
    const std::vector<V>& Values() const { return m_Values; }
    /// Hold each key until the next instead of interpolating.
    bool Step = false;

    /// The value at `time`; before the first key the first value, after the last the last.
    V Sample(float time) const { return At(m_Times.Locate(time)); }
    /// The value at a span found by Times().Locate (or that of a track with the same times).
    V At(const KeySpan& span) const
    {
        const std::size_t n = m_Values.size();
        if (n < 2) return n ? m_Values[0] : V();
        if (Step) return m_Values[span.Index + (span.Fraction >= 1.0f ? 1 : 0)];
        return detail::Interpolate(m_Values[span.Index], m_Values[span.Index + 1], span.Fraction);
    }

private:
    KeyTimes m_Times;
    std::vector<V> m_Values;
};

/// Keyframed motion of a node tree: per node, curves for local position, rotation and scale;
/// optionally the motion of the whole character (root motion) and events at moments of the clip.
///
/// A curve names its node by a slash-separated path below the animated object ("" is the object
/// itself) or, on humanoid clips, by the humanoid bone it drives; bone curves play on any skin.
/// Hips positions on a humanoid clip are offsets from the reference skeleton's rest position,
/// scaled on playback by the skin's hips height over `ReferenceHipsHeight`.
class AnimationClip : public Asset
{
public:
    struct Curve
    {
        std::string Path;
        /// The humanoid bone this curve drives, or LastBone for a plain node curve.
        HumanBodyBones Bone = HumanBodyBones::LastBone;
        KeyTrack<glm::vec3> Position;
        KeyTrack<glm::quat> Rotation;
        KeyTrack<glm::vec3> Scale;

        bool IsHumanoid() const { return Bone != HumanBodyBones::LastBone; }
    };

    /// Position and rotation of the character root relative to where the clip starts.
    struct Displacement
    {
        glm::vec3 Position{0.0f};
        glm::quat Rotation{1, 0, 0, 0};

        /// This displacement followed by `next` (expressed in the frame this one ends in).
        Displacement Then(const Displacement& next) const;
    };

    /// The keys of a clip whose tracks all have the same key times, two or more (as baked clips
    /// do), laid out key by key: one key's run holds every curve's rotation, position and scale
    /// in curve order. Sampling the whole clip at one moment then reads two neighbouring runs
    /// instead of a pair of keys from each track, wherever the tracks happen to live.
    struct KeyFrames
    {
        /// Where a curve's values start in a run, -1 for a channel the curve does not have.
        struct Offsets
        {
            std::int32_t Rotation = -1;
            std::int32_t Position = -1;
            std::int32_t Scale = -1;
        };

        /// The key times every track shares.
        const KeyTimes* Times = nullptr;
        /// Floats in one key's run; key k's run starts at k * Stride.
        std::size_t Stride = 0;
        std::vector<float> Values;
        /// Beside key k's run, for every key but the last: key k + 1's run with each rotation
        /// turned into the hemisphere of key k's (negated where their dot is below zero, as
        /// blending between the two would), so that sampling a span takes it as it is.
        std::vector<float> Next;
        /// Per curve, in the order of Curves().
        std::vector<Offsets> Curves;
    };

    /// The clip's keys laid out as KeyFrames (made on first use, and again after the curves
    /// change), or null when the tracks' key times differ or a track has fewer than two keys.
    const KeyFrames* Frames() const;

    /// Seconds; defaults to the last key or event when never set. Inline: asked for many times
    /// a frame for every clip playing.
    float Length() const { return m_Length >= 0.0f ? m_Length : LastMoment(); }
    void SetLength(float seconds) { m_Length = seconds; }
    bool IsLooping() const { return m_Loop; }
    void SetLooping(bool loop) { m_Loop = loop; }

    /// The new curve; the reference holds until the next AddCurve.
    Curve& AddCurve(std::string_view path, HumanBodyBones bone = HumanBodyBones::LastBone);
    Curve& AddBoneCurve(HumanBodyBones bone) { return AddCurve(HumanBoneName(bone), bone); }
    const std::vector<Curve>& Curves() const { return m_Curves; }

    /// Root motion tracks: the character root's pose over the clip (absolute, in the clip's space).
    KeyTrack<glm::vec3>& RootPosition() { return m_RootPosition; }
    KeyTrack<glm::quat>& RootRotation() { return m_RootRotation; }
    const KeyTrack<glm::vec3>& RootPosition() const { return m_RootPosition; }
    const KeyTrack<glm::quat>& RootRotation() const { return m_RootRotation; }
    bool HasRootMotion() const { return !m_RootPosition.Empty() || !m_RootRotation.Empty(); }
    /// How the root moves between two clip times inside one pass (from <= to, both in [0, Length]).
    Displacement RootMotion(float from, float to) const;
    /// How the root moves over one whole pass of the clip.
    Displacement RootMotionPerLoop() const { return RootMotion(0.0f, Length()); }

    /// Height of the reference skeleton's hips above its root; 0 when the clip has no hips offsets.
    float ReferenceHipsHeight() const { return m_ReferenceHipsHeight; }
    void SetReferenceHipsHeight(float height) { m_ReferenceHipsHeight = height; }

    /// Events stay sorted by time (equal times keep the order they were added in).
    void AddEvent(float time, std::string_view function, std::string_view argument = {});
    const std::vector<AnimationEvent>& Events() const { return m_Events; }

private:
    float m_Length = -1.0f;
    bool m_Loop = false;
    std::vector<Curve> m_Curves;
    KeyTrack<glm::vec3> m_RootPosition;
    KeyTrack<glm::quat> m_RootRotation;
    float m_ReferenceHipsHeight = 0.0f;
    std::vector<AnimationEvent> m_Events;
    /// What Frames() made, and the shape of the curves it made it from. A copy of the clip
    /// makes its own: these point into the curves they were made from.
    struct FramesCache
    {
        std::unique_ptr<KeyFrames> Frames;
        std::size_t Shape = 0;

        FramesCache() = default;
        FramesCache(const FramesCache&) {}
        FramesCache& operator=(const FramesCache&)
        {
            Frames.reset();
            return *this;
        }
    };
    mutable FramesCache m_Frames;

    /// The last key or event.
    float LastMoment() const;
};

} // namespace engine
