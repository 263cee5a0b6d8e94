#include "engine/animation/PoseMixer.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Avatar.h"
#include "engine/core/Transform.h"
#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine
{

namespace
{
constexpr float MinWeight = 1e-6f;

glm::vec4 AsVector(const glm::quat& q)
{
    return {q.x, q.y, q.z, q.w};
}

#if defined(__SSE2__)
// Four lanes at once, operation for operation what the scalar code below them does (and so the
// same numbers, bit for bit): the rotation blend is most of a frame's animation work.
static_assert(sizeof(glm::quat) == 4 * sizeof(float) && offsetof(glm::quat, x) == 0 &&
              offsetof(glm::quat, w) == 3 * sizeof(float));
static_assert(sizeof(glm::vec4) == 4 * sizeof(float) && offsetof(glm::vec4, x) == 0);

__m128 Load(const glm::quat& q)
{
    return _mm_loadu_ps(&q.x);
}

__m128 Load(const glm::vec4& v)
{
    return _mm_loadu_ps(&v.x);
}

/// glm::dot of two vec4s, (x x' + y y') + (z z' + w w'), in every lane.
__m128 Dot(__m128 a, __m128 b)
{
    const __m128 products = _mm_mul_ps(a, b);
    const __m128 pairs = _mm_add_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2)));
}

/// `v` negated where `dot` (the same in every lane) is below zero.
__m128 NegatedBelowZero(__m128 v, __m128 dot)
{
    const __m128 sign = _mm_and_ps(_mm_cmplt_ps(dot, _mm_setzero_ps()), _mm_set1_ps(-0.0f));
    return _mm_xor_ps(v, sign);
}
#endif
/// Adds to `sum` (holding `sumWeight` so far) the rotation `fraction` of the way between keys `a`
/// and `b` (x, y, z, w; `b` already in the hemisphere of `a`, as KeyFrames::Next holds it),
/// blended as Sample<true> blends a linear rotation track. Inlined: it is the inner loop of
/// sampling.
[[gnu::always_inline]] inline void AddTurn(glm::vec4& sum, float sumWeight, const float* a, const float* b,
                                           float fraction, const glm::quat& rest, float weight)
{
#if defined(__SSE2__)
    const __m128 from = _mm_loadu_ps(a);
    const __m128 to = _mm_loadu_ps(b);
    __m128 q = _mm_add_ps(from, _mm_mul_ps(_mm_sub_ps(to, from), _mm_set1_ps(fraction)));
    const __m128 reference = sumWeight > 0.0f ? Load(sum) : Load(rest);
    q = NegatedBelowZero(q, Dot(reference, q));
    _mm_storeu_ps(&sum.x, _mm_add_ps(Load(sum), _mm_mul_ps(q, _mm_set1_ps(weight))));
#else
    const glm::vec4 from(a[0], a[1], a[2], a[3]);
    const glm::vec4 to(b[0], b[1], b[2], b[3]);
    glm::vec4 q = from + (to - from) * fraction;
    const glm::vec4 reference = sumWeight > 0.0f ? sum : AsVector(rest);
    if (glm::dot(reference, q) < 0.0f) q = -q;
    sum += q * weight;
#endif
}
} // namespace

void PoseMixer::Clear()
{
    m_Targets.clear();
    m_Outputs.clear();
    m_Sums.clear();
    m_Frozen.clear();
    m_Slots.clear();
    m_LostTargets = false;
    m_Written = false;
    m_AliveAt = ~std::uint64_t{0};
}

std::int32_t PoseMixer::TargetFor(Transform& node, const Avatar* avatar, const BoneTable& bones,
                                  const std::vector<Target>& previous)
{
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        if (m_Targets[i].Raw == &node) return static_cast<std::int32_t>(i);

    Target target;
    target.Node = &node;
    target.Raw = &node;
    target.Rest = {node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
    bool restKnown = false;
    if (avatar)
        for (std::size_t b = 0; b < HumanBoneCount && !restKnown; ++b)
            if (bones[b] == &node && avatar->HasBone(static_cast<HumanBodyBones>(b)))
            {
                const Avatar::Bone& bone = avatar->GetBone(static_cast<HumanBodyBones>(b));
                target.Rest.Position = bone.RestPosition;
                target.Rest.Rotation = bone.RestRotation;
                restKnown = true;
            }
    // A node already animated keeps the rest it had: its current pose is an animated one.
    for (std::size_t i = 0; i < previous.size() && !restKnown; ++i)
        if (previous[i].Node.Get() == &node)
        {
            target.Rest = previous[i].Rest;
            restKnown = true;
        }
    m_Targets.push_back(target);
    return static_cast<std::int32_t>(m_Targets.size()) - 1;
}

void PoseMixer::Bind(Transform& root, const std::vector<const AnimationClip*>& clips, const Avatar* avatar,
                     const BoneTable& bones)
{
    std::vector<Target> previous = std::move(m_Targets);
    Clear();
    m_Slots.resize(clips.size());
    for (std::size_t s = 0; s < clips.size(); ++s)
    {
        Slot& slot = m_Slots[s];
        slot.Clip = clips[s];
        if (!slot.Clip) continue;
        const float reference = slot.Clip->ReferenceHipsHeight();
        if (avatar && avatar->HipsHeight() > 0.0f && reference > 0.0f)
            slot.HumanScale = avatar->HipsHeight() / reference;
        slot.Frames = slot.Clip->Frames();
        const auto& curves = slot.Clip->Curves();
        for (std::size_t c = 0; c < curves.size(); ++c)
        {
            const AnimationClip::Curve& curve = curves[c];
            Transform* node =
                curve.IsHumanoid() ? bones[static_cast<std::size_t>(curve.Bone)] : root.Find(curve.Path);
            if (!node) continue;
            BoundCurve bound;
            bound.Target = static_cast<std::uint32_t>(TargetFor(*node, avatar, bones, previous));
            bound.PositionIsOffset = curve.Bone == HumanBodyBones::Hips;
            Target& target = m_Targets[bound.Target];
            if (!curve.Position.Empty())
            {
                bound.Position = &curve.Position;
                target.Channels |= PositionChannel;
            }
            if (!curve.Rotation.Empty())
            {
                bound.Rotation = &curve.Rotation;
                target.Channels |= RotationChannel;
            }
            if (!curve.Scale.Empty())
            {
                bound.Scale = &curve.Scale;
                target.Channels |= ScaleChannel;
            }
            slot.Curves.push_back(bound);
            if (slot.Frames)
            {
                PackedCurve packed;
                packed.RestRotation = target.Rest.Rotation;
                packed.Target = bound.Target;
                packed.Offsets = slot.Frames->Curves[c];
                packed.PositionIsOffset = bound.PositionIsOffset;
                packed.RotationStep = curve.Rotation.Step;
                packed.PositionStep = curve.Position.Step;
                packed.ScaleStep = curve.Scale.Step;
                slot.Packed.push_back(packed);
            }
        }
        // Baked clips key every channel at the same moments.
        const KeyTimes* shared = nullptr;
        bool same = true;
        const auto share = [&](const KeyTimes& times)
        {
            if (!shared)
                shared = &times;
            else if (same && !(times == *shared))
                same = false;
        };
        for (const BoundCurve& bound : slot.Curves)
        {
            if (bound.Position) share(bound.Position->Times());
            if (bound.Rotation) share(bound.Rotation->Times());
            if (bound.Scale) share(bound.Scale->Times());
        }
        slot.SharedTimes = same ? shared : nullptr;

        std::vector<bool> driven(m_Targets.size(), false);
        bool distinct = true;
        for (const BoundCurve& bound : slot.Curves)
        {
            distinct = distinct && !driven[bound.Target];
            driven[bound.Target] = true;
        }
        if (distinct)
        {
            std::vector<PackedCurve> rest;
            for (const PackedCurve& curve : slot.Packed)
                if (curve.Offsets.Position < 0 && curve.Offsets.Scale < 0 && curve.Offsets.Rotation >= 0 &&
                    !curve.RotationStep)
                    slot.Turns.push_back({curve.RestRotation, curve.Target, curve.Offsets.Rotation});
                else
                    rest.push_back(curve);
            slot.Packed = std::move(rest);
        }
    }
    m_Outputs.clear();
    for (const Target& target : m_Targets)
        m_Outputs.push_back({target.Node, target.Raw, target.Channels});
    m_Sums.resize(m_Targets.size());
    m_Frozen.resize(m_Targets.size());
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        m_Frozen[i] = m_Targets[i].Rest;
}

void PoseMixer::Begin()
{
    // An empty sum is all zeros (+0.0f is all zero bits): one fill rather than one per target.
    static_assert(std::is_trivially_copyable_v<Sum>);
    // (Not with nothing bound: an empty vector's data may be null, which memset may not be given.)
    if (!m_Sums.empty()) std::memset(static_cast<void*>(m_Sums.data()), 0, m_Sums.size() * sizeof(Sum));
}

void PoseMixer::Accumulate(Sum& sum, const Pose& pose, std::uint8_t channels, float weight) const
{
    if (channels & PositionChannel)
    {
        sum.Position += pose.Position * weight;
        sum.PositionWeight += weight;
    }
    if (channels & RotationChannel)
    {
        glm::vec4 q = AsVector(pose.Rotation);
        if (glm::dot(sum.Rotation, q) < 0.0f) q = -q;
        sum.Rotation += q * weight;
        sum.RotationWeight += weight;
    }
    if (channels & ScaleChannel)
    {
        sum.Scale += pose.Scale * weight;
        sum.ScaleWeight += weight;
    }
}

template <bool Shared> void PoseMixer::Sample(const Slot& slot, float time, float weight)
{
    KeySpan span;
    if constexpr (Shared) span = slot.SharedTimes->Locate(time);
    for (const BoundCurve& curve : slot.Curves)
    {
        Sum& sum = m_Sums[curve.Target];
        if (curve.Position)
        {
            glm::vec3 p = Shared ? curve.Position->At(span) : curve.Position->Sample(time);
            if (curve.PositionIsOffset) p = m_Targets[curve.Target].Rest.Position + p * slot.HumanScale;
            sum.Position += p * weight;
            sum.PositionWeight += weight;
        }
        bool blended = false;
#if defined(__SSE2__)
        if (curve.Rotation)
        {
            if constexpr (Shared)
            {
                const KeyTrack<glm::quat>& track = *curve.Rotation;
                if (track.Size() >= 2 && !track.Step)
                {
                    const glm::quat* keys = track.Values().data();
                    const __m128 a = Load(keys[span.Index]);
                    const __m128 b =
                        NegatedBelowZero(Load(keys[span.Index + 1]), Dot(a, Load(keys[span.Index + 1])));
                    __m128 q = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_set1_ps(span.Fraction)));
                    const __m128 reference = sum.RotationWeight > 0.0f
                                                 ? Load(sum.Rotation)
                                                 : Load(AsVector(m_Targets[curve.Target].Rest.Rotation));
                    q = NegatedBelowZero(q, Dot(reference, q));
                    _mm_storeu_ps(&sum.Rotation.x,
                                  _mm_add_ps(Load(sum.Rotation), _mm_mul_ps(q, _mm_set1_ps(weight))));
                    sum.RotationWeight += weight;
                    blended = true;
                }
            }
        }
#endif
        if (curve.Rotation && !blended)
        {
            glm::vec4 q;
            if constexpr (Shared)
            {
                // Blended unnormalised: Write normalises the sum once. Between keys a few
                // degrees apart the lerp's length differs from 1 by far less than a weight step.
                const KeyTrack<glm::quat>& track = *curve.Rotation;
                const glm::quat* keys = track.Values().data();
                if (track.Size() < 2 || track.Step)
                    q = AsVector(track.At(span));
                else
                {
                    const glm::vec4 a = AsVector(keys[span.Index]);
                    glm::vec4 b = AsVector(keys[span.Index + 1]);
                    if (glm::dot(a, b) < 0.0f) b = -b;
                    q = a + (b - a) * span.Fraction;
                }
            }
            else
                q = AsVector(curve.Rotation->Sample(time));
            // Keep every sample in one hemisphere so opposite-signed twins do not cancel out.
            const glm::vec4 reference =
                sum.RotationWeight > 0.0f ? sum.Rotation : AsVector(m_Targets[curve.Target].Rest.Rotation);
            if (glm::dot(reference, q) < 0.0f) q = -q;
            sum.Rotation += q * weight;
            sum.RotationWeight += weight;
        }
        if (curve.Scale)
        {
            sum.Scale += (Shared ? curve.Scale->At(span) : curve.Scale->Sample(time)) * weight;
            sum.ScaleWeight += weight;
        }
    }
}

// The same figures as Sample<true>, operation for operation, from the laid-out keys.
void PoseMixer::SamplePacked(const Slot& slot, float time, float weight)
{
    const AnimationClip::KeyFrames& frames = *slot.Frames;
    const KeySpan span = frames.Times->Locate(time);
    const float* from = frames.Values.data() + span.Index * frames.Stride;
    const float* to = from + frames.Stride;
    const float* turnedTo = frames.Next.data() + span.Index * frames.Stride;
    // Where a held (step) track stands: the later key once the span is over.
    const float* held = span.Fraction >= 1.0f ? to : from;
    const auto vec3At = [](const float* at) { return glm::vec3(at[0], at[1], at[2]); };
    const auto lerp3 = [&](std::int32_t offset, bool step)
    {
        if (step) return vec3At(held + offset);
        const glm::vec3 a = vec3At(from + offset);
        const glm::vec3 b = vec3At(to + offset);
        return detail::Interpolate(a, b, span.Fraction);
    };
    Sum* sums = m_Sums.data();
    for (const PackedCurve& curve : slot.Packed)
    {
        Sum& sum = sums[curve.Target];
        const AnimationClip::KeyFrames::Offsets& at = curve.Offsets;
        if (at.Position >= 0)
        {
            glm::vec3 p = lerp3(at.Position, curve.PositionStep);
            if (curve.PositionIsOffset) p = m_Targets[curve.Target].Rest.Position + p * slot.HumanScale;
            sum.Position += p * weight;
            sum.PositionWeight += weight;
        }
        if (at.Rotation >= 0)
        {
            if (!curve.RotationStep)
                AddTurn(sum.Rotation, sum.RotationWeight, from + at.Rotation, turnedTo + at.Rotation,
                        span.Fraction, curve.RestRotation, weight);
            else
            {
                const float* k = held + at.Rotation;
                glm::vec4 q(k[0], k[1], k[2], k[3]);
                const glm::vec4 reference =
                    sum.RotationWeight > 0.0f ? sum.Rotation : AsVector(curve.RestRotation);
                if (glm::dot(reference, q) < 0.0f) q = -q;
                sum.Rotation += q * weight;
            }
            sum.RotationWeight += weight;
        }
        if (at.Scale >= 0)
        {
            sum.Scale += lerp3(at.Scale, curve.ScaleStep) * weight;
            sum.ScaleWeight += weight;
        }
    }
    for (const Slot::Turn& turn : slot.Turns)
    {
        Sum& sum = sums[turn.Target];
        AddTurn(sum.Rotation, sum.RotationWeight, from + turn.Offset, turnedTo + turn.Offset, span.Fraction,
                turn.RestRotation, weight);
        sum.RotationWeight += weight;
    }
}

void PoseMixer::AddClip(std::size_t slotIndex, float time, float weight)
{
    if (weight < MinWeight || slotIndex >= m_Slots.size()) return;
    const Slot& slot = m_Slots[slotIndex];
    if (slot.Frames)
        SamplePacked(slot, time, weight);
    else if (slot.SharedTimes)
        Sample<true>(slot, time, weight);
    else
        Sample<false>(slot, time, weight);
}

void PoseMixer::AddFrozen(float weight)
{
    if (weight < MinWeight) return;
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
        Accumulate(m_Sums[i], m_Frozen[i], m_Targets[i].Channels, weight);
}

namespace
{
// A summed vector channel as the pose takes it: the mean of the samples when they carry all the
// weight, the rest value filling in what they left over.
[[gnu::always_inline]] inline glm::vec3 WithRest(const glm::vec3& sum, float weight, const glm::vec3& rest)
{
    if (weight >= 1.0f) return sum / weight;
    return sum + rest * (1.0f - weight);
}
} // namespace

[[gnu::always_inline]] inline void PoseMixer::Compose(std::size_t i, Pose& pose) const
{
    const Sum& sum = m_Sums[i];
    const Target& target = m_Targets[i];
    const std::uint8_t channels = m_Outputs[i].Channels;
    // The rest pose is read only for what the samples left over, which is seldom.
    if (channels & PositionChannel)
        pose.Position = WithRest(sum.Position, sum.PositionWeight, target.Rest.Position);
    if (channels & RotationChannel)
    {
        const float w = sum.RotationWeight;
        glm::vec4 q = sum.Rotation;
        if (w < 1.0f)
        {
            glm::vec4 r = AsVector(target.Rest.Rotation);
            if (glm::dot(q, r) < 0.0f) r = -r;
            q += r * (1.0f - w);
        }
        // The transform normalises what it is given; only a sum that cancelled out needs care.
        if (glm::dot(q, q) > 1e-16f)
            pose.Rotation = glm::quat(q.w, q.x, q.y, q.z);
        else
            pose.Rotation = target.Rest.Rotation;
    }
    if (channels & ScaleChannel) pose.Scale = WithRest(sum.Scale, sum.ScaleWeight, target.Rest.Scale);
}

template <bool Alive> bool PoseMixer::WriteTargets()
{
    bool lost = false;
    const std::size_t count = m_Outputs.size();
    const Output* outputs = m_Outputs.data();
    const Sum* sums = m_Sums.data();
    Pose pose;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Output& output = outputs[i];
        Transform* node = Alive ? output.Raw : output.Node.Get();
        if (!Alive && !node)
        {
            lost = true;
            continue;
        }
        // Most bones only turn: what Compose and SetLocalPose do for them, without the detours.
        if (output.Channels == RotationChannel && sums[i].RotationWeight >= 1.0f)
        {
#if defined(__SSE2__)
            // Compose's test of the sum (glm::dot of a vec4, (xx + yy) + (zz + ww)) and
            // glm::normalize (the quaternion's dot, (ww + xx) + (yy + zz), its square root, one
            // over it, times each part) operation for operation. A sum past the test has a
            // length above zero, so normalize's test of it always passes.
            const __m128 q = Load(sums[i].Rotation);
            const __m128 squares = _mm_mul_ps(q, q);
            const __m128 pairs =
                _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1)));
            if (_mm_comigt_ss(_mm_add_ss(pairs, _mm_movehl_ps(pairs, pairs)), _mm_set_ss(1e-16f)))
            {
                const __m128 ends =
                    _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
                const __m128 length =
                    _mm_sqrt_ss(_mm_add_ss(ends, _mm_shuffle_ps(ends, ends, _MM_SHUFFLE(1, 1, 1, 1))));
                const __m128 inverse = _mm_div_ss(_mm_set_ss(1.0f), length);
                glm::quat unit;
                _mm_storeu_ps(&unit.x, _mm_mul_ps(q, _mm_shuffle_ps(inverse, inverse, 0)));
                node->SetNormalizedLocalRotation(unit);
                continue;
            }
#else
            const glm::vec4& q = sums[i].Rotation;
            if (glm::dot(q, q) > 1e-16f)
            {
                node->SetNormalizedLocalRotation(glm::normalize(glm::quat(q.w, q.x, q.y, q.z)));
                continue;
            }
#endif
        }
        Compose(i, pose);
        node->SetLocalPose(output.Channels & PositionChannel ? &pose.Position : nullptr,
                           output.Channels & RotationChannel ? &pose.Rotation : nullptr,
                           output.Channels & ScaleChannel ? &pose.Scale : nullptr);
    }
    return !lost;
}

void PoseMixer::Write()
{
    // Most frames destroy nothing: the bones are known alive without looking each one up.
    const std::uint64_t destroyed = Object::DestroyedCount();
    if (destroyed == m_AliveAt)
        WriteTargets<true>();
    else if (WriteTargets<false>())
        m_AliveAt = destroyed;
    else
        m_LostTargets = true;
    m_Written = true;
}

void PoseMixer::Freeze()
{
    // The sums are still the last written pose's (Freeze comes before the next Begin): the pose
    // is worked out again from them rather than kept every frame for the odd interruption.
    for (std::size_t i = 0; i < m_Targets.size(); ++i)
    {
        Pose pose = m_Targets[i].Rest;
        if (m_Written) Compose(i, pose);
        pose.Rotation = glm::normalize(pose.Rotation);
        m_Frozen[i] = pose;
    }
}

} // namespace engine
