#pragma once
#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>
#include <memory>

namespace engine
{

class Material;
class Mesh;
template <class T> class TypeBuilder;

/// Draws a Mesh at its object's transform, tinted by `color` (times the mesh's vertex colours).
/// The renderer reads enabled MeshRenderers when it draws a frame.
class MeshRenderer : public Behaviour
{
public:
    const Mesh* GetMesh() const { return m_Mesh; }
    void SetMesh(const Mesh* mesh) { m_Mesh = mesh; }
    /// Linear RGBA tint.
    glm::vec4 Color() const { return m_Color; }
    void SetColor(const glm::vec4& color) { m_Color = color; }
    /// The material shared with every renderer that names it; null draws with `color` alone.
    /// Writable on purpose: a change to it (a scrolling texture) shows on every renderer using it.
    Material* SharedMaterial() const { return const_cast<Material*>(m_SharedMaterial); }
    void SetSharedMaterial(const Material* material);
    /// This renderer's own material: a copy of the shared one made on first use (or a fresh one).
    Material& GetMaterial();
    /// The material drawn: the own copy once one exists, else the shared one.
    const Material* DrawnMaterial() const;
    bool CastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<MeshRenderer>& t);

private:
    const Mesh* m_Mesh = nullptr;
    glm::vec4 m_Color{1.0f};
    const Material* m_SharedMaterial = nullptr;
    std::unique_ptr<Material> m_OwnMaterial;
    bool m_CastShadows = true;
};

} // namespace engine
