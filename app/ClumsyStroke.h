#pragma once
#include <cstdint>
#include <vector>

/// One shot of a hurried beginner, decided before he sees the level: how he drifts on the run,
/// how long he looks before drawing, where he means the ball to go and how badly his thumb
/// follows. `Set` makes the same strokes for a seed on every platform, so every level is shot at
/// with the same hand and the goal rates of two levels compare the keepers, not the luck.
struct ClumsyStroke
{
    enum class Aim
    {
        Spot,   ///< a point of the goal mouth he picked (it may lie a little outside the posts)
        Keeper, ///< straight at the keeper, where he stands when the stroke begins
        Centre, ///< up the middle
    };

    /// Heading of the run, degrees off straight ahead: he comes into the zone off the middle.
    float Drift = 0.0f;
    /// Seconds from the kicking view to the first touch of the stroke.
    double Delay = 0.0;
    Aim Target = Aim::Spot;
    /// For `Spot`: across the mouth, -1 at the left post to 1 at the right; up, 0 on the ground
    /// to 1 under the bar.
    float Across = 0.0f;
    float Up = 0.5f;
    /// How far the thumb lands from where he meant, in fractions of the screen's width and height.
    float MissX = 0.0f;
    float MissY = 0.0f;
    /// Where the stroke starts: across from the ball (fractions of the width) and, for a stroke
    /// upwards, its height above the bottom of the screen (fractions of the height).
    float StartSide = 0.0f;
    float StartHeight = 0.2f;
    /// A stroke drawn down onto the goal from above it (the ball is driven into the ground).
    bool Downward = false;
    /// Seconds the finger takes from touch to release.
    double Duration = 0.3;

    /// `count` strokes for `seed`.
    static std::vector<ClumsyStroke> Set(std::uint64_t seed, int count);
};
