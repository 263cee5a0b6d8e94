#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

class CharacterLocomotion;
class PitchBounds;
class PlayerInput;

/// Drives the footballer's locomotion: full forward input while dribbling, nothing otherwise, and
/// the steering. A drag steers by how far it goes, not by the frames it is cut into: the drag of
/// every frame is added up along the frames' times, and each physics step turns him by the part
/// of it that falls within the step (a frame behind, so the frames on both sides are known). A
/// swipe therefore turns him as far at any frame rate, no part of it is dropped, and the turn runs
/// as smoothly as the finger did. The keys steer at a rate. His heading stays within a cone about
/// the facing he started with, so every run gains ground towards the goal, and the level's pitch
/// keeps him in: at its sides he slides along them.
class CharacterLocomotionHandler : public engine::Behaviour
{
public:
    /// Seconds of turning at unit yaw input that one unit of drag stands for: one frame's drag
    /// turned him this far at the 120 frames a second the steering was tuned at.
    static constexpr float DragTurnTime = 1.0f / 120.0f;

    /// The heading's largest offset (degrees) either way from the starting facing.
    float MaxHeadingOffset() const { return m_MaxHeadingOffset; }
    /// Drag (in "Horizontal" axis units) gathered but not turned yet.
    float PendingDrag() const { return m_DragTotal - m_DragTurned; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CharacterLocomotionHandler>& type);

private:
    /// The drag gathered up to a frame's time.
    struct DragSample
    {
        double Time = 0.0;
        float Total = 0.0f;
    };
    static constexpr int DragSamples = 8;

    bool IsDribbling() const;
    void ForgetDrag();
    /// The drag gathered up to `time`, read linearly between the frames around it.
    float DragAt(double time) const;
    /// The yaw input that turns the heading as far as `deltaYaw` would, short of leaving the cone.
    float WithinCone(float deltaYaw) const;

    float m_Horizontal = 0.0f;
    float m_Vertical = 0.0f;
    /// The keys' turning rate; the drag goes through the samples.
    float m_DeltaYaw = 0.0f;
    float m_MaxHeadingOffset = 70.0f;
    float m_StartYaw = 0.0f;
    /// The last few frames' drag totals, oldest first from `m_FirstSample` (a ring).
    DragSample m_Samples[DragSamples];
    int m_FirstSample = 0;
    int m_SampleCount = 0;
    float m_DragTotal = 0.0f;
    float m_DragTurned = 0.0f;
    float m_FrameTime = 0.0f;
    engine::Ref<CharacterLocomotion> m_CharacterLocomotion;
    engine::Ref<PlayerInput> m_PlayerInput;
    engine::Ref<PitchBounds> m_Pitch;
};
