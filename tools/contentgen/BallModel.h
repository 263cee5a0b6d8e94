#pragma once
#include "MeshData.h"
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace contentgen
{

/// Ball radius in metres; every ball skin has it.
constexpr float BallRadius = 0.11f;

/// A panel of the truncated-icosahedron pattern: one of 12 pentagons or 20 hexagons.
struct BallPanel
{
    bool Pentagon = false;
    int Index = 0;
    /// Unit direction of the panel's centre.
    glm::vec3 Center{0.0f};
};

/// One ball skin: a name and the colour of each panel.
struct BallStyle
{
    std::string Name;
    std::function<glm::vec3(const BallPanel&)> PanelColor;
};

/// The built-in ball skins; "Ball_B0011", the classic black and white, comes first.
const std::vector<BallStyle>& BallStyles();

/// The 32 panels of the pattern, pentagons (by icosahedron vertex) then hexagons (by face), as
/// `BallStyle::PanelColor` sees them.
const std::vector<BallPanel>& BallPanels();

/// The ball's sphere, centred on its origin.
MeshData BuildBallMesh(const BallStyle& style);

/// The glTF text of one ball: a root node named after the ball carrying a low-poly sphere (an
/// icosahedron with each face cut into nine, flat shaded) with panel colours as vertex colours.
std::string BuildBallModel(const BallStyle& style);

} // namespace contentgen
