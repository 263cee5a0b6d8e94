/*
 * Holds a clip's keys and answers where a time falls among them, how far the root moves between
 * two times, and which events the clip carries. Frames() also packs curves that share one set of
 * key times into a flat array, a run of floats per key, and keeps the result until the curves
 * change. That record points into the curves, so adding a curve drops it.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <cmath>

namespace engine
{

// Times must arrive in ascending order, as Locate searches them by halves. The first two keys set
// the spacing and each later gap may differ from it by a thousandth: after 0 and 0.1, a gap of
// 0.1001 is about the limit. One uneven gap clears m_Uniform for good.
void KeyTimes::Add(float time)
{
    const std::size_t n = m_Times.size();
    if (n == 1)
    {
        m_Spacing = time - m_Times[0];
        m_InverseSpacing = m_Spacing > 0.0f ? 1.0f / m_Spacing : 0.0f;
        m_Uniform = m_Spacing > 0.0f;
    }
    else if (n > 1 && m_Uniform)
    {
        const float gap = time - m_Times[n - 1];
        m_Uniform = std::abs(gap - m_Spacing) <= m_Spacing * 1e-3f;
    }
    m_Times.push_back(time);
}

KeySpan KeyTimes::Locate(float time) const
{
    const std::size_t n = m_Times.size();
    if (n < 2 || time <= m_Times.front()) return {0, 0.0f};
    if (time >= m_Times.back()) return {n - 2, 1.0f};
    std::size_t i;
    if (m_Uniform)
    {
        // A guess from the spacing, corrected for rounding in the stored times.
        i = std::min(static_cast<std::size_t>((time - m_Times.front()) * m_InverseSpacing), n - 2);
        // Small gap differences that Add accepts can add up over many keys, so the guess may be
        // off by more than one.
        while (i + 2 < n && m_Times[i + 1] <= time)
            ++i;
        while (i > 0 && m_Times[i] > time)
            --i;
    }
    else
        i = static_cast<std::size_t>(std::upper_bound(m_Times.begin(), m_Times.end(), time) -
                                     m_Times.begin()) -
            1;
    const float span = m_Times[i + 1] - m_Times[i];
    return {i, span > 0.0f ? (time - m_Times[i]) / span : 0.0f};
}

// The next step is expressed in the frame this one ends in, so its position is turned by this
// rotation first. Normalizing keeps rounding from building up over many steps.
AnimationClip::Displacement AnimationClip::Displacement::Then(const Displacement& next) const
{
    return {Position + Rotation * next.Position, glm::normalize(Rotation * next.Rotation)};
}

float AnimationClip::LastMoment() const
{
    float end = std::max(m_RootPosition.EndTime(), m_RootRotation.EndTime());
    for (const Curve& curve : m_Curves)
        end = std::max({end, curve.Position.EndTime(), curve.Rotation.EndTime(), curve.Scale.EndTime()});
    // AddEvent keeps the events sorted, so the last one is the latest.
    if (!m_Events.empty()) end = std::max(end, m_Events.back().Time);
    return end;
}

// The returned reference holds only until the next call, which may move the curves.
AnimationClip::Curve& AnimationClip::AddCurve(std::string_view path, HumanBodyBones bone)
{
    // The laid-out keys point into the curves, which may move now.
    m_Frames.Frames.reset();
    Curve& curve = m_Curves.emplace_back();
    curve.Path = path;
    curve.Bone = bone;
    return curve;
}

const AnimationClip::KeyFrames* AnimationClip::Frames() const
{
    // Keys are only ever added, so their counts and kinds tell whether the curves changed.
    std::size_t shape = m_Curves.size();
    // The step flag takes the lowest bit: 10 keys add 20, or 21 when stepped.
    const auto note = [&shape](std::size_t size, bool step)
    { shape = shape * 131 + size * 2 + (step ? 1 : 0); };
    for (const Curve& curve : m_Curves)
    {
        note(curve.Position.Size(), curve.Position.Step);
        note(curve.Rotation.Size(), curve.Rotation.Step);
        note(curve.Scale.Size(), curve.Scale.Step);
    }
    if (m_Frames.Frames && m_Frames.Shape == shape)
        return m_Frames.Frames->Times ? m_Frames.Frames.get() : nullptr;

    // A clip that cannot be laid out keeps an empty record, so that the answer is not worked
    // out again at every bind.
    m_Frames.Frames = std::make_unique<KeyFrames>();
    m_Frames.Shape = shape;
    KeyFrames* frames = m_Frames.Frames.get();
    const KeyTimes* times = nullptr;
    std::size_t stride = 0;
    // Reserves room for a track in each key's run. Empty tracks take none; the others need at
    // least two keys and exactly the times of the first track found, or the whole clip is refused.
    // A curve with all three tracks puts rotation at 0, position at 4 and scale at 7, and the next
    // curve starts at 10.
    const auto place = [&](const auto& track, std::int32_t& offset, std::size_t floats)
    {
        if (track.Empty()) return true;
        if (!times) times = &track.Times();
        if (track.Size() < 2 || !(track.Times() == *times)) return false;
        offset = static_cast<std::int32_t>(stride);
        stride += floats;
        return true;
    };
    frames->Curves.resize(m_Curves.size());
    for (std::size_t c = 0; c < m_Curves.size(); ++c)
    {
        KeyFrames::Offsets& offsets = frames->Curves[c];
        if (!place(m_Curves[c].Rotation, offsets.Rotation, 4) ||
            !place(m_Curves[c].Position, offsets.Position, 3) || !place(m_Curves[c].Scale, offsets.Scale, 3))
            return nullptr;
    }
    if (!times) return nullptr;
    const std::size_t keys = times->Size();
    frames->Stride = stride;
    frames->Values.resize(keys * stride);
    for (std::size_t c = 0; c < m_Curves.size(); ++c)
    {
        const KeyFrames::Offsets& offsets = frames->Curves[c];
        for (std::size_t k = 0; k < keys; ++k)
        {
            float* run = frames->Values.data() + k * stride;
            if (offsets.Rotation >= 0)
            {
                const glm::quat& q = m_Curves[c].Rotation.Values()[k];
                float* out = run + offsets.Rotation;
                out[0] = q.x;
                out[1] = q.y;
                out[2] = q.z;
                out[3] = q.w;
            }
            if (offsets.Position >= 0)
            {
                const glm::vec3& v = m_Curves[c].Position.Values()[k];
                for (int i = 0; i < 3; ++i)
                    run[offsets.Position + i] = v[i];
            }
            if (offsets.Scale >= 0)
            {
                const glm::vec3& v = m_Curves[c].Scale.Values()[k];
                for (int i = 0; i < 3; ++i)
                    run[offsets.Scale + i] = v[i];
            }
        }
    }
    // Row k of Next is row k + 1 of Values, so both ends of a span sit at the same offset. Three
    // keys with a stride of 10 give 30 values and 20 here.
    frames->Next.assign(frames->Values.begin() + static_cast<std::ptrdiff_t>(stride), frames->Values.end());
    for (const KeyFrames::Offsets& offsets : frames->Curves)
    {
        if (offsets.Rotation < 0) continue;
        for (std::size_t k = 0; k + 1 < keys; ++k)
        {
            const float* a = frames->Values.data() + k * stride + offsets.Rotation;
            float* b = frames->Next.data() + k * stride + offsets.Rotation;
            // A quaternion and its negative are the same rotation. Flipping the later end when the
            // dot product is negative makes a plain blend take the shorter way round; only the
            // copy in Next changes, so Values keeps its signs for the following span.
            if (glm::dot(glm::vec4(a[0], a[1], a[2], a[3]), glm::vec4(b[0], b[1], b[2], b[3])) < 0.0f)
                for (int i = 0; i < 4; ++i)
                    b[i] = -b[i];
        }
    }
    // Set last, since a record without times stands for a clip that could not be laid out.
    frames->Times = times;
    return frames;
}

// The movement is given in the root's own frame at `from`: a root turned 90 degrees about Y that
// moves by (1, 0, 0) yields (0, 0, 1). Results for adjoining spans therefore chain with Then. A
// missing track counts as no movement or no turn.
AnimationClip::Displacement AnimationClip::RootMotion(float from, float to) const
{
    const glm::vec3 p0 = m_RootPosition.Empty() ? glm::vec3(0.0f) : m_RootPosition.Sample(from);
    const glm::vec3 p1 = m_RootPosition.Empty() ? glm::vec3(0.0f) : m_RootPosition.Sample(to);
    const glm::quat q0 = m_RootRotation.Empty() ? glm::quat(1, 0, 0, 0) : m_RootRotation.Sample(from);
    const glm::quat q1 = m_RootRotation.Empty() ? glm::quat(1, 0, 0, 0) : m_RootRotation.Sample(to);
    const glm::quat inverse = glm::inverse(q0);
    return {inverse * (p1 - p0), glm::normalize(inverse * q1)};
}

void AnimationClip::AddEvent(float time, std::string_view function, std::string_view argument)
{
    AnimationEvent event;
    event.Time = time;
    event.Function = function;
    event.Argument = argument;
    event.OperationId = Operations::Id(function);
    // Inserting after equal times keeps events of the same moment in the order they were added.
    const auto at = std::upper_bound(m_Events.begin(), m_Events.end(), time,
                                     [](float t, const AnimationEvent& e) { return t < e.Time; });
    m_Events.insert(at, std::move(event));
}

} // namespace engine
