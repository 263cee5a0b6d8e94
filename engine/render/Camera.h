#pragma once
#include "engine/core/Behaviour.h"
#include "engine/render/Ray.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine
{

template <class T> class TypeBuilder;

/// What a camera clears before it draws.
enum class CameraClearFlags
{
    Skybox,     ///< the sky gradient of the render settings
    SolidColor, ///< `backgroundColor`
    Depth,      ///< depth only: draws over the cameras before it
    Nothing,
};

/// A perspective view of the world along its object's local +z. Screen points are pixels with
/// the origin at the bottom-left of the screen (see Screen); `rect` places the camera's viewport
/// on the screen as fractions (x, y, width, height). Cameras draw in ascending `depth`.
class Camera : public Behaviour
{
public:
    /// The enabled camera with the lowest depth that draws the whole screen, or null.
    static Camera* Main();
    /// Enabled cameras in drawing order (ascending depth, then creation order).
    static const std::vector<Camera*>& AllCameras();

    /// Vertical field of view in degrees.
    float FieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees) { m_FieldOfView = degrees; }
    float NearClipPlane() const { return m_NearClipPlane; }
    float FarClipPlane() const { return m_FarClipPlane; }
    void SetClipPlanes(float nearPlane, float farPlane);
    float Depth() const { return m_Depth; }
    void SetDepth(float depth);
    /// Bit per layer; a renderer on a layer whose bit is clear is not drawn by this camera.
    std::uint32_t CullingMask() const { return m_CullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (m_CullingMask >> layer) & 1u; }
    CameraClearFlags ClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
    /// Linear RGBA.
    glm::vec4 BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const glm::vec4& color) { m_BackgroundColor = color; }
    /// Viewport as fractions of the screen: x, y (from the bottom-left), width, height.
    glm::vec4 Rect() const { return m_Rect; }
    void SetRect(const glm::vec4& rect) { m_Rect = rect; }

    /// Viewport in screen pixels: x, y, width, height.
    glm::vec4 PixelRect() const;
    float Aspect() const;
    /// World to camera space; camera space looks along +z with +y up (left-handed like the world).
    glm::mat4 WorldToCameraMatrix() const;
    /// Camera space to clip space (OpenGL depth range -1..1).
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    /// The ray from the camera through a screen point (pixels; z is ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    /// Screen pixels of a world point; z is the distance in front of the camera (negative behind).
    glm::vec3 WorldToScreenPoint(const glm::vec3& worldPoint) const;
    /// The world point at screen pixels (x, y) and distance z in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screenPoint) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Camera>& t);

private:
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    float m_Depth = 0.0f;
    std::uint32_t m_CullingMask = 0xFFFFFFFFu;
    CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
    glm::vec4 m_BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 m_Rect{0.0f, 0.0f, 1.0f, 1.0f};
};

} // namespace engine
