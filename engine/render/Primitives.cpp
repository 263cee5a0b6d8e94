#include "engine/render/Primitives.h"
#include "engine/render/Mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine
{

namespace
{
/// Adds a quad with corners a, b, c, d, wound as the content is: counter-clockwise on screen
/// seen from the side `normal` points to, where (the world being left-handed) the cross product
/// of the edges points away from the viewer.
void AddQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal)
{
    const auto first = static_cast<std::uint32_t>(mesh.Positions.size());
    for (const glm::vec3& p : {a, b, c, d})
    {
        mesh.Positions.push_back(p);
        mesh.Normals.push_back(normal);
    }
    // glTF-style coordinates: v runs from the image's top row down.
    mesh.TexCoords.insert(mesh.TexCoords.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    const bool alongNormal = glm::dot(glm::cross(b - a, c - a), normal) < 0.0f;
    if (alongNormal)
        mesh.Indices.insert(mesh.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    else
        mesh.Indices.insert(mesh.Indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

Mesh MakeCube()
{
    Mesh mesh;
    const float h = 0.5f;
    // Each face seen from outside: a bottom-left, b bottom-right, c top-right, d top-left.
    AddQuad(mesh, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
    AddQuad(mesh, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
    AddQuad(mesh, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
    AddQuad(mesh, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
    AddQuad(mesh, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
    AddQuad(mesh, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakePlane()
{
    Mesh mesh;
    AddQuad(mesh, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    mesh.RecalculateBounds();
    return mesh;
}

Mesh MakeQuad()
{
    Mesh mesh;
    AddQuad(mesh, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    mesh.RecalculateBounds();
    return mesh;
}

/// Appends the triangles of a grid of (rows + 1) x (columns + 1) vertices starting at `first`,
/// each wound to face the way its vertices' normals point (see AddQuad).
void AddGridTriangles(Mesh& mesh, std::uint32_t first, int rows, int columns)
{
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        const glm::vec3 n =
            glm::cross(mesh.Positions[b] - mesh.Positions[a], mesh.Positions[c] - mesh.Positions[a]);
        const glm::vec3 outward = mesh.Normals[a] + mesh.Normals[b] + mesh.Normals[c];
        if (glm::dot(n, n) < 1e-12f) return;
        if (glm::dot(n, outward) <= 0.0f)
            mesh.Indices.insert(mesh.Indices.end(), {a, b, c});
        else
            mesh.Indices.insert(mesh.Indices.end(), {a, c, b});
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const std::uint32_t i =
                first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            add(i, i + 1, i + stride + 1);
            add(i, i + stride + 1, i + stride);
        }
}

Mesh MakeSphere()
{
    Mesh mesh;
    constexpr int Rings = 16, Segments = 24;
    for (int r = 0; r <= Rings; ++r)
    {
        const float v = static_cast<float>(r) / Rings;
        const float theta = v * glm::pi<float>();
        for (int s = 0; s <= Segments; ++s)
        {
            const float u = static_cast<float>(s) / Segments;
            const float phi = u * glm::two_pi<float>();
            const glm::vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta),
                              std::sin(theta) * std::cos(phi)};
            mesh.Positions.push_back(n * 0.5f);
            mesh.Normals.push_back(n);
            mesh.TexCoords.emplace_back(u, v);
        }
    }
    AddGridTriangles(mesh, 0, Rings, Segments);
    mesh.RecalculateBounds();
    return mesh;
}

} // namespace

const Mesh& Primitives::Cube()
{
    static const Mesh mesh = MakeCube();
    return mesh;
}

const Mesh& Primitives::Sphere()
{
    static const Mesh mesh = MakeSphere();
    return mesh;
}

const Mesh& Primitives::Plane()
{
    static const Mesh mesh = MakePlane();
    return mesh;
}

const Mesh& Primitives::Quad()
{
    static const Mesh mesh = MakeQuad();
    return mesh;
}

} // namespace engine
