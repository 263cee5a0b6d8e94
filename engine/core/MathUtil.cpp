#include "engine/core/MathUtil.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/gtx/euler_angles.hpp>

namespace engine::math
{

namespace
{
/// glm::angleAxis, without the sine and cosine for an angle of exactly +0 (a character's
/// heading has no pitch or roll, and it is worked out every physics step): cos(+0) is 1 and
/// sin(+0) is +0, so the quaternion is the same one to the bit.
glm::quat AngleAxis(float radians, const glm::vec3& axis)
{
    if (std::bit_cast<std::uint32_t>(radians) == 0u) return glm::quat(1.0f, axis * 0.0f);
    return glm::angleAxis(radians, axis);
}
} // namespace

glm::quat Euler(const glm::vec3& degrees)
{
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat yaw = AngleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat pitch = AngleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat roll = AngleAxis(r.z, glm::vec3(0, 0, 1));
    return yaw * pitch * roll;
}

namespace
{
float Wrap360(float degrees)
{
    // fmod is exact and leaves anything inside (-360, 360) as it is (an angle from atan2 always
    // is): the division is only needed outside.
    float d = degrees > -360.0f && degrees < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Values like -1e-6 wrap to 360 in float; keep the range half-open.
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

glm::vec3 ToEuler(const glm::quat& rotation)
{
    const glm::mat4 m = glm::mat4_cast(glm::normalize(rotation));
    float yaw = 0, pitch = 0, roll = 0;
    glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

float ToEulerYaw(const glm::quat& rotation)
{
    // The first angle extractEulerAngleYXZ takes, from the same two entries of the same matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    return Wrap360(glm::degrees(std::atan2(m[2][0], m[2][2])));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    const float length = glm::length(forward);
    if (length < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / length;
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f)
        x = glm::cross(glm::abs(z.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Yaw(const glm::vec3& direction)
{
    return glm::degrees(std::atan2(direction.x, direction.z));
}

float Repeat(float t, float length)
{
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float from, float to)
{
    float delta = Repeat(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Angle(const glm::quat& a, const glm::quat& b)
{
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(d));
}

} // namespace engine::math
