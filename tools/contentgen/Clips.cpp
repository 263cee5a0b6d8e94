/*
 * Describes each humanoid clip as a function from time to a RigPose, and lists those functions
 * with their lengths and flags. Looping moves such as the run, the side steps and the idles are
 * computed from sines of a phase, so they close when the clip length holds whole cycles. One-shot
 * moves and finish animations blend keyed poses held in a static RigTimeline that is built on
 * first use, each key usually being a copy of an earlier one with a few joints changed. Legs are
 * given either as ankle targets, which keep planted feet still, or as joint angles, for moves that
 * leave the ground. Angles are in degrees, the left side is at -x and forward is +z.
 */
#include "ClipDefinition.h"
#include "Curve.h"
#include "RigTimeline.h"
#include "engine/core/MathUtil.h"
#include <cmath>

namespace contentgen
{

namespace
{
using glm::vec3;
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;

/// Ground height of the ankle joint on the reference build.
float Ankle()
{
    return ReferenceProportions().AnkleHeight;
}

// Uses floor rather than truncation, so a negative input still lands in [0, 1): -0.25 gives 0.75.
// The result restarts at 0 on each whole number, which is what makes the cycles repeat.
float Frac(float x)
{
    return x - std::floor(x);
}

/// Cubic Hermite from (p0, slope m0) at s = 0 to (p1, m1) at s = 1.
float Hermite(float p0, float m0, float p1, float m1, float s)
{
    const float s2 = s * s, s3 = s2 * s;
    // The slopes are per unit of s, not per second, so a caller with a speed has to multiply it by
    // the duration that s spans.
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

/// Arms hanging loosely at the sides.
void RelaxedArms(RigPose& p)
{
    p.LeftArm = {{2.0f, 0.0f, -7.0f}, {-12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    // The right arm is the left one mirrored across the body: pitch about x stays the same and the
    // roll about z changes sign. The keyed poses below follow the same sign rule, so a negative z
    // lifts the left arm outwards and a positive z the right.
    p.RightArm = p.LeftArm;
    p.RightArm.Upper.z = 7.0f;
}

/// Feet planted a little apart, toes turned out, knees soft.
RigPose Stance(float halfWidth = 0.12f, float crouch = 0.02f)
{
    RigPose p;
    // Only the hips go down; the ankle targets stay at ground height. The knee bend therefore
    // comes out of solving the legs, and a larger crouch bends them more without moving the feet.
    p.HipsOffset = {0.0f, -crouch, 0.0f};
    p.LeftFoot.Ankle = {-halfWidth, Ankle(), 0.0f};
    p.LeftFoot.Orientation = {0.0f, -7.0f, 0.0f};
    // Knee is a direction, mostly forwards and slightly outwards, and is normalised because the
    // components as written are a little longer than one.
    p.LeftFoot.Knee = glm::normalize(vec3(-0.15f, 0.0f, 1.0f));
    p.RightFoot.Ankle = {halfWidth, Ankle(), 0.0f};
    p.RightFoot.Orientation = {0.0f, 7.0f, 0.0f};
    p.RightFoot.Knee = glm::normalize(vec3(0.15f, 0.0f, 1.0f));
    RelaxedArms(p);
    return p;
}

/// The same pose with its legs turned from ankle targets into joint angles, so that keyed clips
/// that leave the ground can start from a stance solved with IK.
RigPose WithLegAngles(const RigPose& withTargets)
{
    // Solving first is what turns the ankle targets into rotations that can be read back per bone.
    // The hips offset and the upper body are carried over unchanged from the input.
    const Pose solved = withTargets.Solve();
    auto euler = [&](Bone bone)
    {
        const vec3 e = engine::math::ToEuler(solved.Rotations[Index(bone)]);
        // Angles above 180 are rewritten as negative ones, so 350 becomes -10. That keeps the
        // numbers close to the small hand-written angles in the keys that follow; a key of 350
        // next to one of 5 would describe a nearly full turn.
        auto wrap = [](float d) { return d > 180.0f ? d - 360.0f : d; };
        return vec3(wrap(e.x), wrap(e.y), wrap(e.z));
    };
    RigPose p = withTargets;
    // From here on the pose is driven by the leg angles. Copies of it inherit this flag, so a
    // later key has to change LeftLeg and RightLeg, not the ankle targets.
    p.LegsByTargets = false;
    p.LeftLeg = {euler(Bone::LeftUpperLeg), euler(Bone::LeftLowerLeg), euler(Bone::LeftFoot)};
    p.RightLeg = {euler(Bone::RightUpperLeg), euler(Bone::RightLowerLeg), euler(Bone::RightFoot)};
    // Toes are a single pitch angle, so just the x part of the solved rotation is kept.
    p.LeftToes = euler(Bone::LeftToes).x;
    p.RightToes = euler(Bone::RightToes).x;
    return p;
}

/// A foot keyed on the ground with its heel rising turns about the ball of the foot: the ankle
/// lifts and the toes stay flat.
void PivotOnToes(FootTarget& foot)
{
    const float pitch = foot.Orientation.x;
    // Leaves the foot alone when the heel is not raised, or when the ankle is more than 5 mm above
    // its ground height, which counts as being in the air. Ankle and Orientation must therefore be
    // final before the call.
    if (pitch <= 0.0f || foot.Ankle.y > Ankle() + 0.005f) return;
    const float r = glm::radians(pitch);
    const Proportions& body = ReferenceProportions();
    // Rotates the offset from the ball of the foot to the ankle, which is ToesDrop up and
    // FootForward back, by the pitch, and adds the change. At pitch 0 both corrections are zero,
    // so the ankle does not jump when the heel starts to lift.
    foot.Ankle.y += body.ToesDrop * (std::cos(r) - 1.0f) + body.FootForward * std::sin(r);
    foot.Ankle.z += body.FootForward * (1.0f - std::cos(r)) + body.ToesDrop * std::sin(r);
    // The opposite angle cancels the pitch of the foot, which leaves the toes level.
    foot.Toes = -pitch;
}

// ---------------------------------------------------------------------------------------------
// Run: 3 m/s, one stride (two steps) every 20 frames, so 1.5 steps per second on each foot.

constexpr float RunSpeed = 3.0f;
// 20 frames at 30 per second are about 0.667 s, so one stride covers 2 m at RunSpeed. Written as a
// frame count, the length passes the whole-frame check in BuildClipFile.
constexpr float RunCycle = 20.0f / ClipFrameRate;
// Share of the cycle a foot spends on the ground: 0.32 of 0.667 s is about 0.213 s. This is less
// than half, so there are moments when both feet are in the air.
constexpr float RunStance = 0.32f;
constexpr float RunContactZ = 0.31f;

/// One foot's path over its own cycle (phase 0 = heel strike): on the ground it slides back at
/// the run speed; in the air it lifts, peaks just before mid-swing and comes down steadily for the
/// last 55% of the swing (about 0.25 s), so footstep detection sees a long, clean descent.
FootTarget RunFoot(float phase, float side)
{
    // The two pitch curves join up: stance ends at 28 degrees where swing begins, and swing ends
    // at -6 degrees, heel first, where stance begins. Changing one end means changing its partner
    // too.
    static const Curve stancePitch({{0.0f, -6.0f}, {0.12f, 0.0f}, {0.2f, 2.0f}, {RunStance, 28.0f}});
    static const Curve swingPitch({{0.0f, 28.0f}, {0.25f, 48.0f}, {0.6f, 12.0f}, {1.0f, -6.0f}});
    const float stanceTime = RunStance * RunCycle;
    // Where the foot leaves the ground, relative to the character: 0.31 - 3 * 0.213 = -0.33 m. The
    // swing starts from this same value, so z is continuous at toe-off.
    const float toeOffZ = RunContactZ - RunSpeed * stanceTime;
    FootTarget foot;
    foot.Knee = glm::normalize(vec3(side * 0.08f, 0.0f, 1.0f));
    float y = Ankle();
    float z = 0.0f;
    float pitch = 0.0f;
    if (phase < RunStance)
    {
        // The clip runs on the spot, so a planted foot has to travel backwards at exactly the run
        // speed to look still once the game moves the character.
        z = RunContactZ - RunSpeed * phase * RunCycle;
        pitch = stancePitch(phase);
    }
    else
    {
        // Stretches the rest of the cycle to 0..1; phase 0.66, for instance, is halfway through
        // the swing.
        const float s = (phase - RunStance) / (1.0f - RunStance);
        const float swingTime = (1.0f - RunStance) * RunCycle;
        // Carries the foot from toe-off back to the contact point. It sets off still moving
        // backwards at half the run speed and arrives moving backwards at 0.6 m/s, so it is
        // already travelling with the ground when it lands. Both speeds are multiplied by
        // swingTime because Hermite wants slopes per unit of s.
        z = Hermite(toeOffZ, -RunSpeed * 0.5f * swingTime, RunContactZ, -0.6f * swingTime, s);
        pitch = swingPitch(s);
        constexpr float peak = 0.45f;
        // Highest point of the swing above the ankle's ground height. The rising quarter sine and
        // the falling half cosine both equal this value at s = peak, and the cosine reaches 0 at s
        // = 1, so the foot touches down at ground height.
        const float lift = 0.27f;
        const float start = 0.05f * std::sin(glm::radians(28.0f));
        if (s < peak)
            y += start + (lift - start) * std::sin(0.5f * Pi * s / peak);
        else
            y += lift * 0.5f * (1.0f + std::cos(Pi * (s - peak) / (1.0f - peak)));
    }
    // A rising heel pivots the foot about the ball of the foot, which lifts the ankle.
    if (phase < RunStance && pitch > 0.0f)
    {
        // At the full 28 degrees the two terms below add up to about 5 cm of ankle lift, nearly
        // all of it from the sine term.
        const float r = glm::radians(pitch);
        y += 0.05f * (std::cos(r) - 1.0f) + 0.12f * std::sin(r);
        foot.Toes = -pitch;
    }
    // side is -1 for the left foot and 1 for the right, so it mirrors the track offset and the
    // outward turn.
    foot.Ankle = {side * 0.085f, y, z};
    foot.Orientation = {pitch, side * 3.0f, 0.0f};
    return foot;
}

RigPose Run(float t)
{
    // The left foot's phase drives the whole body, and the right foot runs half a cycle apart. The
    // other terms use whole multiples of this phase, so the pose at t = RunCycle equals the one at
    // t = 0.
    const float phaseL = Frac(t / RunCycle);
    const float phaseR = Frac(t / RunCycle + 0.5f);
    // This is 1 at the left heel strike and -1 at the right one, so it serves as the left-right
    // swing for hips, torso and arms.
    const float c = std::cos(TwoPi * phaseL);
    RigPose p;
    // Two bobs per stride, one for each foot. The hips are lowest at phaseL 0.16, the middle of
    // the left stance, at -0.085 - 0.022 = -0.107 m, and highest a quarter cycle later at -0.063
    // m.
    const float bob = -0.022f * std::cos(2.0f * TwoPi * (phaseL - RunStance / 2.0f));
    p.HipsOffset = {0.0f, -0.085f + bob, 0.02f};
    // The yaw terms down the spine are balanced: 6 - 5 - 6 + 5 times c is 0, so the shoulders turn
    // against the hips while the head keeps facing roughly forwards. Change one of them and the
    // head starts to swing.
    p.Hips = {8.0f, 6.0f * c, 2.0f * std::sin(TwoPi * phaseL)};
    p.Spine = {4.0f, -5.0f * c, 0.0f};
    p.Chest = {4.0f, -6.0f * c, -1.0f * std::sin(TwoPi * phaseL)};
    p.Neck = {-4.0f, 0.0f, 0.0f};
    p.Head = {-8.0f + 2.0f * std::cos(2.0f * TwoPi * phaseL), 5.0f * c, 0.0f};
    // A positive upper-arm pitch points backwards. At the left heel strike the left arm is at 38
    // degrees, behind the body, and the right at -26, in front, so each arm opposes the leg on its
    // side. The elbows bend to -94 degrees on the forward swing and open to -70 behind.
    p.LeftArm = {{6.0f + 32.0f * c, 0.0f, -9.0f}, {-82.0f + 12.0f * c, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    p.RightArm = {{6.0f - 32.0f * c, 0.0f, 9.0f}, {-82.0f - 12.0f * c, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
    p.LeftFoot = RunFoot(phaseL, -1.0f);
    p.RightFoot = RunFoot(phaseR, 1.0f);
    return p;
}

// ---------------------------------------------------------------------------------------------
// Side steps: a skipping shuffle towards +x at the locomotion speed (the mirror goes to -x).

struct ShuffleStyle
{
    // Seconds per full step of both feet. It also serves as the clip length, so it must be a whole
    // number of frames.
    float Cycle;
    float Crouch;
    float Reach;
    bool Keeper;
};

FootTarget ShuffleFoot(float phase, float side, const ShuffleStyle& style)
{
    const float stance = 0.3f;
    // Distance the body covers while one foot is planted: 3 * 0.3 * 0.467 = 0.42 m. The foot has
    // to slide back by the same amount to appear fixed to the ground.
    const float travel = RunSpeed * stance * style.Cycle;
    // The leading (right) foot works on the outside to the right, the trailing foot to the left.
    const float outer = side > 0 ? style.Reach : -0.06f;
    // The planted foot moves from outer to inner, towards -x, since the body moves towards +x. In
    // the field style the right foot goes from 0.36 to -0.06 and the left from -0.06 to -0.48, so
    // their ranges meet but do not overlap.
    const float inner = outer - travel;
    FootTarget foot;
    foot.Knee = glm::normalize(vec3(side * (style.Keeper ? 0.35f : 0.15f), 0.0f, 1.0f));
    float x = 0.0f;
    float y = Ankle();
    if (phase < stance)
        x = outer - travel * (phase / stance);
    else
    {
        // The swing brings the foot from inner back to outer, eased at both ends. The lift is a
        // half sine that is 0 at lift-off and landing and 0.11 m in the middle, so position and
        // height match the stance at both joins.
        const float s = (phase - stance) / (1.0f - stance);
        x = inner + travel * SmoothStep(0.0f, 1.0f, s);
        y += 0.11f * std::sin(Pi * s);
    }
    foot.Ankle = {x, y, side > 0 ? 0.03f : -0.03f};
    foot.Orientation = {0.0f, side * 8.0f, 0.0f};
    return foot;
}

RigPose Shuffle(float t, const ShuffleStyle& style)
{
    const float phase = Frac(t / style.Cycle);
    RigPose p;
    // Twice per cycle, in the middle of each foot's stance (phase 0.15 and 0.65), this is at its
    // maximum. It is subtracted below, so the hips sink 1.8 cm then and rise by as much in
    // between.
    const float bob = 0.018f * std::cos(2.0f * TwoPi * (phase - 0.15f));
    p.HipsOffset = {0.0f, -style.Crouch - bob, 0.0f};
    // The left foot steps half a cycle apart from the right one, so the stances alternate.
    p.LeftFoot = ShuffleFoot(Frac(phase + 0.5f), -1.0f, style);
    p.RightFoot = ShuffleFoot(phase, 1.0f, style);
    const float pump = std::sin(TwoPi * phase);
    if (style.Keeper)
    {
        // The neck and head undo most of the forward lean: 22 + 8 + 6 - 10 - 22 leaves about 4
        // degrees, so the keeper looks ahead from a bent body.
        p.Hips = {22.0f, 0.0f, -4.0f};
        p.Spine = {8.0f, 0.0f, -2.0f};
        p.Chest = {6.0f, 0.0f, 0.0f};
        p.Neck = {-10.0f, 0.0f, 0.0f};
        p.Head = {-22.0f, 0.0f, 5.0f};
        p.LeftArm = {{-38.0f + 4.0f * pump, 0.0f, -34.0f}, {-48.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 0.0f}};
        p.RightArm = {{-38.0f - 4.0f * pump, 0.0f, 34.0f}, {-48.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 0.0f}};
    }
    else
    {
        // The body leans into the movement by 5 + 3 + 1 degrees of roll, and the head turns back
        // by 7 to stay nearly upright.
        p.Hips = {6.0f, 0.0f, -5.0f};
        p.Spine = {3.0f, 0.0f, -3.0f};
        p.Chest = {2.0f, 0.0f, -1.0f};
        p.Head = {-4.0f, 0.0f, 7.0f};
        // The pump has opposite signs in the two pitches, so the arms swing in opposition, but the
        // same sign in the two rolls. One arm therefore opens as the other closes.
        p.LeftArm = {
            {-10.0f + 8.0f * pump, 0.0f, -30.0f - 6.0f * pump}, {-55.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        p.RightArm = {
            {-10.0f - 8.0f * pump, 0.0f, 30.0f - 6.0f * pump}, {-55.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    }
    return p;
}

// The fields are Cycle, Crouch, Reach and Keeper. The keeper version shares the 14-frame cycle,
// and hence the same 0.42 m of ground travel per stance, but sits lower and reaches further out.
constexpr ShuffleStyle FieldShuffle{14.0f / ClipFrameRate, 0.1f, 0.36f, false};
constexpr ShuffleStyle KeeperShuffle{14.0f / ClipFrameRate, 0.17f, 0.42f, true};

// ---------------------------------------------------------------------------------------------
// Idles: four variants on the same relaxed stance, so blends between them stay on their feet.

RigPose IdleBreathe(float t)
{
    // Has to equal the length given for Idle_1 in MakeClips, or the breath would not be complete
    // when the clip loops.
    const float length = 2.4f;
    const float b = std::sin(TwoPi * t / length);
    const float sway = std::sin(TwoPi * t / length + 0.6f);
    RigPose p = Stance();
    // Added to the stance's own offset of -0.02 m, so the hips move between -0.02 and -0.032 m.
    // The ankle targets do not sway with them, which keeps the feet planted.
    p.HipsOffset += vec3(0.012f * sway, -0.006f * (1.0f + b), 0.0f);
    p.Hips = {0.0f, 0.0f, -1.5f * sway};
    p.Spine = {-1.0f - 1.0f * b, 0.0f, 1.0f * sway};
    p.Chest = {-1.0f - 1.5f * b, 0.0f, 0.5f * sway};
    p.Head = {2.0f * b, 0.0f, 0.0f};
    p.LeftArm.Upper += vec3(2.0f * b, 0.0f, -1.5f * b);
    p.RightArm.Upper += vec3(2.0f * b, 0.0f, 1.5f * b);
    return p;
}

RigPose IdleLookAround(float t)
{
    // Yaw in degrees: hold, look one way, look the other, return. Keys with equal values next to
    // each other create the pauses, and the equal first and last keys let the periodic curve close
    // at 3.2 s, the clip length.
    static const Curve look({{0.0f, 0.0f},
                             {0.5f, 0.0f},
                             {0.9f, 40.0f},
                             {1.6f, 40.0f},
                             {2.1f, -35.0f},
                             {2.7f, -35.0f},
                             {3.2f, 0.0f}},
                            Curve::Ends::Periodic);
    // Weight shift from -1 to 1 that starts moving at once, before the look does at 0.5 s, so the
    // body leads and the head follows.
    static const Curve weight(
        {{0.0f, 0.0f}, {0.9f, 1.0f}, {1.6f, 1.0f}, {2.1f, -1.0f}, {2.7f, -1.0f}, {3.2f, 0.0f}},
        Curve::Ends::Periodic);
    const float yaw = look(t);
    const float w = weight(t);
    RigPose p = Stance();
    p.HipsOffset += vec3(0.03f * w, -0.01f * std::abs(w), 0.0f);
    // The shares of the yaw from hips to head, 0.1, 0.15, 0.2, 0.2 and 0.35, add up to 1. A look
    // of 40 degrees is thus spread as 4, 6, 8, 8 and 14 instead of twisting the neck alone.
    p.Hips = {0.0f, 0.1f * yaw, -2.5f * w};
    p.Spine = {0.0f, 0.15f * yaw, 1.5f * w};
    p.Chest = {0.0f, 0.2f * yaw, 1.0f * w};
    p.Neck = {0.0f, 0.2f * yaw, 0.0f};
    p.Head = {-3.0f * std::abs(yaw) / 40.0f, 0.35f * yaw, 0.0f};
    // Clamping at 0 lets one arm at a time move outwards, by up to 2 degrees: the left for a
    // positive shift, the right for a negative one.
    p.LeftArm.Upper.z -= 2.0f * std::max(w, 0.0f);
    p.RightArm.Upper.z += 2.0f * std::max(-w, 0.0f);
    return p;
}

RigPose IdleBounce(float t)
{
    // The 1.6 s clip holds four of these bounces and two of the 0.8 s arm swings below. Another
    // period has to divide the clip length as well, or the loop will show a jump.
    const float period = 0.4f;
    const float s = Frac(t / period);
    // Goes from 0 at the top of the bounce to 1 at the bottom, halfway through, and back, with no
    // sudden change of speed at either end.
    const float down = 0.5f * (1.0f - std::cos(TwoPi * s));
    RigPose p = Stance(0.13f, 0.03f);
    p.HipsOffset.y -= 0.03f * down;
    // The heels are raised 8 degrees at the top of the bounce and flat at the bottom, opposite to
    // the dip of the hips.
    p.LeftFoot.Orientation.x = p.RightFoot.Orientation.x = 8.0f * (1.0f - down);
    // Raises the ankle to go with the lifted heel: 0.12 * sin(8 degrees) is about 1.7 cm at the
    // top. The toes get the opposite pitch below to stay level.
    const float lift = 0.12f * std::sin(glm::radians(8.0f * (1.0f - down)));
    p.LeftFoot.Ankle.y += lift;
    p.RightFoot.Ankle.y += lift;
    p.LeftFoot.Toes = p.RightFoot.Toes = -8.0f * (1.0f - down);
    p.Hips = {3.0f, 0.0f, 0.0f};
    p.Spine = {2.0f, 0.0f, 0.0f};
    p.Head = {-2.0f + 3.0f * down, 0.0f, 0.0f};
    const float shake = std::sin(TwoPi * t / 0.8f);
    p.LeftArm = {
        {-4.0f + 6.0f * shake, 0.0f, -14.0f}, {-38.0f - 6.0f * down, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}};
    p.RightArm = {
        {-4.0f - 6.0f * shake, 0.0f, 14.0f}, {-38.0f - 6.0f * down, 0.0f, 0.0f}, {8.0f, 0.0f, 0.0f}};
    return p;
}

RigPose IdleWarmUp(float t)
{
    // Arm swings in opposition with a twist of the shoulders and a soft knee bounce.
    const float length = 3.2f;
    // Two full arm swings in the length of the clip.
    const float a = std::sin(TwoPi * 2.0f * t / length);
    // Fades the movement in from 0 to 1 at 1.6 s and out again, so the swings are zero at both
    // ends, where the clip loops and blends with the other idles.
    const float envelope = 0.5f * (1.0f - std::cos(TwoPi * t / length));
    RigPose p = Stance(0.14f, 0.03f);
    // One dip for each half swing, four in the clip, of at most 1.5 cm. The factor of 0.5 brings 1
    // - cos, which runs up to 2, back to the range 0 to 1.
    p.HipsOffset.y -= 0.015f * envelope * (1.0f - std::cos(2.0f * TwoPi * 2.0f * t / length)) * 0.5f;
    // Spine and chest twist one way by 5 + 7 degrees and the head turns back by 9, so the face
    // stays almost forwards while the shoulders swing.
    p.Spine = {2.0f, -5.0f * a * envelope, 0.0f};
    p.Chest = {1.0f, -7.0f * a * envelope, 0.0f};
    p.Head = {0.0f, 9.0f * a * envelope, 0.0f};
    p.LeftArm.Upper = {2.0f + 45.0f * a * envelope, 0.0f, -10.0f};
    p.RightArm.Upper = {2.0f - 45.0f * a * envelope, 0.0f, 10.0f};
    // Starts from the -12 degrees of RelaxedArms and bends by 20 more at the height of the
    // warm-up.
    p.LeftArm.Lower = {-12.0f - 20.0f * envelope, 0.0f, 0.0f};
    p.RightArm.Lower = {-12.0f - 20.0f * envelope, 0.0f, 0.0f};
    return p;
}

/// The keeper's ready stance: wide, low, leaning in, hands up and open.
RigPose KeeperReady(float bounce = 0.0f)
{
    // bounce is meant to run from 0 to 1 and takes the crouch from 0.17 to 0.19 m. The default of
    // 0 gives the fixed pose the dive and the catch start from.
    RigPose p = Stance(0.24f, 0.17f + 0.02f * bounce);
    p.LeftFoot.Knee = glm::normalize(vec3(-0.35f, 0.0f, 1.0f));
    p.RightFoot.Knee = glm::normalize(vec3(0.35f, 0.0f, 1.0f));
    p.LeftFoot.Orientation.y = -12.0f;
    p.RightFoot.Orientation.y = 12.0f;
    p.Hips = {22.0f, 0.0f, 0.0f};
    p.Spine = {8.0f, 0.0f, 0.0f};
    p.Chest = {5.0f, 0.0f, 0.0f};
    p.Neck = {-10.0f, 0.0f, 0.0f};
    p.Head = {-22.0f, 0.0f, 0.0f};
    p.LeftArm = {{-36.0f - 4.0f * bounce, 0.0f, -32.0f}, {-48.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 0.0f}};
    p.RightArm = {{-36.0f - 4.0f * bounce, 0.0f, 32.0f}, {-48.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 0.0f}};
    return p;
}

RigPose KeeperIdle(float t)
{
    // Two bounces of 0.8 s fit the 1.6 s clip. At t = 0 the bounce is 0, so this idle begins in
    // the same pose as the dive and the catch.
    return KeeperReady(0.5f * (1.0f - std::cos(TwoPi * t / 0.8f)));
}

// ---------------------------------------------------------------------------------------------
// Kick: two run-up steps with root motion, the left foot planted beside the ball (which waits
// 1.5 m ahead of the start), the right leg drawn back, then whipped through the ball.

constexpr float KickContact = 0.70f;
constexpr float KickLength = 1.5f;
// Sent shortly before the clip ends, since EventsJson rejects an event later than the clip length.
constexpr float KickComplete = 1.44f;

// The feet are keyed as world positions and the root path is subtracted afterwards, so a foot
// whose keys do not change stays fixed on the ground while the body passes over it. Upper body,
// root and feet are separate tracks that share the same key times, such as 0.55 for the plant and
// 0.7 for contact; move one and the others must follow.
RigPose Kick(float t)
{
    static const Curve rootX({{0.0f, 0.0f},
                              {0.3f, -0.01f},
                              {0.55f, -0.06f},
                              {0.7f, -0.1f},
                              {0.85f, -0.26f},
                              {1.2f, -0.38f},
                              {1.5f, -0.38f}});
    static const Curve rootZ({{0.0f, 0.0f},
                              {0.3f, 0.3f},
                              {0.55f, 0.95f},
                              {0.7f, 1.18f},
                              {0.95f, 1.4f},
                              {1.2f, 1.56f},
                              {1.5f, 1.62f}});
    // Right (kicking) foot, world position of the ankle.
    static const Curve rightX({{0.0f, 0.12f},
                               {0.06f, 0.12f},
                               {0.3f, 0.1f},
                               {0.5f, 0.1f},
                               {0.62f, 0.15f},
                               {0.7f, 0.03f},
                               {0.85f, -0.35f},
                               {0.95f, -0.4f},
                               {1.2f, -0.28f},
                               {1.5f, -0.28f}});
    // Ground contacts use Ankle() rather than a number, so they follow the reference build.
    // Between them the foot lifts for the run-up step, rises to 0.42 m in the wind-up, drops to
    // 0.19 m at contact and swings up to 0.5 m.
    static const Curve rightY({{0.0f, Ankle()},
                               {0.06f, Ankle()},
                               {0.18f, 0.2f},
                               {0.3f, Ankle()},
                               {0.5f, Ankle() + 0.01f},
                               {0.62f, 0.42f},
                               {0.7f, 0.19f},
                               {0.85f, 0.45f},
                               {0.95f, 0.5f},
                               {1.2f, Ankle()},
                               {1.5f, Ankle()}});
    static const Curve rightZ({{0.0f, 0.0f},
                               {0.06f, 0.0f},
                               {0.3f, 0.55f},
                               {0.5f, 0.55f},
                               {0.62f, 0.8f},
                               {0.7f, 1.33f},
                               {0.85f, 1.6f},
                               {0.95f, 1.65f},
                               {1.2f, 1.66f},
                               {1.5f, 1.66f}});
    static const Curve rightPitch({{0.0f, 0.0f},
                                   {0.3f, 0.0f},
                                   {0.45f, 0.0f},
                                   {0.5f, 12.0f},
                                   {0.62f, 62.0f},
                                   {0.7f, 55.0f},
                                   {0.85f, 35.0f},
                                   {0.95f, 22.0f},
                                   {1.2f, 0.0f},
                                   {1.5f, 0.0f}});
    // Left (standing) foot.
    static const Curve leftX(
        {{0.0f, -0.12f}, {0.3f, -0.12f}, {0.55f, -0.22f}, {1.2f, -0.22f}, {1.4f, -0.5f}, {1.5f, -0.5f}});
    static const Curve leftY({{0.0f, Ankle()},
                              {0.3f, Ankle()},
                              {0.42f, 0.24f},
                              {0.55f, Ankle()},
                              {1.2f, Ankle()},
                              {1.3f, 0.16f},
                              {1.4f, Ankle()},
                              {1.5f, Ankle()}});
    // The standing foot holds x and z from 0.55 to 1.2 s while the root moves on from 0.95 to 1.56
    // m. Relative to the body it therefore goes from 0.45 m in front to 0.16 m behind.
    static const Curve leftZ(
        {{0.0f, 0.0f}, {0.25f, 0.0f}, {0.55f, 1.4f}, {1.2f, 1.4f}, {1.4f, 1.62f}, {1.5f, 1.62f}});
    // Heel first at -10 degrees just before the plant, flat from 0.6 s, then rising again to 18
    // degrees as the foot prepares for its closing step.
    static const Curve leftPitch({{0.0f, 0.0f},
                                  {0.2f, 0.0f},
                                  {0.3f, 22.0f},
                                  {0.42f, 10.0f},
                                  {0.53f, -10.0f},
                                  {0.6f, 0.0f},
                                  {1.1f, 0.0f},
                                  {1.2f, 18.0f},
                                  {1.3f, 10.0f},
                                  {1.4f, 0.0f},
                                  {1.5f, 0.0f}});

    // Holds the hips, torso, head and arms. The foot targets in its keys come from Stance and are
    // overwritten after sampling, so editing them here has no effect.
    static const RigTimeline body = []
    {
        RigTimeline tl;
        RigPose stand = Stance();
        tl.Key(0.0f, stand);

        // Each pose is a copy of an earlier one, so joints not mentioned carry over. Changing step
        // can therefore also change plant, windUp and the keys built from them.
        RigPose step = stand;
        step.HipsOffset = {0.0f, -0.05f, 0.0f};
        step.Hips = {8.0f, -6.0f, 0.0f};
        step.Spine = {4.0f, 3.0f, 0.0f};
        step.Chest = {3.0f, 4.0f, 0.0f};
        step.Head = {-6.0f, 0.0f, 0.0f};
        step.LeftArm = {{-25.0f, 0.0f, -10.0f}, {-70.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
        step.RightArm = {{25.0f, 0.0f, 10.0f}, {-60.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
        tl.Key(0.3f, step);

        RigPose plant = step;
        plant.HipsOffset = {0.0f, -0.09f, 0.0f};
        plant.Hips = {4.0f, 16.0f, 9.0f};
        plant.Spine = {-2.0f, 4.0f, 2.0f};
        plant.Chest = {-2.0f, 8.0f, 0.0f};
        plant.Head = {10.0f, -12.0f, -4.0f};
        plant.LeftArm = {{-12.0f, 0.0f, -70.0f}, {-25.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        plant.RightArm = {{40.0f, 0.0f, 28.0f}, {-35.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        tl.Key(0.55f, plant);

        RigPose windUp = plant;
        // The hips are wound back to 22 degrees of yaw here and are at -6 by contact, 28 degrees
        // in 0.08 s, which gives the kick its whip. The chest turns from 12 to -8 in the same
        // time.
        windUp.Hips = {4.0f, 22.0f, 11.0f};
        windUp.Chest = {-3.0f, 12.0f, 0.0f};
        windUp.RightArm.Upper = {48.0f, 0.0f, 32.0f};
        tl.Key(0.62f, windUp);

        RigPose contact = plant;
        contact.HipsOffset = {0.0f, -0.08f, 0.0f};
        contact.Hips = {6.0f, -6.0f, 12.0f};
        contact.Spine = {8.0f, -4.0f, 2.0f};
        contact.Chest = {4.0f, -8.0f, 0.0f};
        contact.Head = {24.0f, 6.0f, -4.0f};
        contact.LeftArm = {{-5.0f, 0.0f, -80.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        contact.RightArm = {{-20.0f, 0.0f, 35.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        tl.Key(KickContact, contact);

        RigPose follow = contact;
        follow.HipsOffset = {0.0f, -0.06f, 0.0f};
        follow.Hips = {-10.0f, -14.0f, 8.0f};
        follow.Spine = {-8.0f, -4.0f, 0.0f};
        follow.Chest = {-6.0f, -6.0f, 0.0f};
        follow.Head = {14.0f, 10.0f, 0.0f};
        follow.LeftArm = {{22.0f, 0.0f, -65.0f}, {-25.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        follow.RightArm = {{-42.0f, 0.0f, 14.0f}, {-50.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        tl.Key(0.92f, follow);

        // Starts again from stand rather than from follow, so the spine and chest return to the
        // neutral stance without being listed.
        RigPose land = stand;
        land.HipsOffset = {0.0f, -0.06f, 0.0f};
        land.Hips = {3.0f, -6.0f, 3.0f};
        land.Head = {6.0f, 0.0f, 0.0f};
        land.LeftArm = {{6.0f, 0.0f, -25.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        land.RightArm = {{-8.0f, 0.0f, 12.0f}, {-25.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        tl.Key(1.2f, land);
        tl.Key(KickLength, stand);
        return tl;
    }();

    RigPose p = body(t);
    // One root value is used for the pose and for both subtractions below; with different values
    // the planted foot would slide.
    const vec3 root(rootX(t), 0.0f, rootZ(t));
    p.Root = root;
    // At contact the world position (0.03, 0.19, 1.33) minus the root (-0.1, 0, 1.18) puts the
    // ankle at (0.13, 0.19, 0.15) relative to the character.
    p.RightFoot.Ankle = vec3(rightX(t), rightY(t), rightZ(t)) - root;
    p.RightFoot.Orientation = {rightPitch(t), 5.0f, 0.0f};
    p.RightFoot.Knee = glm::normalize(vec3(0.1f, 0.0f, 1.0f));
    p.LeftFoot.Ankle = vec3(leftX(t), leftY(t), leftZ(t)) - root;
    p.LeftFoot.Orientation = {leftPitch(t), -7.0f, 0.0f};
    p.LeftFoot.Knee = glm::normalize(vec3(-0.15f, 0.0f, 1.0f));
    // Has to come after ankle and pitch are set, because it reads both and moves the ankle. A foot
    // that is clearly in the air is left as keyed.
    PivotOnToes(p.LeftFoot);
    PivotOnToes(p.RightFoot);
    return p;
}

// ---------------------------------------------------------------------------------------------
// One-shot abilities keyed by joint angles.

/// Mid-stride running pose with legs by angles, the start of the fall and the slide.
RigPose RunningByAngles(float phaseL)
{
    // Converts a phase to a time for Run and then to leg angles, so the keys derived from it can
    // lift the feet off the ground.
    return WithLegAngles(Run(phaseL * RunCycle));
}

/// Distance along a decelerating push: `speed0` at t = 0 falling linearly to 0 at `stop`.
float Glide(float t, float speed0, float stop)
{
    // Stops time at `stop`, so the distance stays put afterwards instead of running backwards
    // along the parabola. The total is half of speed0 * stop: 3 m/s over 0.75 s gives 1.125 m.
    const float u = std::min(t, stop);
    return speed0 * (u - u * u / (2.0f * stop));
}

RigPose Fall(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        // At phase 0.75 the left foot is in the air and the right, at 0.25, is on the ground. The
        // fall thus begins with the left leg swinging through.
        RigPose start = RunningByAngles(0.75f);
        k.Key(0.0f, start);

        RigPose stumble = start;
        // Across the keys the hips drop by 0.13, 0.38 and 0.76 m while the body pitches through
        // 30, 58 and 82 degrees, so falling and tipping over progress together.
        stumble.HipsOffset = {0.0f, -0.13f, 0.1f};
        stumble.Hips = {30.0f, 0.0f, 0.0f};
        stumble.Spine = {10.0f, 0.0f, 0.0f};
        stumble.Chest = {5.0f, 0.0f, 0.0f};
        stumble.Neck = {-10.0f, 0.0f, 0.0f};
        stumble.Head = {-20.0f, 0.0f, 0.0f};
        stumble.LeftLeg = {{-45.0f, 0.0f, -3.0f}, {55.0f, 0.0f, 0.0f}, {-35.0f, 0.0f, 0.0f}};
        stumble.RightLeg = {{30.0f, 0.0f, 3.0f}, {55.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
        stumble.LeftArm = {{-70.0f, 0.0f, -25.0f}, {-35.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        stumble.RightArm = {{-60.0f, 0.0f, 30.0f}, {-30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.15f, stumble);

        RigPose dive = stumble;
        dive.HipsOffset = {0.0f, -0.38f, 0.25f};
        dive.Hips = {58.0f, 0.0f, 0.0f};
        dive.Spine = {8.0f, 0.0f, 0.0f};
        dive.Head = {-35.0f, 0.0f, 0.0f};
        dive.LeftLeg = {{-5.0f, 0.0f, -4.0f}, {45.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
        dive.RightLeg = {{18.0f, 0.0f, 4.0f}, {25.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}};
        dive.LeftArm = {{-125.0f, 0.0f, -30.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        dive.RightArm = {{-120.0f, 0.0f, 32.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.36f, dive);

        RigPose land = dive;
        land.HipsOffset = {0.0f, -0.76f, 0.4f};
        land.Hips = {82.0f, 0.0f, 0.0f};
        land.Spine = {3.0f, 0.0f, 0.0f};
        land.Chest = {2.0f, 0.0f, 0.0f};
        land.Neck = {-15.0f, 0.0f, 0.0f};
        land.Head = {-35.0f, 0.0f, 0.0f};
        land.LeftLeg = {{4.0f, 0.0f, -6.0f}, {12.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}};
        land.RightLeg = {{4.0f, 0.0f, 6.0f}, {18.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}};
        land.LeftArm = {{-150.0f, 0.0f, -38.0f}, {-45.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        land.RightArm = {{-150.0f, 0.0f, 38.0f}, {-45.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.56f, land);

        RigPose bounce = land;
        // A small rebound after the impact: the hips come up 4 cm and the lower legs flick up
        // before the body settles at -0.8 m.
        bounce.HipsOffset = {0.0f, -0.72f, 0.42f};
        bounce.Hips = {80.0f, 0.0f, 0.0f};
        bounce.LeftLeg.Lower = {35.0f, 0.0f, 0.0f};
        bounce.RightLeg.Lower = {28.0f, 0.0f, 0.0f};
        k.Key(0.68f, bounce);

        RigPose lie = land;
        lie.HipsOffset = {0.0f, -0.8f, 0.44f};
        lie.Hips = {88.0f, 0.0f, 0.0f};
        lie.Neck = {-20.0f, 0.0f, 0.0f};
        lie.Head = {-30.0f, 0.0f, 0.0f};
        k.Key(0.82f, lie);

        // Copies lie, so the torso and legs stay down while the head turns to the side and the
        // arms move.
        RigPose rest = lie;
        rest.Head = {-20.0f, 35.0f, 0.0f};
        rest.LeftArm = {{-160.0f, 0.0f, -50.0f}, {-60.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        rest.RightArm = {{-155.0f, 0.0f, 45.0f}, {-70.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(1.1f, rest);
        // The same pose at a second time holds the body still until the clip ends at 1.7 s.
        k.Key(1.7f, rest);
        return k;
    }();
    RigPose p = tl(t);
    // Begins at the run speed, so the body keeps the pace it had, and comes to rest at 0.75 s,
    // between the landing at 0.56 s and the last settling key.
    p.Root = {0.0f, 0.0f, Glide(t, RunSpeed, 0.75f)};
    return p;
}

/// Sliding tackle: a lunge from the run, down onto the left hip with the right leg out in front;
/// about 4 m of root motion that dies away as the slide stops.
constexpr float SlideLength = 1.8f;

float SlideDistance(float t)
{
    // 3 m/s rising to 6 m/s over the lunge, then slowing to rest at 1.25 s.
    const float rise = 0.15f, stop = 1.25f, v0 = RunSpeed, peak = 6.0f;
    // Constant acceleration: at 0.15 s this gives 0.45 + 0.225 = 0.675 m, the same as lunge below,
    // so the two branches meet without a jump. The speed also matches, at 6 m/s.
    if (t <= rise) return v0 * t + 0.5f * (peak - v0) / rise * t * t;
    const float lunge = rise * (v0 + peak) / 2.0f;
    // The glide lasts 1.1 s and adds up to 6 * 1.1 / 2 = 3.3 m, for a total of about 3.98 m. After
    // 1.25 s Glide holds the distance constant.
    return lunge + Glide(t - rise, peak, stop - rise);
}

RigPose Slide(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        // At phase 0.2 the left foot is on the ground and the right is swinging, so the left leg
        // can fold under as the right goes out in front.
        RigPose start = RunningByAngles(0.2f);
        k.Key(0.0f, start);

        RigPose lunge = start;
        lunge.HipsOffset = {0.0f, -0.24f, 0.0f};
        lunge.Hips = {-12.0f, 0.0f, 6.0f};
        lunge.Spine = {6.0f, 0.0f, 0.0f};
        lunge.Head = {5.0f, 0.0f, 0.0f};
        lunge.LeftLeg = {{-32.0f, 0.0f, -5.0f}, {85.0f, 0.0f, 0.0f}, {-42.0f, 0.0f, 0.0f}};
        lunge.RightLeg = {{-60.0f, 0.0f, 4.0f}, {25.0f, 0.0f, 0.0f}, {-15.0f, 0.0f, 0.0f}};
        lunge.LeftArm = {{15.0f, 0.0f, -40.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        lunge.RightArm = {{-40.0f, 0.0f, 40.0f}, {-30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.15f, lunge);

        RigPose drop = lunge;
        drop.HipsOffset = {0.0f, -0.42f, 0.0f};
        drop.Hips = {-35.0f, 0.0f, 9.0f};
        drop.LeftLeg = {{-58.0f, 0.0f, -10.0f}, {100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        drop.RightLeg = {{-50.0f, 0.0f, 4.0f}, {10.0f, 0.0f, 0.0f}, {-20.0f, 0.0f, 0.0f}};
        k.Key(0.25f, drop);

        // Copies lunge, not drop, so drop can be tuned without affecting the slide and the final
        // pose.
        RigPose slide = lunge;
        slide.HipsOffset = {0.0f, -0.77f, 0.0f};
        // The body leans back 55 degrees, and spine, chest, neck and head bend forwards by 16 + 10
        // + 8 + 18 = 52, which keeps the eyes almost level.
        slide.Hips = {-55.0f, 0.0f, 12.0f};
        slide.Spine = {16.0f, 0.0f, -4.0f};
        slide.Chest = {10.0f, 0.0f, -4.0f};
        slide.Neck = {8.0f, 0.0f, 0.0f};
        slide.Head = {18.0f, 0.0f, -8.0f};
        slide.RightLeg = {{-38.0f, 0.0f, 4.0f}, {4.0f, 0.0f, 0.0f}, {-25.0f, 0.0f, 0.0f}};
        slide.LeftLeg = {{-62.0f, 0.0f, -14.0f}, {62.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}};
        slide.LeftArm = {{42.0f, 0.0f, -45.0f}, {-10.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
        slide.RightArm = {{-70.0f, 0.0f, 50.0f}, {-30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.36f, slide);

        RigPose stop = slide;
        stop.HipsOffset = {0.0f, -0.78f, 0.0f};
        stop.Hips = {-52.0f, 0.0f, 10.0f};
        stop.Head = {14.0f, 10.0f, -6.0f};
        stop.RightArm = {{-50.0f, 0.0f, 45.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        // The same 1.25 s at which SlideDistance stops; the second key then holds the pose to the
        // end. If the stopping time changes, both places have to change.
        k.Key(1.25f, stop);
        k.Key(SlideLength, stop);
        return k;
    }();
    RigPose p = tl(t);
    p.Root = {0.0f, 0.0f, SlideDistance(t)};
    return p;
}

/// Goalkeeper dive to his right (+x): load, push off the right leg, fly stretched out with the
/// body rolled flat and both hands reaching past the head, land on the right side.
constexpr float DiveLength = 1.6f;

RigPose KeeperDiveRight(float t)
{
    // The root stays still while the body loads, until 0.12 s, covers 2 m by the landing at 0.62 s
    // and slides another 10 cm. These times match the load, land and hold keys below.
    static const Curve rootX({{0.0f, 0.0f}, {0.12f, 0.0f}, {0.62f, 2.0f}, {0.85f, 2.1f}, {DiveLength, 2.1f}});
    static const Curve rootZ({{0.0f, 0.0f}, {0.12f, 0.0f}, {0.62f, 0.15f}, {DiveLength, 0.15f}});
    static const RigTimeline tl = []
    {
        RigTimeline k;
        // Converted to leg angles because the feet leave the ground, where ankle targets would
        // hold them back. The keys copied from it stay in that mode.
        const RigPose ready = WithLegAngles(KeeperReady());
        k.Key(0.0f, ready);

        // The crouch is edited while the legs still follow ankle targets, and converted after
        // that. The lower hips then bend the knees with the feet in place; converting first would
        // freeze the legs of the ready pose.
        RigPose load = WithLegAngles(
            []
            {
                RigPose p = KeeperReady();
                p.HipsOffset = {0.06f, -0.25f, 0.0f};
                p.Hips = {18.0f, 0.0f, -8.0f};
                p.LeftArm.Upper = {-20.0f, 0.0f, -20.0f};
                p.RightArm.Upper = {-20.0f, 0.0f, 40.0f};
                return p;
            }());
        k.Key(0.12f, load);

        RigPose push = load;
        push.HipsOffset = {0.2f, 0.0f, 0.04f};
        // The hips roll from -8 through -40 and -80 to -86 degrees, which lays the body flat on
        // its right side by the landing.
        push.Hips = {10.0f, 0.0f, -40.0f};
        push.Spine = {4.0f, 0.0f, -8.0f};
        push.Chest = {2.0f, 0.0f, -6.0f};
        push.Neck = {0.0f, 0.0f, 0.0f};
        push.Head = {-8.0f, 0.0f, 12.0f};
        push.RightLeg = {{-5.0f, 0.0f, 14.0f}, {12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        push.LeftLeg = {{-35.0f, 0.0f, -10.0f}, {60.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
        push.RightArm = {{-10.0f, 0.0f, 140.0f}, {-15.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        // Positive roll on the left arm, unlike in the upright poses: both arms go up past the
        // head on the same side, towards the ball.
        push.LeftArm = {{-15.0f, 0.0f, 155.0f}, {-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.26f, push);

        RigPose fly = push;
        fly.HipsOffset = {0.12f, -0.2f, 0.05f};
        fly.Hips = {4.0f, 0.0f, -80.0f};
        fly.Spine = {0.0f, 0.0f, -5.0f};
        fly.Chest = {0.0f, 0.0f, -4.0f};
        fly.Head = {0.0f, 0.0f, 8.0f};
        fly.RightLeg = {{-8.0f, 0.0f, 6.0f}, {12.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
        fly.LeftLeg = {{-14.0f, 0.0f, -4.0f}, {25.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
        fly.RightArm = {{-12.0f, 0.0f, 168.0f}, {-8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        fly.LeftArm = {{-12.0f, 0.0f, 175.0f}, {-8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.42f, fly);

        RigPose land = fly;
        land.HipsOffset = {0.0f, -0.7f, 0.05f};
        land.Hips = {2.0f, 0.0f, -86.0f};
        land.Spine = {0.0f, 0.0f, 4.0f};
        land.RightArm = {{-12.0f, 0.0f, 186.0f}, {-8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        land.LeftArm = {{-12.0f, 0.0f, 178.0f}, {-8.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.62f, land);

        RigPose hold = land;
        hold.HipsOffset = {0.0f, -0.71f, 0.05f};
        hold.Spine = {10.0f, 0.0f, 4.0f};
        hold.Chest = {10.0f, 0.0f, 0.0f};
        hold.Head = {10.0f, 0.0f, 10.0f};
        hold.RightLeg = {{-25.0f, 0.0f, 4.0f}, {40.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
        hold.LeftLeg = {{-30.0f, 0.0f, -2.0f}, {50.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f}};
        // 348 and 378 are the same turns as -12 and 18, but keep the numbers rising from 186 and
        // 178 in the previous key. With the small values, the arms would be keyed to go back the
        // way they came.
        hold.RightArm = {{-85.0f, 0.0f, 348.0f}, {-75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        hold.LeftArm = {{-80.0f, 0.0f, 378.0f}, {-80.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.85f, hold);
        k.Key(DiveLength, hold);
        return k;
    }();
    RigPose p = tl(t);
    // The sideways travel is in the root, while the sideways part of HipsOffset returns to 0 at
    // landing. Mirrored() builds the dive to the left from this same pose.
    p.Root = {rootX(t), 0.0f, rootZ(t)};
    return p;
}

/// A catch straight at the keeper: hands meet in front of the chest, then hug the ball in.
RigPose KeeperCatch(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        // The feet keep their ankle targets here, since the keeper stays on the ground; raising
        // and lowering the hips then just bends the knees.
        const RigPose ready = KeeperReady();
        k.Key(0.0f, ready);
        RigPose reach = ready;
        reach.HipsOffset = {0.0f, -0.14f, 0.02f};
        reach.Hips = {14.0f, 0.0f, 0.0f};
        reach.Head = {-12.0f, 0.0f, 0.0f};
        reach.LeftArm = {{-80.0f, 0.0f, -8.0f}, {-22.0f, 0.0f, 0.0f}, {-10.0f, -30.0f, 0.0f}};
        reach.RightArm = {{-80.0f, 0.0f, 8.0f}, {-22.0f, 0.0f, 0.0f}, {-10.0f, 30.0f, 0.0f}};
        k.Key(0.22f, reach);
        RigPose hug = reach;
        // The hips drop from -0.14 to -0.2 m and move back 5 cm as the elbows fold to -115
        // degrees, so the body gives way with the ball.
        hug.HipsOffset = {0.0f, -0.2f, -0.03f};
        hug.Hips = {24.0f, 0.0f, 0.0f};
        hug.Spine = {14.0f, 0.0f, 0.0f};
        hug.Chest = {10.0f, 0.0f, 0.0f};
        hug.Head = {10.0f, 0.0f, 0.0f};
        hug.LeftArm = {{-45.0f, 0.0f, -22.0f}, {-115.0f, 0.0f, 0.0f}, {0.0f, -20.0f, 0.0f}};
        hug.RightArm = {{-45.0f, 0.0f, 22.0f}, {-115.0f, 0.0f, 0.0f}, {0.0f, 20.0f, 0.0f}};
        k.Key(0.45f, hug);
        // Keeps the arms and chest of hug while the legs straighten, so the ball stays held to the
        // end of the clip.
        RigPose settle = hug;
        settle.HipsOffset = {0.0f, -0.1f, -0.02f};
        settle.Hips = {12.0f, 0.0f, 0.0f};
        settle.Spine = {8.0f, 0.0f, 0.0f};
        settle.Head = {0.0f, 0.0f, 0.0f};
        k.Key(0.8f, settle);
        k.Key(1.2f, settle);
        return k;
    }();
    return tl(t);
}

// ---------------------------------------------------------------------------------------------
// Finish animations.

RigPose Win(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        RigPose up = Stance(0.13f, 0.06f);
        up.LeftArm = {{-10.0f, 0.0f, -160.0f}, {-35.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        up.RightArm = {{-10.0f, 0.0f, 160.0f}, {-35.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        up.Head = {-10.0f, 0.0f, 0.0f};
        k.Key(0.0f, up);
        RigPose crouch = up;
        // Gathers for the jump: the hips sink 11 cm below the first pose and the arms come down
        // before being thrown up.
        crouch.HipsOffset = {0.0f, -0.17f, 0.0f};
        crouch.Hips = {12.0f, 0.0f, 0.0f};
        crouch.Spine = {6.0f, 0.0f, 0.0f};
        crouch.Head = {0.0f, 0.0f, 0.0f};
        crouch.LeftArm = {{-20.0f, 0.0f, -120.0f}, {-75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        crouch.RightArm = {{-20.0f, 0.0f, 120.0f}, {-75.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.18f, crouch);
        RigPose top = up;
        top.HipsOffset = {0.0f, 0.2f, 0.0f};
        top.Hips = {-4.0f, 0.0f, 0.0f};
        top.Spine = {-4.0f, 0.0f, 0.0f};
        top.Head = {-18.0f, 0.0f, 0.0f};
        // The ankle targets rise together with the hips; otherwise the feet would stay on the
        // ground and the legs would have to stretch. The hips gain 26 cm against 20 cm for the
        // ankles, so the legs also straighten.
        top.LeftFoot.Ankle.y += 0.2f;
        top.RightFoot.Ankle.y += 0.2f;
        top.LeftFoot.Orientation.x = top.RightFoot.Orientation.x = 35.0f;
        top.LeftArm = {{-5.0f, 0.0f, -170.0f}, {-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        top.RightArm = {{-5.0f, 0.0f, 170.0f}, {-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.46f, top);
        RigPose land = crouch;
        land.HipsOffset = {0.0f, -0.12f, 0.0f};
        k.Key(0.76f, land);
        // Repeating the first pose at the end of the 1 s clip closes the loop that Periodic() asks
        // for.
        k.Key(1.0f, up);
        k.Periodic();
        return k;
    }();
    return tl(t);
}

RigPose Lose(float t)
{
    // Knees give way with the feet planted; the heels rise and he ends kneeling on his toes,
    // slumped, head down.
    static const RigTimeline tl = []
    {
        RigTimeline k;
        const RigPose stand = Stance();
        k.Key(0.0f, stand);
        RigPose sag = stand;
        sag.HipsOffset = {0.0f, -0.16f, 0.02f};
        sag.Spine = {15.0f, 0.0f, 0.0f};
        sag.Head = {25.0f, 0.0f, 0.0f};
        sag.LeftArm.Upper = {-15.0f, 0.0f, -5.0f};
        sag.RightArm.Upper = {-15.0f, 0.0f, 5.0f};
        k.Key(0.35f, sag);
        RigPose drop = sag;
        // From here the hips move forwards as well as down, reaching 0.46 m in front, so the knees
        // can come to the ground ahead of the planted feet.
        drop.HipsOffset = {0.0f, -0.3f, 0.2f};
        drop.Hips = {4.0f, 0.0f, 0.0f};
        drop.LeftFoot.Orientation.x = drop.RightFoot.Orientation.x = 45.0f;
        k.Key(0.55f, drop);
        RigPose kneel = drop;
        kneel.HipsOffset = {0.0f, -0.4f, 0.46f};
        kneel.Hips = {2.0f, 0.0f, 0.0f};
        kneel.Spine = {20.0f, 0.0f, 0.0f};
        kneel.Chest = {10.0f, 0.0f, 0.0f};
        kneel.Neck = {10.0f, 0.0f, 0.0f};
        kneel.Head = {28.0f, 0.0f, 0.0f};
        // The keys set just the heel pitch and leave the ankles at ground height. PivotOnToes
        // works out the matching lift after sampling.
        kneel.LeftFoot.Orientation.x = kneel.RightFoot.Orientation.x = 76.0f;
        kneel.LeftArm = {{-12.0f, 0.0f, -8.0f}, {-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        kneel.RightArm = {{-12.0f, 0.0f, 8.0f}, {-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(0.75f, kneel);
        RigPose slump = kneel;
        slump.Spine = {28.0f, 0.0f, 0.0f};
        slump.Chest = {16.0f, 0.0f, 0.0f};
        slump.Head = {34.0f, 0.0f, 0.0f};
        slump.LeftArm = {{-35.0f, 0.0f, -12.0f}, {-45.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        slump.RightArm = {{-35.0f, 0.0f, 12.0f}, {-45.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        k.Key(1.2f, slump);
        k.Key(1.6f, slump);
        return k;
    }();
    RigPose p = tl(t);
    // Applied to the blended pose at each time, so the ankle follows a true arc around the ball of
    // the foot between keys. It changes a copy, and the shared timeline is left as it was.
    PivotOnToes(p.LeftFoot);
    PivotOnToes(p.RightFoot);
    return p;
}

RigPose KeeperWin(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        RigPose up = Stance(0.15f, 0.04f);
        up.LeftArm = {{-10.0f, 0.0f, -35.0f}, {-70.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        up.RightArm = {{-15.0f, 0.0f, 150.0f}, {-60.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        up.Head = {-8.0f, 0.0f, 0.0f};
        up.Chest = {-4.0f, 0.0f, 0.0f};
        k.Key(0.0f, up);
        RigPose pump = up;
        pump.HipsOffset = {0.0f, -0.1f, 0.0f};
        pump.Hips = {8.0f, 0.0f, 0.0f};
        pump.Spine = {6.0f, 0.0f, 0.0f};
        // Pulls the raised right fist down by folding the elbow from -60 to -115 degrees; the left
        // arm is not touched in these keys and stays bent at the side.
        pump.RightArm = {{-30.0f, 0.0f, 110.0f}, {-115.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        pump.Head = {4.0f, 0.0f, 0.0f};
        k.Key(0.3f, pump);
        RigPose reach = up;
        reach.HipsOffset = {0.0f, 0.06f, 0.0f};
        // Hips and ankles are set to 6 cm up for a small hop with the right arm stretched.
        reach.LeftFoot.Ankle.y += 0.06f;
        reach.RightFoot.Ankle.y += 0.06f;
        reach.LeftFoot.Orientation.x = reach.RightFoot.Orientation.x = 20.0f;
        reach.RightArm = {{-5.0f, 0.0f, 168.0f}, {-10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        reach.Head = {-18.0f, 0.0f, 0.0f};
        k.Key(0.6f, reach);
        // Reusing pump and up makes the sequence run back the way it came, with evenly spaced keys
        // 0.3 s apart, and ends on the opening pose for the loop.
        k.Key(0.9f, pump);
        k.Key(1.2f, up);
        k.Periodic();
        return k;
    }();
    return tl(t);
}

RigPose KeeperLose(float t)
{
    static const RigTimeline tl = []
    {
        RigTimeline k;
        // Starts from a plain RigPose instead of a stance, so the legs are switched to joint
        // angles by hand and both are given in full.
        RigPose sit;
        sit.LegsByTargets = false;
        // Nearly the same hip height as in the slide, low enough to sit on the ground with the
        // thighs raised about 100 degrees forwards.
        sit.HipsOffset = {0.0f, -0.77f, 0.0f};
        sit.Hips = {-12.0f, 0.0f, 0.0f};
        sit.Spine = {18.0f, 0.0f, 0.0f};
        sit.Chest = {8.0f, 0.0f, 0.0f};
        sit.Head = {10.0f, 0.0f, 0.0f};
        sit.LeftLeg = {{-100.0f, -6.0f, -8.0f}, {50.0f, 0.0f, 0.0f}, {55.0f, 0.0f, 0.0f}};
        sit.RightLeg = {{-96.0f, 6.0f, 8.0f}, {45.0f, 0.0f, 0.0f}, {55.0f, 0.0f, 0.0f}};
        sit.LeftArm = {{38.0f, 0.0f, -28.0f}, {-8.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
        sit.RightArm = {{38.0f, 0.0f, 28.0f}, {-8.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}};
        k.Key(0.0f, sit);
        RigPose look = sit;
        look.Head = {-15.0f, 20.0f, 0.0f};
        look.Chest = {2.0f, 8.0f, 0.0f};
        k.Key(0.5f, look);
        // Copies sit, not look, so the sideways turn of head and chest goes back to 0 as the body
        // slumps.
        RigPose slump = sit;
        slump.Spine = {32.0f, 0.0f, 0.0f};
        slump.Chest = {14.0f, 0.0f, 0.0f};
        slump.Neck = {10.0f, 0.0f, 0.0f};
        slump.Head = {30.0f, 0.0f, 0.0f};
        slump.LeftArm = {{-20.0f, 0.0f, -18.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        slump.RightArm = {{-20.0f, 0.0f, 18.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        slump.LeftLeg = {{-112.0f, -6.0f, -10.0f}, {80.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}};
        slump.RightLeg = {{-110.0f, 6.0f, 10.0f}, {78.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}};
        k.Key(1.1f, slump);
        k.Key(1.6f, slump);
        return k;
    }();
    return tl(t);
}

// Each row gives name, length, loop, root motion, events and pose function. The lengths have to be
// whole frames and agree with the functions' own periods or last keys: 1.7 s for Fall is 51 frames
// and its final key time. Root motion is set for the clips whose functions move Root; without the
// flag BuildClipFile would drop that movement.
std::vector<ClipDefinition> MakeClips()
{
    const std::string execute = "ExecuteEvent";
    std::vector<ClipDefinition> clips;
    clips.push_back({"Idle_1", 2.4f, true, false, {}, IdleBreathe});
    clips.push_back({"Idle_2", 3.2f, true, false, {}, IdleLookAround});
    clips.push_back({"Idle_3", 1.6f, true, false, {}, IdleBounce});
    clips.push_back({"Idle_4", 3.2f, true, false, {}, IdleWarmUp});
    clips.push_back({"Run", RunCycle, true, false, {}, Run});
    // The lambda ties the style to the shared Shuffle function and needs no capture, because
    // FieldShuffle is a namespace-scope constant.
    clips.push_back({"StrafeRight", FieldShuffle.Cycle, true, false, {}, [](float t) {
                         return Shuffle(t, FieldShuffle);
                     }});
    // Mirrors the finished pose instead of using a second style, so an edit to the right-hand step
    // changes the left-hand one too.
    clips.push_back({"StrafeLeft", FieldShuffle.Cycle, true, false, {}, [](float t) {
                         return Shuffle(t, FieldShuffle).Mirrored();
                     }});
    // The one clip here with events: the first fires at the frame of contact (0.7 s, frame 21),
    // the second 0.06 s before the end.
    clips.push_back(
        {"Kick",
         KickLength,
         false,
         true,
         {{KickContact, execute, "OnAnimatorKickStart"}, {KickComplete, execute, "OnAnimatorKickComplete"}},
         Kick});
    clips.push_back({"Fall", 1.7f, false, true, {}, Fall});
    clips.push_back({"Slide", SlideLength, false, true, {}, Slide});
    clips.push_back({"Win", 1.0f, true, false, {}, Win});
    clips.push_back({"Lose", 1.6f, false, false, {}, Lose});
    clips.push_back({"KeeperIdle", 1.6f, true, false, {}, KeeperIdle});
    clips.push_back({"KeeperStrafeRight", KeeperShuffle.Cycle, true, false, {}, [](float t) {
                         return Shuffle(t, KeeperShuffle);
                     }});
    clips.push_back({"KeeperStrafeLeft", KeeperShuffle.Cycle, true, false, {}, [](float t) {
                         return Shuffle(t, KeeperShuffle).Mirrored();
                     }});
    clips.push_back({"KeeperDiveRight", DiveLength, false, true, {}, KeeperDiveRight});
    // Mirroring also has to turn the root path around, as the sideways travel of the dive is in
    // Root.
    clips.push_back({"KeeperDiveLeft", DiveLength, false, true, {}, [](float t) {
                         return KeeperDiveRight(t).Mirrored();
                     }});
    clips.push_back({"KeeperCatch", 1.2f, false, false, {}, KeeperCatch});
    clips.push_back({"KeeperWin", 1.2f, true, false, {}, KeeperWin});
    clips.push_back({"KeeperLose", 1.6f, false, false, {}, KeeperLose});
    return clips;
}
} // namespace

// Gives callers the one shared list. The keyed timelines are not built with it but on the first
// sample of each clip.
const std::vector<ClipDefinition>& HumanoidClips()
{
    static const std::vector<ClipDefinition> clips = MakeClips();
    return clips;
}

} // namespace contentgen
