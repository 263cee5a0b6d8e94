#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace engine
{

class Mesh;
template <class T> class TypeBuilder;

/// Draws a Mesh at its object's transform, tinted by `color` (times the mesh's vertex colours).
/// Only the data for now: the renderer reads enabled MeshRenderers when it draws a frame.
class MeshRenderer : public Behaviour
{
public:
    const Mesh* GetMesh() const { return m_Mesh; }
    void SetMesh(const Mesh* mesh) { m_Mesh = mesh; }
    /// Linear RGBA tint.
    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    bool CastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    const Mesh* m_Mesh = nullptr;
    glm::vec4 m_Color{1.0f};
    bool m_CastShadows = true;
};

} // namespace engine
