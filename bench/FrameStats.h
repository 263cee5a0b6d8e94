#pragma once
#include "PlayedLevel.h"
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace bench
{

/// Frame times of played rounds: the mean of every frame, the mean of each stage, and the worst
/// frame. On a shared machine any frame may be stretched by the scheduler, so the worst frame is
/// the costliest frame of the round, each taken at its best over the rounds played: rounds play
/// alike frame for frame, so the n-th frame of a stage does the same work in every round. The
/// longest frame seen at all is kept too.
class FrameStats
{
public:
    static constexpr std::size_t Stages = 4;
    /// Frames per stage kept for the worst frame: a minute at 120 frames a second.
    static constexpr std::size_t StageFrames = 7200;

    FrameStats()
    {
        for (auto& best : m_Best)
            best.assign(StageFrames, std::numeric_limits<double>::infinity());
        for (auto& best : m_BestUnsaved)
            best.assign(StageFrames, std::numeric_limits<double>::infinity());
    }

    void Add(const PlayedLevel::Frame& frame)
    {
        const auto stage = static_cast<std::size_t>(frame.Stage);
        if (frame.Loading)
        {
            m_SpawnBest = std::min(m_SpawnBest, frame.Seconds);
            m_SpawnAllocations = std::max(m_SpawnAllocations, frame.Allocations);
            return;
        }
        m_Total += frame.Seconds;
        ++m_Frames;
        m_StageTotal[stage] += frame.Seconds;
        ++m_StageCount[stage];
        m_Longest = std::max(m_Longest, frame.Seconds);

        m_Allocations += frame.Allocations;
        if (frame.Allocations > 0 && m_FirstAllocating.Allocations == 0) m_FirstAllocating = frame;
        if (static_cast<std::size_t>(frame.StageFrame) < StageFrames)
        {
            double& best = m_Best[stage][static_cast<std::size_t>(frame.StageFrame)];
            best = std::min(best, frame.Seconds);
            if (!frame.Saved)
            {
                double& unsaved = m_BestUnsaved[stage][static_cast<std::size_t>(frame.StageFrame)];
                unsaved = std::min(unsaved, frame.Seconds);
            }
        }
    }

    std::size_t Frames() const { return m_Frames; }
    double Mean() const { return m_Frames ? m_Total / static_cast<double>(m_Frames) : 0.0; }
    double StageMean(GameManager::GameStage stage) const
    {
        const auto s = static_cast<std::size_t>(stage);
        return m_StageCount[s] ? m_StageTotal[s] / static_cast<double>(m_StageCount[s]) : 0.0;
    }
    /// The costliest frame of the round at its best over the rounds.
    double Worst() const { return WorstOf(m_Best); }
    /// The same over the frames that wrote no saved data (whose cost is the disk's).
    double WorstWithoutSaving() const { return WorstOf(m_BestUnsaved); }
    static double WorstOf(const std::array<std::vector<double>, Stages>& bests)
    {
        double worst = 0.0;
        for (const auto& stage : bests)
            for (const double best : stage)
                if (best != std::numeric_limits<double>::infinity()) worst = std::max(worst, best);
        return worst;
    }
    /// Where the worst frame is: its stage and its frame in that stage.
    std::pair<std::size_t, std::size_t> WorstAt() const
    {
        double worst = -1.0;
        std::pair<std::size_t, std::size_t> at{0, 0};
        for (std::size_t s = 0; s < Stages; ++s)
            for (std::size_t i = 0; i < StageFrames; ++i)
                if (m_Best[s][i] != std::numeric_limits<double>::infinity() && m_Best[s][i] > worst)
                {
                    worst = m_Best[s][i];
                    at = {s, i};
                }
        return at;
    }
    /// The `count` costliest frames of the round at their best, costliest first: where the worst
    /// frame is and what comes after it.
    struct Costly
    {
        std::size_t Stage = 0;
        std::size_t StageFrame = 0;
        double Seconds = 0.0;
        double SecondsUnsaved = 0.0;
    };
    std::vector<Costly> Costliest(std::size_t count) const
    {
        std::vector<Costly> frames;
        for (std::size_t s = 0; s < Stages; ++s)
            for (std::size_t i = 0; i < StageFrames; ++i)
                if (m_Best[s][i] != std::numeric_limits<double>::infinity())
                    frames.push_back({s, i, m_Best[s][i], m_BestUnsaved[s][i]});
        count = std::min(count, frames.size());
        std::partial_sort(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(count), frames.end(),
                          [](const Costly& a, const Costly& b) { return a.Seconds > b.Seconds; });
        frames.resize(count);
        return frames;
    }
    double Longest() const { return m_Longest; }
    /// Allocations in the frames of play (spawn frames are loading and counted apart).
    std::size_t Allocations() const { return m_Allocations; }
    /// The first frame of play that allocated (Allocations 0 when none did).
    const PlayedLevel::Frame& FirstAllocating() const { return m_FirstAllocating; }
    /// The spawn frame at its best, and the most it allocated.
    double Spawn() const
    {
        return m_SpawnBest == std::numeric_limits<double>::infinity() ? 0.0 : m_SpawnBest;
    }
    std::size_t SpawnAllocations() const { return m_SpawnAllocations; }

private:
    double m_Total = 0.0;
    std::size_t m_Frames = 0;
    std::array<double, Stages> m_StageTotal{};
    std::array<std::size_t, Stages> m_StageCount{};
    std::array<std::vector<double>, Stages> m_Best;
    std::array<std::vector<double>, Stages> m_BestUnsaved;
    double m_Longest = 0.0;
    std::size_t m_Allocations = 0;
    PlayedLevel::Frame m_FirstAllocating;
    double m_SpawnBest = std::numeric_limits<double>::infinity();
    std::size_t m_SpawnAllocations = 0;
};

} // namespace bench
