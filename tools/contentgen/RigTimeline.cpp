/*
 * Interpolates key poses number by number, each on its own curve. Curves are built on the first
 * evaluation after a change, and building and reading both rely on the fixed order of
 * ForEachNumber to match them up.
 */
#include "RigTimeline.h"
#include <stdexcept>

namespace contentgen
{

RigTimeline& RigTimeline::Key(float time, const RigPose& pose)
{
    // The flag is not a number, so no curve carries it; evaluation copies it from the first key.
    if (!m_Keys.empty() && pose.LegsByTargets != m_Keys.front().LegsByTargets)
        throw std::invalid_argument("a timeline keys its legs one way throughout");
    m_Times.push_back(time);
    m_Keys.push_back(pose);
    m_Curves.clear();
    return *this;
}

RigTimeline& RigTimeline::Periodic()
{
    m_Periodic = true;
    m_Curves.clear();
    return *this;
}

void RigTimeline::Build() const
{
    std::vector<std::vector<float>> columns;
    // Keys are copied because ForEachNumber hands out mutable references.
    for (RigPose key : m_Keys)
    {
        std::size_t i = 0;
        key.ForEachNumber(
            [&](float& value)
            {
                if (columns.size() <= i) columns.emplace_back();
                columns[i++].push_back(value);
            });
    }
    const Curve::Ends ends = m_Periodic ? Curve::Ends::Periodic : Curve::Ends::Flat;
    for (std::vector<float>& column : columns)
        m_Curves.emplace_back(m_Times, std::move(column), ends);
}

RigPose RigTimeline::operator()(float time) const
{
    if (m_Keys.empty()) throw std::logic_error("an empty timeline has no pose");
    if (m_Curves.empty()) Build();
    RigPose pose = m_Keys.front();
    std::size_t i = 0;
    pose.ForEachNumber([&](float& value) { value = m_Curves[i++](time); });
    return pose;
}

} // namespace contentgen
