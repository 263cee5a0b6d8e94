#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace engine
{
class Camera;
class GameObject;
} // namespace engine
class NpcCharacter;

/// What the camera shows of a shot: whether the ball and the keeper can be seen, or stand hidden
/// behind the footballer. The footballer is taken part by part (each of his blocky limbs is a box
/// mesh): a point is hidden when the line of sight from the camera to it passes through one of
/// those boxes. The ball is seen when its middle or a point of its rim is; hips and head stand
/// for the keeper, who is seen when both are. A point off the screen is not seen either.
class ShotView
{
public:
    struct Sight
    {
        bool Ball = true;
        bool Keeper = true;
    };

    static constexpr float BallRadius = 0.11f;

    /// Looks once; `keeper` may be null (then he counts as seen).
    Sight Look(const engine::Camera& camera, const engine::GameObject& footballer, const glm::vec3& ball,
               const NpcCharacter* keeper);

private:
    /// A box in its own space, and the way there from the world.
    struct Part
    {
        glm::mat4 FromWorld;
        glm::vec3 Min;
        glm::vec3 Max;
    };

    bool Seen(const engine::Camera& camera, const glm::vec3& point) const;
    /// Whether the segment from `from` to `to` (world) passes through the part.
    static bool Crosses(const Part& part, const glm::vec3& from, const glm::vec3& to);

    std::vector<Part> m_Parts;
};
