#pragma once
#include <string>

namespace engine
{

/// What the ad-mediation layer tells about one ad: which unit it belongs to, which network filled
/// it, and what it earned. The game ignores these; they exist so callbacks look like a real SDK's.
struct AdInfo
{
    std::string AdUnitIdentifier;
    std::string NetworkName;
    /// Revenue of one impression in US dollars (0 for house ads).
    double Revenue = 0.0;
};

} // namespace engine
