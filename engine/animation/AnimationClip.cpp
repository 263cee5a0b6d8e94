#include "engine/animation/AnimationClip.h"
#include "engine/reflect/TypeRegistry.h"
#include <algorithm>
#include <cmath>

namespace engine
{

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

AnimationClip::Displacement AnimationClip::Displacement::Then(const Displacement& next) const
{
    return {Position + Rotation * next.Position, glm::normalize(Rotation * next.Rotation)};
}

float AnimationClip::Length() const
{
    if (m_Length >= 0.0f) return m_Length;
    float end = std::max(m_RootPosition.EndTime(), m_RootRotation.EndTime());
    for (const Curve& curve : m_Curves)
        end = std::max({end, curve.Position.EndTime(), curve.Rotation.EndTime(), curve.Scale.EndTime()});
    if (!m_Events.empty()) end = std::max(end, m_Events.back().Time);
    return end;
}

AnimationClip::Curve& AnimationClip::AddCurve(std::string_view path, HumanBodyBones bone)
{
    Curve& curve = m_Curves.emplace_back();
    curve.Path = path;
    curve.Bone = bone;
    return curve;
}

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
    const auto at = std::upper_bound(m_Events.begin(), m_Events.end(), time,
                                     [](float t, const AnimationEvent& e) { return t < e.Time; });
    m_Events.insert(at, std::move(event));
}

} // namespace engine
