#pragma once
#include "RigPose.h"
#include <functional>
#include <string>
#include <vector>

namespace contentgen
{

/// Keys per second in every clip file.
constexpr int ClipFrameRate = 30;

/// An animation event: at `Time` the animator calls `Function` (with `Argument`, when set).
struct ClipEvent
{
    float Time = 0.0f;
    std::string Function;
    std::string Argument;
};

/// One humanoid clip: its name, how long it runs, whether it loops, whether it moves the whole
/// character (root motion), its events, and the pose at any time in [0, Length].
struct ClipDefinition
{
    std::string Name;
    float Length = 1.0f;
    bool Loop = false;
    bool RootMotion = false;
    std::vector<ClipEvent> Events;
    std::function<RigPose(float)> Sample;
};

/// Every humanoid clip of the game.
const std::vector<ClipDefinition>& HumanoidClips();

/// The glTF text of a humanoid clip: the reference skeleton under a "Root" node, no meshes, and
/// one animation sampled at `ClipFrameRate`.
std::string BuildClipFile(const ClipDefinition& clip);

} // namespace contentgen
