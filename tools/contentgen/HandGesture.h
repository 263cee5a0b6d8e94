#pragma once
#include <string>
#include <vector>

namespace contentgen
{

/// The looping gestures of the tutorial hints: clips that move a UI object named "Hand" (in canvas
/// units, reference pixels of a 1080 x 1920 portrait screen) and call "OnAnimationStart" when the
/// drawn part of the gesture begins and "OnAnimationEnd" when it ends.
struct HandGesture
{
    std::string Name;
    std::string Text;
};

/// (name, glTF text) of every gesture clip.
std::vector<HandGesture> BuildHandGestures();

} // namespace contentgen
