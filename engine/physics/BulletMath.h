#pragma once
// Conversions between the engine's GLM values and Bullet's; used by the physics sources only.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bullet
{

inline btVector3 ToBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBullet(const glm::quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBullet(rotation), ToBullet(position));
}

} // namespace engine::bullet
