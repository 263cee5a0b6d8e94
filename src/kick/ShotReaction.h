#pragma once
#include "core/ShotAnswer.h"
#include "engine/core/Behaviour.h"
#include <glm/vec3.hpp>

/// Tells the game how each shot ended the moment it is plain to see, so that it can be answered
/// at once: a goal as the ball enters the net, a save as the keeper holds it, a miss as the ball
/// passes the goal line outside the mouth or comes back off the frame (a ball that never reaches
/// the line is answered with the result). It raises "OnShotAnswer" on the bus; the flash, the net's burst and
/// the crowd answer it. The save is heard here: the keeper's gloves and the stands' sigh.
class ShotReaction : public engine::Behaviour
{
public:
    /// How far past the posts and over the bar (world units) the ball must be before it counts as
    /// wide or high: more than a ball's width, so that a shot off the woodwork is not answered early.
    static constexpr float MissMargin = 0.25f;
    /// A ball within this of the goal line (world units) that comes back out faster than
    /// ReboundSpeed has struck the frame: a miss, answered then.
    static constexpr float ReboundReach = 1.0f;
    static constexpr float ReboundSpeed = 0.2f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnKick(glm::vec3 impulse);
    void OnGoalResult(bool isWin);
    void Answer(ShotAnswer answer);

    /// Between a kick and its answer.
    bool m_Watching = false;
    /// The last answer was a miss (a goal may still follow, off the post).
    bool m_AnsweredMiss = false;
};
