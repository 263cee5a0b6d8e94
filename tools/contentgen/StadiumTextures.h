#pragma once
#include <string>

namespace contentgen
{

/// PNG bytes of the stadium's textures. Each tiles seamlessly in both directions; the materials
/// in content/Materials set how many metres one repeat covers.

/// Two mown stripes, light over dark, with a fine grain: one repeat is a pair of stripes.
std::string PaintGrass();
/// One mesh cell of the goal net: white cords along two edges on a transparent ground.
std::string PaintNet();
/// Four rows of spectators in bright shirts on dark seats, some with their arms up.
std::string PaintCrowd();
/// Four advertising panels side by side above a dark strip that the backs of the boards show.
std::string PaintBoards();

/// Where the dark strip of the boards texture sits, as a texture v (0 top, 1 bottom).
constexpr float BoardsBackV = 0.94f;

} // namespace contentgen
