/*
 * Keeps each world's enabled cameras sorted by depth and converts between world positions and
 * screen pixels. The list belongs to the world: enabling, disabling and depth changes maintain it,
 * while AllCameras and Main read it for the current world. The matrices and the point conversions
 * are computed separately from the same transform, field of view and PixelRect, so a change to one
 * projection formula must be matched in the others.
 */
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine
{

template <> struct EnumNames<CameraClearFlags>
{
    static constexpr std::pair<CameraClearFlags, const char*> Values[] = {
        {CameraClearFlags::Skybox, "Skybox"},
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::Depth, "Depth"},
        {CameraClearFlags::Nothing, "Nothing"},
    };
    // Taken from the table itself, so adding a row keeps the two in step.
    static constexpr std::size_t Count = std::size(Values);
};

namespace
{
const Registrar<Camera> Registration("Camera");

/// The enabled cameras of a world, kept in drawing order as they are enabled and disabled.
class CameraList : public WorldExtension
{
public:
    explicit CameraList(World&) {}
    std::vector<Camera*> Cameras;

    void Sort()
    {
        // Stable: cameras of equal depth keep the order they were enabled in.
        std::stable_sort(Cameras.begin(), Cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    }
};

// Gives AllCameras something to return by reference when there is no current world or it has no
// camera list.
const std::vector<Camera*> NoCameras;
} // namespace

const std::vector<Camera*>& Camera::AllCameras()
{
    World* world = World::Current();
    if (!world) return NoCameras;
    CameraList* list = world->FindExtension<CameraList>();
    return list ? list->Cameras : NoCameras;
}

Camera* Camera::Main()
{
    // The list is in ascending depth, so the first match is the lowest. A rect of (0, 0, 0.5, 1)
    // is passed over because its right edge is 0.5, short of 1.
    for (Camera* camera : AllCameras())
    {
        const glm::vec4 r = camera->m_Rect;
        if (r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= 1.0f && r.y + r.w >= 1.0f) return camera;
    }
    return nullptr;
}

void Camera::OnEnable()
{
    CameraList& list = GetWorld().Extension<CameraList>();
    list.Cameras.push_back(this);
    list.Sort();
}

void Camera::OnDisable()
{
    // Erasing keeps the order of the cameras that remain, so no sort is needed.
    if (CameraList* list = GetWorld().FindExtension<CameraList>()) std::erase(list->Cameras, this);
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // A disabled camera is not in the list; OnEnable sorts it in with whatever depth it has by
    // then.
    if (!IsActiveAndEnabled()) return;
    if (CameraList* list = GetWorld().FindExtension<CameraList>()) list->Sort();
}

void Camera::SetClipPlanes(float nearPlane, float farPlane)
{
    // Near is fixed first because far is measured against it. Far ends up at least 0.1% beyond
    // near, which keeps the projection's division by their difference away from zero: (0, 0)
    // becomes 0.0001 and 0.0001001.
    m_NearClipPlane = std::max(nearPlane, 1e-4f);
    m_FarClipPlane = std::max(farPlane, m_NearClipPlane * 1.001f);
}

glm::vec4 Camera::PixelRect() const
{
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // Width and height are at least one pixel, so Aspect and the screen conversions can divide by
    // them even when the rect or the screen is empty.
    return {m_Rect.x * w, m_Rect.y * h, std::max(m_Rect.z * w, 1.0f), std::max(m_Rect.w * h, 1.0f)};
}

float Camera::Aspect() const
{
    const glm::vec4 r = PixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::WorldToCameraMatrix() const
{
    // The camera's own frame without its scale: scaling a camera must not warp the view.
    const Transform& t = GetTransform();
    // The conjugate of a unit quaternion is its inverse. The translation is multiplied on the
    // right, so a point is first moved relative to the camera and then rotated.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    return glm::translate(rotation, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const
{
    return glm::perspectiveLH_NO(glm::radians(m_FieldOfView), Aspect(), m_NearClipPlane, m_FarClipPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const
{
    const glm::vec4 r = PixelRect();
    // Maps the viewport to -1..1: in one that starts at 0 and is 800 pixels wide, x = 600 gives
    // 0.5.
    const float ndcX = (screenPoint.x - r.x) / r.z * 2.0f - 1.0f;
    const float ndcY = (screenPoint.y - r.y) / r.w * 2.0f - 1.0f;
    const float tanHalf = std::tan(glm::radians(m_FieldOfView) * 0.5f);
    // A point on the plane one unit ahead of the camera, where half the view's height is tanHalf
    // and half its width is that times the aspect.
    const glm::vec3 local{ndcX * tanHalf * Aspect(), ndcY * tanHalf, 1.0f};
    const Transform& t = GetTransform();
    return Ray{t.Position(), glm::normalize(t.Rotation() * local)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& worldPoint) const
{
    const glm::vec3 local = WorldToCameraMatrix() * glm::vec4(worldPoint, 1.0f);
    const float tanHalf = std::tan(glm::radians(m_FieldOfView) * 0.5f);
    // Only the divisor is replaced near zero; the true depth is still returned. For a point behind
    // the camera the negative divisor mirrors x and y, so callers must check the sign of z before
    // using them.
    const float z = std::abs(local.z) < 1e-7f ? 1e-7f : local.z;
    const float ndcX = local.x / (z * tanHalf * Aspect());
    const float ndcY = local.y / (z * tanHalf);
    const glm::vec4 r = PixelRect();
    return {r.x + (ndcX + 1.0f) * 0.5f * r.z, r.y + (ndcY + 1.0f) * 0.5f * r.w, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screenPoint) const
{
    const Ray ray = ScreenPointToRay(screenPoint);
    // With a unit forward, a ray 60 degrees off the axis has a dot product of 0.5, so a depth of
    // 10 lies 20 units along it.
    const glm::vec3 forward = GetTransform().Forward();
    // z is measured along the view axis, not along the ray.
    return ray.Origin + ray.Direction * (screenPoint.z / glm::dot(ray.Direction, forward));
}

void Camera::Reflect(TypeBuilder<Camera>& t)
{
    t.Field("fieldOfView", &Camera::m_FieldOfView)
        .Field("nearClipPlane", &Camera::m_NearClipPlane)
        .Field("farClipPlane", &Camera::m_FarClipPlane)
        .Field("depth", &Camera::m_Depth)
        .Field("cullingMask", &Camera::m_CullingMask)
        .Field("clearFlags", &Camera::m_ClearFlags)
        .Field("backgroundColor", &Camera::m_BackgroundColor)
        .Field("rect", &Camera::m_Rect);
}

} // namespace engine
