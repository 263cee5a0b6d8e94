#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine
{

/// Rotation conventions of the whole game: y up, +z forward, +x right; Euler angles in degrees
/// (pitch x, yaw y, roll z) applied roll, then pitch, then yaw; yaw 0 faces +z and positive yaw
/// turns +z towards +x.
namespace math
{
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float pitch, float yaw, float roll)
{
    return Euler(glm::vec3(pitch, yaw, roll));
}
/// Euler angles in degrees, each in [0, 360).
glm::vec3 ToEuler(const glm::quat& rotation);
/// ToEuler(rotation).y, to the bit, without working out the other two angles.
float ToEulerYaw(const glm::quat& rotation);
/// Rotation whose +z points along `forward` and whose +y leans towards `up`; identity for a zero forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
/// Heading of a direction: degrees about y, 0 along +z, positive towards +x.
float Yaw(const glm::vec3& direction);
/// Angle in degrees wrapped to (-180, 180].
float DeltaAngle(float from, float to);
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
float Angle(const glm::quat& a, const glm::quat& b);
} // namespace math

} // namespace engine
