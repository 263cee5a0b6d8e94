#pragma once

namespace engine
{

/// Handed to the initialised callback of the ad-mediation layer.
struct SdkConfiguration
{
    bool IsSuccessfullyInitialized = true;
};

} // namespace engine
