#pragma once
#include "engine/core/World.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenRecord.h"
#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{

/// The tweens of one world, advanced in game time after Update and the routines
/// (FramePhase::Tweens). A tween made before that point in a frame gets its first step in the
/// same frame; one made by a completion callback during the step waits for the next frame.
class TweenSystem final : public WorldExtension
{
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// A playing record from the pool; configure it, then hand out HandleOf(record).
    TweenRecord& Create(TweenRecord::Kind kind, TweenGetter getter, TweenSetter setter, float duration);
    TweenHandle HandleOf(const TweenRecord& record)
    {
        return TweenHandle(this, record.Index, record.Generation);
    }
    /// The playing record behind a handle, or null.
    TweenRecord* Find(std::uint32_t index, std::uint32_t generation);

    /// Every tween of `target` jumps to its end and completes; returns how many.
    int Complete(const Object& target);
    /// Every tween of `target` stops without completing; returns how many.
    int Kill(const Object& target);
    bool IsTweening(const Object& target) const;
    /// Tweens playing (or waiting for their delay) whose targets live.
    std::size_t PlayingCount() const;

    void Complete(TweenRecord& record);
    void Kill(TweenRecord& record);

    /// Records made up front; more are made only when this many tweens play at once.
    static constexpr std::size_t InitialCapacity = 64;

private:
    void Update();
    bool IsAlive(const TweenRecord& record) const;
    bool Matches(const TweenRecord& record, const Object& target) const;
    void Begin(TweenRecord& record);
    void Advance(TweenRecord& record, float deltaTime);
    void Finish(TweenRecord& record);
    void Write(TweenRecord& record, glm::vec3 value) const;
    glm::vec3 ValueAt(const TweenRecord& record, float progress) const;
    void EndPass();
    /// Frees the records of ended tweens; only between passes, so indices stay put during one.
    void Sweep();

    World& m_World;
    std::vector<std::unique_ptr<TweenRecord>> m_Records;
    std::vector<std::uint32_t> m_Free;
    std::vector<std::uint32_t> m_Playing; ///< in creation order
    int m_PassDepth = 0;
    bool m_HasOver = false;
};

} // namespace engine
