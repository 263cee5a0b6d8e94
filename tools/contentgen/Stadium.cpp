#include "Stadium.h"
#include "GltfDocument.h"
#include "StadiumTextures.h"
#include "SurfaceBuilder.h"
#include <cmath>
#include <string>

namespace contentgen
{

namespace
{
using Corner = SurfaceBuilder::Corner;

// The levels' pitch: 16 wide, the goal line at z 33.1, the goal mouth 7.32 wide (posts at
// x +-3.72, 0.12 thick) and 2.44 high under the bar.
constexpr float HalfWidth = 8.0f;
constexpr float GoalLine = 33.1f;
constexpr float PostX = 3.72f;
constexpr float Bar = 0.12f;
constexpr float CrossbarTop = 2.56f;
constexpr float NetDepth = 2.1f;
constexpr float NetHeight = 2.5f;

// Everything around it.
constexpr float GrassHalfWidth = 12.0f;
constexpr float NearEnd = -16.0f;
constexpr float FarEnd = 46.0f;
constexpr float BoardsX = 9.6f;
constexpr float BoardsBehindGoal = 41.0f;
constexpr float BoardHeight = 0.9f;
constexpr float StandDepth = 9.0f;

constexpr float LineWidth = 0.12f;
constexpr float LineHeight = 0.015f;
constexpr float Pi = 3.14159265f;

const glm::vec3 White(1.0f);
const glm::vec3 Up(0.0f, 1.0f, 0.0f);

int Cells(float length, float size)
{
    return std::max(1, static_cast<int>(std::ceil(length / size - 1e-4f)));
}

std::string Model(const std::string& name, const MeshData& mesh)
{
    GltfDocument doc;
    const int node = doc.AddNode(name);
    doc.SetMesh(node, doc.AddMesh(name, mesh));
    doc.SetRoot(node);
    return doc.Serialize();
}

/// Grass from behind the camera's start to the end stand; texture coordinates in metres.
MeshData Pitch()
{
    SurfaceBuilder b;
    const float x0 = -GrassHalfWidth, x1 = GrassHalfWidth;
    b.Quad({{x0, 0, NearEnd}, {x0, NearEnd}}, {{x1, 0, NearEnd}, {x1, NearEnd}},
           {{x1, 0, FarEnd}, {x1, FarEnd}}, {{x0, 0, FarEnd}, {x0, FarEnd}}, Up, White, Cells(x1 - x0, 2.0f),
           Cells(FarEnd - NearEnd, 2.0f));
    return b.Mesh();
}

/// A flat white strip on the grass from `from` to `to` (x, z).
void Line(SurfaceBuilder& b, glm::vec2 from, glm::vec2 to)
{
    const glm::vec2 along = glm::normalize(to - from);
    const glm::vec2 side = glm::vec2(-along.y, along.x) * (LineWidth / 2);
    from -= along * (LineWidth / 2);
    to += along * (LineWidth / 2);
    auto at = [](glm::vec2 p) { return Corner{{p.x, LineHeight, p.y}, {0, 0}}; };
    b.Quad(at(from - side), at(to - side), at(to + side), at(from + side), Up, White,
           Cells(glm::length(to - from), 4.0f), 1);
}

/// A white ring (or part of one) on the grass around `center`; angles from +z towards +x.
void Arc(SurfaceBuilder& b, glm::vec2 center, float radius, float fromDegrees, float toDegrees)
{
    const int segments = Cells(toDegrees - fromDegrees, 7.5f);
    const float inner = radius - LineWidth / 2, outer = radius + LineWidth / 2;
    for (int i = 0; i < segments; ++i)
    {
        const float a0 = (fromDegrees + (toDegrees - fromDegrees) * i / segments) * Pi / 180.0f;
        const float a1 = (fromDegrees + (toDegrees - fromDegrees) * (i + 1) / segments) * Pi / 180.0f;
        auto at = [&](float r, float a) {
            return Corner{{center.x + r * std::sin(a), LineHeight, center.y + r * std::cos(a)}, {0, 0}};
        };
        b.Quad(at(inner, a0), at(outer, a0), at(outer, a1), at(inner, a1), Up, White);
    }
}

/// A small white disc: six quads, each from the centre over a sixth of the rim.
void Spot(SurfaceBuilder& b, glm::vec2 center)
{
    const float r = 0.14f;
    auto at = [&](float a) {
        return Corner{{center.x + r * std::sin(a), LineHeight, center.y + r * std::cos(a)}, {0, 0}};
    };
    const Corner middle{{center.x, LineHeight, center.y}, {0, 0}};
    for (int i = 0; i < 6; ++i)
    {
        const float a = i * Pi / 3;
        b.Quad(middle, at(a), at(a + Pi / 6), at(a + Pi / 3), Up, White);
    }
}

/// Touchlines, the halfway line with its circle at the start, the goal line, both boxes, the
/// penalty spot and its arc.
MeshData PitchLines()
{
    SurfaceBuilder b;
    const float start = -10.0f;
    Line(b, {-HalfWidth, start}, {-HalfWidth, GoalLine});
    Line(b, {HalfWidth, start}, {HalfWidth, GoalLine});
    Line(b, {-HalfWidth, GoalLine}, {HalfWidth, GoalLine});
    Line(b, {-HalfWidth, 0.0f}, {HalfWidth, 0.0f});
    Arc(b, {0.0f, 0.0f}, 3.0f, 0.0f, 360.0f);
    Spot(b, {0.0f, 0.0f});

    const float penaltyFront = GoalLine - 6.5f, penaltyHalf = 7.0f;
    Line(b, {-penaltyHalf, penaltyFront}, {penaltyHalf, penaltyFront});
    Line(b, {-penaltyHalf, penaltyFront}, {-penaltyHalf, GoalLine});
    Line(b, {penaltyHalf, penaltyFront}, {penaltyHalf, GoalLine});
    const float boxFront = GoalLine - 2.0f, boxHalf = 5.0f;
    Line(b, {-boxHalf, boxFront}, {boxHalf, boxFront});
    Line(b, {-boxHalf, boxFront}, {-boxHalf, GoalLine});
    Line(b, {boxHalf, boxFront}, {boxHalf, GoalLine});
    const glm::vec2 spot(0.0f, GoalLine - 4.5f);
    Spot(b, spot);
    // The part of the arc outside the box: where it crosses the box's front line.
    const float reach = std::acos((spot.y - penaltyFront) / 2.5f) * 180.0f / Pi;
    Arc(b, spot, 2.5f, 180.0f - reach, 180.0f + reach);
    return b.Untextured();
}

/// Posts and bar on the goal line, and the thinner frame that holds the net behind them; the
/// origin is the middle of the goal line, so the frame can stand wherever a level puts its goal.
MeshData GoalFrame()
{
    SurfaceBuilder b;
    const float h = Bar / 2;
    const float back = NetDepth;
    for (const float x : {-PostX, PostX})
        b.Box({x - h, 0, -h}, {x + h, CrossbarTop, h}, White);
    b.Box({-PostX - h, CrossbarTop - Bar, -h}, {PostX + h, CrossbarTop, h}, White);

    const glm::vec3 grey(0.78f, 0.8f, 0.84f);
    const float t = 0.03f;
    for (const float x : {-PostX, PostX})
    {
        b.Box({x - t, 0, back - t}, {x + t, NetHeight, back + t}, grey);
        b.Box({x - t, NetHeight - 2 * t, h}, {x + t, NetHeight, back}, grey);
        b.Box({x - t, 0, h}, {x + t, 2 * t, back}, grey);
    }
    b.Box({-PostX, NetHeight - 2 * t, back - t}, {PostX, NetHeight, back + t}, grey);
    b.Box({-PostX, 0, back - t}, {PostX, 2 * t, back + t}, grey);
    return b.Untextured();
}

/// Back, roof and sides of the net, seen from inside and out; texture coordinates in metres.
/// The origin is the middle of the goal line, as for the frame.
MeshData GoalNet()
{
    SurfaceBuilder b;
    const float front = Bar / 2, back = NetDepth;
    const float x0 = -PostX, x1 = PostX, top = NetHeight;
    b.TwoSidedQuad({{x0, top, back}, {x0, 0}}, {{x1, top, back}, {x1, 0}}, {{x1, 0, back}, {x1, top}},
                   {{x0, 0, back}, {x0, top}}, {0, 0, 1}, White);
    b.TwoSidedQuad({{x0, top, front}, {x0, front}}, {{x1, top, front}, {x1, front}},
                   {{x1, top, back}, {x1, back}}, {{x0, top, back}, {x0, back}}, Up, White);
    for (const float x : {x0, x1})
        b.TwoSidedQuad({{x, top, front}, {front, 0}}, {{x, top, back}, {back, 0}},
                       {{x, 0, back}, {back, top}}, {{x, 0, front}, {front, top}}, {x, 0, 0}, White);
    return b.Mesh();
}

/// A run of boards from `from` to `to` (x, z) with its printed face towards `facing`: the panels
/// run along u in metres, the rest of the box shows the dark strip of the texture.
void BoardRun(SurfaceBuilder& b, glm::vec2 from, glm::vec2 to, glm::vec2 facing)
{
    const float thickness = 0.1f;
    const glm::vec2 behind = -glm::normalize(facing) * thickness;
    const glm::vec3 lo(std::min({from.x, to.x, from.x + behind.x, to.x + behind.x}), 0.0f,
                       std::min({from.y, to.y, from.y + behind.y, to.y + behind.y}));
    const glm::vec3 hi(std::max({from.x, to.x, from.x + behind.x, to.x + behind.x}), BoardHeight,
                       std::max({from.y, to.y, from.y + behind.y, to.y + behind.y}));
    // The box without its face, then the face split every 4 m.
    const glm::vec2 dark(0.0f, BoardsBackV);
    const glm::vec3 toward(facing.x, 0.0f, facing.y);
    SurfaceBuilder box;
    box.Box(lo, hi, White, dark);
    const MeshData& sides = box.Mesh();
    for (std::size_t q = 0; q + 3 < sides.Positions.size(); q += 4)
    {
        if (glm::dot(sides.Normals[q], toward) > 0.9f) continue;
        const Corner c[4] = {{sides.Positions[q], dark},
                             {sides.Positions[q + 1], dark},
                             {sides.Positions[q + 2], dark},
                             {sides.Positions[q + 3], dark}};
        b.Quad(c[0], c[1], c[2], c[3], sides.Normals[q], White);
    }
    const float length = glm::distance(from, to);
    const float panel = 0.875f;
    b.Quad({{from.x, BoardHeight, from.y}, {0, 0}}, {{to.x, BoardHeight, to.y}, {length, 0}},
           {{to.x, 0, to.y}, {length, panel}}, {{from.x, 0, from.y}, {0, panel}}, toward, White,
           Cells(length, 4.0f), 1);
}

MeshData Boards()
{
    SurfaceBuilder b;
    BoardRun(b, {-BoardsX, NearEnd}, {-BoardsX, BoardsBehindGoal}, {1, 0});
    BoardRun(b, {BoardsX, NearEnd}, {BoardsX, BoardsBehindGoal}, {-1, 0});
    BoardRun(b, {-BoardsX, BoardsBehindGoal}, {BoardsX, BoardsBehindGoal}, {0, -1});
    return b.Mesh();
}

/// A stand's frame: its front edge runs from `start` along `along` for `length` metres at the foot
/// of the pitch side, and it rises away from the pitch along `out` (both unit vectors in x, z).
struct StandFrame
{
    glm::vec3 Start;
    glm::vec3 Along;
    glm::vec3 Out;
    float Length;

    /// The point `s` metres along, `d` metres out and `y` metres up.
    glm::vec3 At(float s, float d, float y) const { return Start + Along * s + Out * d + Up * y; }
};

const StandFrame Stands[] = {
    {{-GrassHalfWidth, 0, NearEnd}, {0, 0, 1}, {-1, 0, 0}, FarEnd - NearEnd},
    {{GrassHalfWidth, 0, NearEnd}, {0, 0, 1}, {1, 0, 0}, FarEnd - NearEnd},
    {{-GrassHalfWidth - StandDepth, 0, FarEnd}, {1, 0, 0}, {0, 0, 1}, 2 * (GrassHalfWidth + StandDepth)},
};

// The stand's profile, metres out from its front edge and up.
constexpr float WallTop = 1.2f;
constexpr float WallDepth = 0.3f;
constexpr float SeatsTopOut = 8.0f;
constexpr float SeatsTopUp = 6.2f;
constexpr float BackTop = 8.5f;
constexpr float RoofFront = 2.5f;
constexpr float RoofThickness = 0.35f;

/// An axis-aligned block of a stand between (s, d, y) corners.
void StandBlock(SurfaceBuilder& b, const StandFrame& f, glm::vec3 from, glm::vec3 to, const glm::vec3& colour)
{
    const glm::vec3 p = f.At(from.x, from.y, from.z), q = f.At(to.x, to.y, to.z);
    const glm::vec3 lo = glm::min(p, q), hi = glm::max(p, q);
    // Long faces are split so that light and fog change smoothly along a stand.
    const int pieces = Cells(to.x - from.x, 8.0f);
    const glm::vec3 axis = glm::abs(f.Along);
    for (int i = 0; i < pieces; ++i)
    {
        const float t0 = float(i) / pieces, t1 = float(i + 1) / pieces;
        const glm::vec3 pieceLo = lo * (glm::vec3(1.0f) - axis) + glm::mix(lo, hi, t0) * axis;
        const glm::vec3 pieceHi = hi * (glm::vec3(1.0f) - axis) + glm::mix(lo, hi, t1) * axis;
        b.Box(pieceLo, pieceHi, colour);
    }
}

/// Walls, back, roof and the floodlights at the corners, in vertex colours.
MeshData StandStructure()
{
    SurfaceBuilder b;
    const glm::vec3 wall(0.14f, 0.34f, 0.72f), back(0.84f, 0.87f, 0.91f), roof(0.96f, 0.97f, 0.98f);
    const glm::vec3 tower(0.55f, 0.58f, 0.63f), lamp(1.0f, 0.97f, 0.85f);
    for (const StandFrame& f : Stands)
    {
        StandBlock(b, f, {0, 0, 0}, {f.Length, WallDepth, WallTop}, wall);
        StandBlock(b, f, {0, SeatsTopOut, 0}, {f.Length, StandDepth, BackTop}, back);
        StandBlock(b, f, {0, RoofFront, BackTop}, {f.Length, StandDepth, BackTop + RoofThickness}, roof);
        // The seating's underside is never seen; its top is the crowd.
    }
    const float towerX = GrassHalfWidth + StandDepth + 2.0f;
    for (const float x : {-towerX, towerX})
        for (const float z : {NearEnd + 4.0f, FarEnd + StandDepth + 2.0f})
        {
            b.Box({x - 0.3f, 0, z - 0.3f}, {x + 0.3f, 18.0f, z + 0.3f}, tower);
            b.Box({x - 1.6f, 18.0f, z - 0.5f}, {x + 1.6f, 19.8f, z + 0.5f}, lamp);
        }
    return b.Untextured();
}

/// The seating slope of every stand: u along the stand in metres, v down the slope in metres
/// from its top, so the spectators stand upright.
MeshData Crowd()
{
    SurfaceBuilder b;
    const float slope = std::hypot(SeatsTopOut - WallDepth, SeatsTopUp - WallTop);
    for (const StandFrame& f : Stands)
    {
        const float u0 = glm::dot(f.Start, f.Along);
        const float u1 = u0 + f.Length;
        const glm::vec3 outward =
            glm::normalize(-f.Out * (SeatsTopUp - WallTop) + Up * (SeatsTopOut - WallDepth));
        b.Quad({f.At(0, SeatsTopOut, SeatsTopUp), {u0, 0}},
               {f.At(f.Length, SeatsTopOut, SeatsTopUp), {u1, 0}},
               {f.At(f.Length, WallDepth, WallTop), {u1, slope}}, {f.At(0, WallDepth, WallTop), {u0, slope}},
               outward, White, Cells(f.Length, 4.0f), 3);
    }
    return b.Mesh();
}
} // namespace

std::vector<GeneratedFile> BuildStadium()
{
    std::vector<GeneratedFile> files;
    auto model = [&](const std::string& name, const MeshData& mesh) {
        files.push_back({"Scenery/" + name + ".gltf", Model(name, mesh)});
    };
    model("Pitch", Pitch());
    model("PitchLines", PitchLines());
    model("GoalFrame", GoalFrame());
    model("GoalNet", GoalNet());
    model("Boards", Boards());
    model("Stands", StandStructure());
    model("Crowd", Crowd());
    files.push_back({"Textures/Grass.png", PaintGrass()});
    files.push_back({"Textures/Net.png", PaintNet()});
    files.push_back({"Textures/Crowd.png", PaintCrowd()});
    files.push_back({"Textures/Boards.png", PaintBoards()});
    return files;
}

} // namespace contentgen
