#pragma once
#include <string>

namespace engine
{

/// The reward a rewarded ad grants once watched to the end.
struct AdReward
{
    std::string Label;
    int Amount = 0;
};

} // namespace engine
