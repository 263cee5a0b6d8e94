#pragma once

/// How a shot ended, as soon as it is plain to see: in the net, held by the keeper, or past the
/// goal outside its mouth (or stopped short of it).
enum class ShotAnswer
{
    Goal,
    Saved,
    Missed,
};

/// "goal", "saved" or "missed" (traces and logs).
constexpr const char* ShotAnswerName(ShotAnswer answer)
{
    switch (answer)
    {
    case ShotAnswer::Goal:
        return "goal";
    case ShotAnswer::Saved:
        return "saved";
    case ShotAnswer::Missed:
        return "missed";
    }
    return "?";
}
