#pragma once
#include "Curve.h"
#include "RigPose.h"
#include <vector>

namespace contentgen
{

/// Key poses at authored times, each number interpolated on its own monotone curve, so a pose
/// held over two keys stays exactly still and nothing swings past the poses the author set.
class RigTimeline
{
public:
    RigTimeline& Key(float time, const RigPose& pose);
    /// A looping timeline whose last key must repeat the first.
    RigTimeline& Periodic();

    RigPose operator()(float time) const;

private:
    void Build() const;

    std::vector<float> m_Times;
    std::vector<RigPose> m_Keys;
    bool m_Periodic = false;
    mutable std::vector<Curve> m_Curves;
};

} // namespace contentgen
