#pragma once
#include "BallModel.h"
#include "CharacterStyle.h"
#include <string>

namespace contentgen
{

/// Width and height of every shop icon, in pixels.
constexpr int IconSize = 256;

/// PNG bytes of a character skin's shop icon: a flat portrait, head and shoulders, in the skin's
/// kit, hair and faces, on a transparent background.
std::string PaintSkinIcon(const CharacterStyle& style);

/// PNG bytes of a ball's shop icon: the ball seen with a pentagon facing us, in its panel colours.
std::string PaintBallIcon(const BallStyle& style);

/// The Sprite asset text that shows the whole of "UI/Icons/<name>.png".
std::string IconSprite(const std::string& name);

} // namespace contentgen
