/*
 * Builds the footballs: a table of skins, the 32 panels their patterns colour, and the mesh and
 * glTF text of one ball. A single shared icosahedron feeds both the panel list and the sphere, so
 * a panel has the same index and centre in either place. The sphere cuts the icosahedron's faces
 * into small triangles, finds the panel each belongs to and asks the skin's function for its
 * colour. Icosahedron, skins and panels are made on first use and then kept for the rest of the
 * run.
 */
#include "BallModel.h"
#include "GltfDocument.h"
#include "MeshBuilder.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace contentgen
{

namespace
{
using glm::vec3;

vec3 Hex(unsigned rgb)
{
    // Splits 0xRRGGBB into channels from 0 to 1: 0xE0202A gives 224, 32 and 42 over 255, about
    // (0.88, 0.13, 0.16).
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f};
}

struct Icosahedron
{
    // Unit length, so a vertex doubles as the centre direction of its pentagon.
    std::array<vec3, 12> Vertices;
    std::array<std::array<int, 3>, 20> Faces;
};

const Icosahedron& Ico()
{
    static const Icosahedron ico = []
    {
        const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
        Icosahedron i;
        // Corners of three golden-ratio rectangles at right angles to each other, which makes all
        // twenty faces equal triangles.
        const vec3 v[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                            {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
        for (int k = 0; k < 12; ++k)
            i.Vertices[k] = glm::normalize(v[k]);
        // A face's position in this table is its hexagon's `Index`, and the numbers in it are
        // vertex indices, which serve as pentagon indices. Reordering either table renumbers the
        // panels.
        i.Faces = {{{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                    {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                    {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}}};
        return i;
    }();
    return ico;
}

/// Panels of the 180 small triangles: the corner triangles of each face belong to the pentagon
/// of that corner, the six middle ones to the face's hexagon.
MeshData Sphere(const BallStyle& style)
{
    const Icosahedron& ico = Ico();
    constexpr int N = 3;
    MeshBuilder mesh;
    for (int f = 0; f < 20; ++f)
    {
        const vec3 a = ico.Vertices[ico.Faces[f][0]];
        const vec3 b = ico.Vertices[ico.Faces[f][1]];
        const vec3 c = ico.Vertices[ico.Faces[f][2]];
        auto point = [&](int i, int j)
        {
            // Barycentric grid point: i steps towards b, j steps towards c.
            const vec3 p = a + (b - a) * (float(i) / N) + (c - a) * (float(j) / N);
            // Points inside the flat face lie nearer the centre than its corners do; normalizing
            // lifts them onto the unit sphere.
            return glm::normalize(p);
        };
        BallPanel hexagon;
        hexagon.Index = f;
        hexagon.Center = glm::normalize(a + b + c);
        auto panelOf = [&](int i0, int j0, int i1, int j1, int i2, int j2) -> BallPanel
        {
            const int corners[3][2] = {{i0, j0}, {i1, j1}, {i2, j2}};
            for (const auto& corner : corners)
            {
                const int i = corner[0], j = corner[1];
                int vertex = -1;
                if (i == 0 && j == 0)
                    vertex = ico.Faces[f][0];
                else if (i == N && j == 0)
                    vertex = ico.Faces[f][1];
                else if (i == 0 && j == N)
                    vertex = ico.Faces[f][2];
                // One corner on an icosahedron vertex is enough. The five faces around that vertex
                // all return the same panel here, so the pentagon gets one colour although its
                // triangles come from five faces.
                if (vertex >= 0) return {true, vertex, ico.Vertices[vertex]};
            }
            return hexagon;
        };
        auto emit = [&](int i0, int j0, int i1, int j1, int i2, int j2)
        {
            const vec3 p0 = point(i0, j0) * BallRadius, p1 = point(i1, j1) * BallRadius,
                       p2 = point(i2, j2) * BallRadius;
            const BallPanel panel = panelOf(i0, j0, i1, j1, i2, j2);
            mesh.Triangle(p0, p1, p2, p0 + p1 + p2, style.PanelColor(panel));
        };
        for (int i = 0; i < N; ++i)
            for (int j = 0; j < N - i; ++j)
            {
                emit(i, j, i + 1, j, i, j + 1);
                // The upright triangles number 3 + 2 + 1 = 6. Inverted ones fit between them only
                // where i + j is 0 or 1, three more, which makes nine per face.
                if (i + j + 1 < N) emit(i + 1, j, i + 1, j + 1, i, j + 1);
            }
    }
    return mesh.Mesh();
}

vec3 Hue(float h)
{
    // Each channel is a clipped ramp over the colour wheel's six parts: h = 0 gives red, and h =
    // 3/12 lands at 1.5 parts, which gives (0.5, 1, 0). Twelve pentagons stop at 11/12, so red is
    // not repeated.
    const float r = std::clamp(std::abs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::abs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::abs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    return {r, g, b};
}

std::vector<BallStyle> MakeStyles()
{
    const vec3 white = Hex(0xF7F7F2);
    const vec3 black = Hex(0x1C1C22);
    std::vector<BallStyle> styles;
    // The lambdas capture by value because they outlive this function's locals.
    styles.push_back({"Ball_B0011", [=](const BallPanel& p) { return p.Pentagon ? black : white; }});
    styles.push_back({"Ball_B0012", [=](const BallPanel& p) { return p.Pentagon ? Hex(0xE0202A) : white; }});
    styles.push_back(
        {"Ball_B0013", [=](const BallPanel& p) { return p.Pentagon ? Hex(0x2F6FD6) : Hex(0xFFD21F); }});
    // Orange hexagons on the upper half, white below, dark pentagons: spins visibly.
    styles.push_back({"Ball_B0014", [=](const BallPanel& p)
                      { return p.Pentagon ? black : (p.Center.y > 0.0f ? Hex(0xFF8A1E) : white); }});
    // Three bands around the ball by panel height.
    styles.push_back({"Ball_B0015", [=](const BallPanel& p)
                      {
                          if (p.Pentagon) return Hex(0x7B3FD0);
                          // Hexagon centres lie at heights of 0 and about 0.36, 0.58 and 0.93
                          // either way, so 0.35 picks only the four on the equator. A slightly
                          // larger limit would take in four more.
                          return std::abs(p.Center.y) < 0.35f ? Hex(0x46B4F0) : white;
                      }});
    styles.push_back(
        {"Ball_B0016", [=](const BallPanel& p) { return p.Pentagon ? Hue(p.Index / 12.0f) : white; }});
    styles.push_back(
        {"Ball_B0017", [=](const BallPanel& p) { return p.Pentagon ? Hex(0x9A6A12) : Hex(0xF2C230); }});
    styles.push_back({"Ball_B0018", [=](const BallPanel& p) { return p.Pentagon ? Hex(0x9BE22B) : black; }});
    // Checker of pink and white hexagons by the panel's side of two planes.
    styles.push_back({"Ball_B0019", [=](const BallPanel& p)
                      {
                          if (p.Pentagon) return black;
                          return (p.Center.x > 0.0f) != (p.Center.z > 0.0f) ? Hex(0xFF5FA8) : white;
                      }});
    return styles;
}
} // namespace

const std::vector<BallStyle>& BallStyles()
{
    static const std::vector<BallStyle> styles = MakeStyles();
    return styles;
}

const std::vector<BallPanel>& BallPanels()
{
    static const std::vector<BallPanel> panels = []
    {
        const Icosahedron& ico = Ico();
        std::vector<BallPanel> all;
        for (int v = 0; v < 12; ++v)
            all.push_back({true, v, ico.Vertices[v]});
        for (int f = 0; f < 20; ++f)
        {
            // The centre is summed in the same vertex order as in `Sphere`, so a skin that tests
            // its sign or height decides alike for the mesh and for this list.
            const auto& face = ico.Faces[f];
            all.push_back(
                {false, f,
                 glm::normalize(ico.Vertices[face[0]] + ico.Vertices[face[1]] + ico.Vertices[face[2]])});
        }
        return all;
    }();
    return panels;
}

MeshData BuildBallMesh(const BallStyle& style)
{
    return Sphere(style);
}

std::string BuildBallModel(const BallStyle& style)
{
    GltfDocument doc;
    const int root = doc.AddNode(style.Name);
    doc.SetMesh(root, doc.AddMesh(style.Name, BuildBallMesh(style)));
    doc.SetRoot(root);
    return doc.Serialize();
}

} // namespace contentgen
