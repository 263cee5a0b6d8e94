#pragma once
#include "ContentWriter.h"
#include <vector>

namespace contentgen
{

/// The stadium around the levels' pitch, in world units with the pitch centred on x 0: the grass
/// from the camera's end to behind the goal, the pitch markings, the goal frame and its net on the
/// goal line (z 33.1), advertising boards, three stands with their crowd and four floodlights.
/// One glTF file per material under Scenery/ (each a single root node carrying its mesh; the
/// goal frame and net around the middle of their goal line, the rest in place) and the textures
/// under Textures/; content/Prefabs/Stadium.json puts them together with their materials.
std::vector<GeneratedFile> BuildStadium();

} // namespace contentgen
