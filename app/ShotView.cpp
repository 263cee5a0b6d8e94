/*
 * Tells whether the ball and the keeper are visible past the footballer in the camera's picture.
 * Look first gathers his active meshes as boxes in m_Parts, then asks Seen about chosen points.
 * Seen rejects points off the screen and lets Crosses test the line of sight against the boxes, so
 * its answer holds only for the pose that Look gathered last.
 */
#include "ShotView.h"
#include "characters/AnimatorMonitor.h"
#include "characters/NpcCharacter.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include <algorithm>
#include <cmath>

ShotView::Sight ShotView::Look(const engine::Camera& camera, const engine::GameObject& footballer,
                               const glm::vec3& ball, const NpcCharacter* keeper)
{
    m_Parts.clear();
    std::vector<engine::MeshRenderer*> renderers;
    footballer.GetComponentsInChildren<engine::MeshRenderer>(renderers);
    for (const engine::MeshRenderer* renderer : renderers)
    {
        const engine::Mesh* mesh = renderer->GetMesh();
        if (!mesh || !renderer->IsActiveAndEnabled()) continue;
        // The inverse matrix carries world points into the mesh's own space, where the box lies
        // along the axes however the limb is turned.
        m_Parts.push_back({glm::inverse(renderer->GetTransform().LocalToWorldMatrix()), mesh->BoundsMin(),
                           mesh->BoundsMax()});
    }

    Sight sight;
    // Some of the ball is enough: its middle or a point of its rim as the camera sees it.
    const engine::Transform& view = camera.GetTransform();
    const glm::vec3 across = view.Right() * BallRadius;
    const glm::vec3 up = view.Up() * BallRadius;
    sight.Ball = Seen(camera, ball) || Seen(camera, ball + across) || Seen(camera, ball - across) ||
                 Seen(camera, ball + up) || Seen(camera, ball - up);
    engine::Animator* animator =
        keeper && keeper->AnimatorMonitor() ? keeper->AnimatorMonitor()->Animator() : nullptr;
    // Without an animator nothing is tested and Keeper stays true. A missing bone is skipped, and
    // one unseen bone is enough to clear the flag.
    if (animator)
        for (const engine::HumanBodyBones bone : {engine::HumanBodyBones::Hips, engine::HumanBodyBones::Head})
            if (const engine::Transform* at = animator->GetBoneTransform(bone);
                at && !Seen(camera, at->Position()))
                sight.Keeper = false;
    return sight;
}

bool ShotView::Seen(const engine::Camera& camera, const glm::vec3& point) const
{
    const glm::vec3 screen = camera.WorldToScreenPoint(point);
    const glm::vec4 view = camera.PixelRect();
    // A depth of zero or less is not in front of the camera. Points exactly on the screen's edge
    // count as inside.
    if (screen.z <= 0.0f || screen.x < view.x || screen.y < view.y || screen.x > view.x + view.z ||
        screen.y > view.y + view.w)
        return false;
    const glm::vec3 eye = camera.GetTransform().Position();
    return std::none_of(m_Parts.begin(), m_Parts.end(),
                        [&](const Part& part) { return Crosses(part, eye, point); });
}

bool ShotView::Crosses(const Part& part, const glm::vec3& from, const glm::vec3& to)
{
    // The slab test in the box's own space, over the segment's parameter 0..1.
    const glm::vec3 a = part.FromWorld * glm::vec4(from, 1.0f);
    const glm::vec3 b = part.FromWorld * glm::vec4(to, 1.0f);
    const glm::vec3 d = b - a;
    // Starting from 0 and 1 keeps the test to the segment, so a box beyond the point hides
    // nothing.
    float enter = 0.0f;
    float leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Nearly parallel to these two faces, so no division: the segment either stays between
        // them or misses the box.
        if (std::abs(d[axis]) < 1e-9f)
        {
            if (a[axis] < part.Min[axis] || a[axis] > part.Max[axis]) return false;
            continue;
        }
        // With a = -2, d = 4 and faces at -0.5 and 0.5 this gives 0.375 and 0.625. If another axis
        // then gives 0.7 to 0.9, enter passes leave and the box is missed.
        float t0 = (part.Min[axis] - a[axis]) / d[axis];
        float t1 = (part.Max[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}
