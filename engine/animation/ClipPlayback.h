#pragma once
#include "engine/animation/AnimationClip.h"
#include <algorithm>
#include <cmath>

namespace engine
{

/// Playing a clip over time: "played" times run on without wrapping (1.5 passes of a 1 s clip
/// is 1.5), and these helpers turn them into clip times, crossed events and root motion.
class ClipPlayback
{
public:
    /// Most passes a single update walks through; beyond that the oldest passes are skipped.
    static constexpr int MaxPassesPerUpdate = 16;

    /// The time inside the clip for a played time: wrapped for looping clips, held at the end
    /// for the others.
    static float ClipTime(const AnimationClip& clip, float played)
    {
        const float length = clip.Length();
        if (length <= 0.0f || played <= 0.0f) return 0.0f;
        if (!clip.IsLooping()) return std::min(played, length);
        return played - std::floor(played / length) * length;
    }

    /// Calls `fire(event)` for every event crossed going from played time `from` to `to`: those
    /// in (from, to], and also at `from` itself when `fromStart` (the clip has just started).
    /// On a looping clip the end of one pass and the start of the next are both crossed at a
    /// wrap, in that order, however many passes one update covers.
    template <class F>
    static void ForEachEvent(const AnimationClip& clip, float from, float to, bool fromStart, F&& fire)
    {
        const std::vector<AnimationEvent>& events = clip.Events();
        if (events.empty() || to < from) return;
        const float length = clip.Length();
        if (length <= 0.0f || !clip.IsLooping())
        {
            const float end = std::max(length, 0.0f);
            const float hi = std::min(to, end);
            if (hi < from || (hi == from && !fromStart)) return;
            FireInside(events, from, hi, fromStart, fire);
            return;
        }
        long first = static_cast<long>(std::floor(from / length));
        const long last = static_cast<long>(std::floor(to / length));
        if (last - first >= MaxPassesPerUpdate) first = last - MaxPassesPerUpdate + 1;
        for (long pass = first; pass <= last; ++pass)
        {
            const float passStart = static_cast<float>(pass) * length;
            const float lo = std::max(from, passStart);
            const float hi = std::min(to, passStart + length);
            if (hi < lo) continue;
            // A pass that begins after `from` begins with its own start: events at 0 are crossed.
            const bool inclusive = fromStart || lo > from;
            if (hi == lo && !inclusive) continue;
            FireInside(events, lo - passStart, hi - passStart, inclusive, fire);
        }
    }

    /// How the root moves from played time `from` to `to`, in the root's frame at `from`.
    static AnimationClip::Displacement RootMotion(const AnimationClip& clip, float from, float to)
    {
        AnimationClip::Displacement total;
        const float length = clip.Length();
        if (!clip.HasRootMotion() || to <= from || length <= 0.0f) return total;
        if (!clip.IsLooping())
        {
            const float a = std::clamp(from, 0.0f, length);
            const float b = std::clamp(to, 0.0f, length);
            return b > a ? clip.RootMotion(a, b) : total;
        }
        long first = static_cast<long>(std::floor(from / length));
        const long last = static_cast<long>(std::floor(to / length));
        if (last - first >= MaxPassesPerUpdate) first = last - MaxPassesPerUpdate + 1;
        const AnimationClip::Displacement perLoop = clip.RootMotionPerLoop();
        for (long pass = first; pass <= last; ++pass)
        {
            const float passStart = static_cast<float>(pass) * length;
            const float lo = std::max(from, passStart) - passStart;
            const float hi = std::min(to, passStart + length) - passStart;
            if (hi <= lo) continue;
            const bool whole = lo <= 0.0f && hi >= length;
            const AnimationClip::Displacement part = whole ? perLoop : clip.RootMotion(lo, hi);
            total = pass == first ? part : total.Then(part);
        }
        return total;
    }

private:
    template <class F>
    static void FireInside(const std::vector<AnimationEvent>& events, float lo, float hi, bool inclusive,
                           F& fire)
    {
        for (const AnimationEvent& event : events)
        {
            if (event.Time > hi) break;
            if (event.Time > lo || (inclusive && event.Time == lo)) fire(event);
        }
    }
};

} // namespace engine
