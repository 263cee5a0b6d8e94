/*
 * Animates vectors through getter and setter delegates, keeping each tween in a pooled record
 * named by index and generation. Create moves a record from the free list to the playing list;
 * Update then waits out its delay, reads the start value and writes eased values until Finish
 * writes the end and calls the completion. An ended tween is only marked Over, and Sweep frees it
 * once m_PassDepth is back at zero, so completions can start or end tweens while a pass walks the
 * list.
 */
#include "engine/tween/TweenSystem.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Random.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>

namespace engine
{

namespace
{
constexpr float DegreesToRadians = std::numbers::pi_v<float> / 180.0f;

float RandomAngle(float limitDegrees)
{
    return Random::Range(-limitDegrees, limitDegrees) * DegreesToRadians;
}

/// A random unit direction within the shaken axes (the others stay zero).
glm::vec3 RandomDirection(const int (&axes)[3], int count)
{
    glm::vec3 d(0.0f);
    if (count == 1)
        d[axes[0]] = Random::Value() < 0.5f ? -1.0f : 1.0f;
    else if (count == 2)
    {
        const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        d[axes[0]] = std::cos(a);
        d[axes[1]] = std::sin(a);
    }
    else
    {
        // A uniform height and a uniform angle spread directions evenly over the sphere. The max
        // keeps rounding from handing sqrt a negative number.
        const float z = Random::Range(-1.0f, 1.0f);
        const float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        d = glm::vec3(r * std::cos(a), r * std::sin(a), z);
    }
    return d;
}

/// The opposite of `previous`, turned by `angle` radians within the shaken axes. On one axis a
/// turn leaves only its projection, so the swing shrinks by the cosine.
glm::vec3 TurnBack(glm::vec3 previous, float angle, const int (&axes)[3], int count)
{
    const glm::vec3 back = -previous;
    if (count == 1)
    {
        glm::vec3 d(0.0f);
        // Only the sign of the last swing is used, so the shrinking does not build up: a turn of
        // 60 degrees gives 0.5 each time.
        d[axes[0]] = (back[axes[0]] < 0.0f ? -1.0f : 1.0f) * std::abs(std::cos(angle));
        return d;
    }
    if (count == 2)
    {
        const float a = back[axes[0]];
        const float b = back[axes[1]];
        glm::vec3 d(0.0f);
        d[axes[0]] = a * std::cos(angle) - b * std::sin(angle);
        d[axes[1]] = a * std::sin(angle) + b * std::cos(angle);
        return d;
    }
    glm::vec3 pivot = glm::cross(back, RandomDirection(axes, 3));
    // A random direction almost parallel to `back` gives a cross product too short to normalize,
    // so a fixed axis well away from `back` replaces it.
    if (glm::dot(pivot, pivot) < 1e-6f)
        pivot = glm::cross(back, std::abs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    return glm::angleAxis(angle, glm::normalize(pivot)) * back;
}

// Fills Offsets with the swing ends. Vibrato 10, Duration 0.5 and FadeOut give 5 swings, sized 1,
// 0.75, 0.5, 0.25 and a last one left at zero.
void BuildShake(TweenRecord& record)
{
    // At least two, so that the fade never divides by zero.
    const int swings = std::max(2, static_cast<int>(std::lround(record.Vibrato * record.Duration)));
    record.Offsets.assign(static_cast<std::size_t>(swings), glm::vec3(0.0f));

    int axes[3] = {0, 0, 0};
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (HasAxis(record.Axes, i) && record.Strength[i] != 0.0f) axes[count++] = i;
    if (count == 0) return;

    const float randomness = std::clamp(record.Randomness, 0.0f, 180.0f);
    const float limit = record.Mode == ShakeMode::Harmonic ? randomness * 0.5f : randomness;
    glm::vec3 direction = RandomDirection(axes, count);
    for (int i = 0; i + 1 < swings; ++i)
    {
        if (i > 0) direction = TurnBack(direction, RandomAngle(limit), axes, count);
        const float size =
            record.FadeOut ? static_cast<float>(swings - 1 - i) / static_cast<float>(swings - 1) : 1.0f;
        record.Offsets[static_cast<std::size_t>(i)] = direction * record.Strength * size;
    }
}
} // namespace

TweenSystem::TweenSystem(World& world) : m_World(world)
{
    m_Records.reserve(InitialCapacity);
    m_Free.reserve(InitialCapacity);
    m_Playing.reserve(InitialCapacity);
    for (std::size_t i = 0; i < InitialCapacity; ++i)
    {
        m_Records.push_back(std::make_unique<TweenRecord>());
        // Pushed from high to low, so that the first tweens take records 0, 1, 2 from the back.
        m_Free.push_back(static_cast<std::uint32_t>(InitialCapacity - 1 - i));
    }
    m_World.Phase(FramePhase::Tweens).Add(Delegate<void()>(this, &TweenSystem::Update));
}

TweenSystem::~TweenSystem()
{
    m_World.Phase(FramePhase::Tweens).Remove(Delegate<void()>(this, &TweenSystem::Update));
}

TweenRecord& TweenSystem::Create(TweenRecord::Kind kind, TweenGetter getter, TweenSetter setter,
                                 float duration)
{
    if (m_Free.empty())
    {
        m_Free.push_back(static_cast<std::uint32_t>(m_Records.size()));
        m_Records.push_back(std::make_unique<TweenRecord>());
    }
    const std::uint32_t index = m_Free.back();
    m_Free.pop_back();
    // Tweens tend to come in showers (a coin each): the record the next one takes is asked for
    // now, to arrive while this one is filled in.
    if (!m_Free.empty()) Prefetch<sizeof(TweenRecord)>(m_Records[m_Free.back()].get());

    TweenRecord& r = *m_Records[index];
    // The generation has to outlive the reset below: back at 1, it could match a handle of an
    // earlier tween.
    const std::uint32_t generation = r.Generation;
    std::vector<glm::vec3> offsets = std::move(r.Offsets); // keeps its capacity for this tween
    r = TweenRecord{};
    r.Index = index;
    r.Generation = generation;
    r.Offsets = std::move(offsets);
    r.Offsets.clear();
    r.Status = TweenRecord::State::Playing;
    r.Type = kind;
    r.Getter = getter;
    r.Setter = setter;
    // A negative, infinite or NaN duration becomes 0, which finishes on the first step after the
    // delay.
    r.Duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    r.Curve = kind == TweenRecord::Kind::Shake ? Ease::Linear : Ease::OutQuad;
    m_Playing.push_back(index);
    return r;
}

TweenRecord* TweenSystem::Find(std::uint32_t index, std::uint32_t generation)
{
    if (index >= m_Records.size()) return nullptr;
    TweenRecord& r = *m_Records[index];
    // The generation changes only in Sweep, so an ended record still matches its handle until
    // then; the status check turns it away.
    return r.Generation == generation && r.Status == TweenRecord::State::Playing ? &r : nullptr;
}

bool TweenSystem::IsAlive(const TweenRecord& record) const
{
    if (record.TargetKey && !record.Target) return false;
    return !record.HasLink || record.Link;
}

bool TweenSystem::Matches(const TweenRecord& record, const Object& target) const
{
    // The address alone could belong to a new object made where a destroyed one was, so Target
    // must be live too.
    return record.Status == TweenRecord::State::Playing && record.TargetKey == &target && record.Target;
}

void TweenSystem::Update()
{
    const float deltaTime = m_World.GetClock().DeltaTime;
    ++m_PassDepth;
    // Tweens started by completions during this pass get their first step next frame.
    const std::size_t count = m_Playing.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Looked up by index each time, because a callback may add to m_Playing and move its
        // storage.
        TweenRecord& r = *m_Records[m_Playing[i]];
        if (r.Status != TweenRecord::State::Playing) continue;
        if (!IsAlive(r))
            Kill(r);
        else
            Advance(r, deltaTime);
    }
    EndPass();
}

int TweenSystem::Complete(const Object& target)
{
    ++m_PassDepth;
    int completed = 0;
    // Fixed before the loop, so a completion that starts another tween on the same target does not
    // have it completed here as well, which could go on forever.
    const std::size_t count = m_Playing.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        TweenRecord& r = *m_Records[m_Playing[i]];
        if (!Matches(r, target)) continue;
        if (!IsAlive(r))
        {
            Kill(r);
            continue;
        }
        Finish(r);
        ++completed;
    }
    EndPass();
    return completed;
}

int TweenSystem::Kill(const Object& target)
{
    int killed = 0;
    // Marking runs no callback, so the list cannot change under this loop.
    for (std::uint32_t index : m_Playing)
    {
        TweenRecord& r = *m_Records[index];
        if (!Matches(r, target)) continue;
        Kill(r);
        ++killed;
    }
    // Within a running pass, freeing is left to the EndPass of that pass.
    if (m_PassDepth == 0) Sweep();
    return killed;
}

bool TweenSystem::IsTweening(const Object& target) const
{
    for (std::uint32_t index : m_Playing)
        if (const TweenRecord& r = *m_Records[index]; Matches(r, target) && IsAlive(r)) return true;
    return false;
}

std::size_t TweenSystem::PlayingCount() const
{
    std::size_t count = 0;
    for (std::uint32_t index : m_Playing)
        if (const TweenRecord& r = *m_Records[index]; r.Status == TweenRecord::State::Playing && IsAlive(r))
            ++count;
    return count;
}

void TweenSystem::Complete(TweenRecord& record)
{
    if (record.Status != TweenRecord::State::Playing) return;
    // Counts as a pass of its own, so the record cannot be freed and reused while its completion
    // runs.
    ++m_PassDepth;
    if (IsAlive(record))
        Finish(record);
    else
        Kill(record);
    EndPass();
}

void TweenSystem::Kill(TweenRecord& record)
{
    if (record.Status != TweenRecord::State::Playing) return;
    record.Status = TweenRecord::State::Over;
    m_HasOver = true;
}

void TweenSystem::Begin(TweenRecord& record)
{
    record.Started = true;
    // Read when the delay is over, not at creation, so the tween starts from wherever the value is
    // by then.
    record.Start = record.Getter ? record.Getter() : glm::vec3(0.0f);
    if (record.Type == TweenRecord::Kind::Shake)
    {
        record.End = record.Start;
        BuildShake(record);
    }
}

void TweenSystem::Advance(TweenRecord& record, float deltaTime)
{
    if (!record.Started)
    {
        const float wait = record.Delay - record.Waited;
        if (deltaTime < wait)
        {
            record.Waited += deltaTime;
            return;
        }
        record.Waited = record.Delay;
        // The part of the step beyond the delay already animates: with 0.05 left to wait, a step
        // of 0.1 moves the tween by 0.05.
        deltaTime -= std::max(wait, 0.0f);
        Begin(record);
    }
    record.Elapsed += deltaTime;
    // Tested before the division below, which a zero duration therefore never reaches.
    if (record.Elapsed >= record.Duration)
    {
        Finish(record);
        return;
    }
    Write(record, ValueAt(record, record.Elapsed / record.Duration));
}

void TweenSystem::Finish(TweenRecord& record)
{
    // A tween completed during its delay has no start yet, and a shake needs one to land on.
    if (!record.Started) Begin(record);
    record.Elapsed = record.Duration;
    // The end is written as it is, not through the ease: a shake lands on its start exactly.
    Write(record, record.End);
    // Set before the callback, so completing or killing this tween from inside it does nothing.
    record.Status = TweenRecord::State::Over;
    m_HasOver = true;
    const Delegate<void()> completed = record.Completed;
    if (completed) completed();
}

void TweenSystem::Write(TweenRecord& record, glm::vec3 value) const
{
    if (record.Snapping) value = glm::round(value);
    if (record.Setter) record.Setter(value);
}

glm::vec3 TweenSystem::ValueAt(const TweenRecord& record, float progress) const
{
    const float eased = ApplyEase(record.Curve, progress);
    // The eased value is not clamped here, so a curve that leaves 0 to 1 overshoots; a shake
    // clamps it, because it picks an index.
    if (record.Type == TweenRecord::Kind::To) return record.Start + (record.End - record.Start) * eased;

    const auto swings = static_cast<float>(record.Offsets.size());
    if (record.Offsets.empty()) return record.Start;
    // The whole part picks the swing and the rest is the way through it. With 5 swings, 0.5 gives
    // 2.5: halfway from Offsets[1] to Offsets[2]. At 1 the index is held at 4, with `within` at 1.
    const float along = std::clamp(eased, 0.0f, 1.0f) * swings;
    const auto swing = std::min(static_cast<std::size_t>(along), record.Offsets.size() - 1);
    const float within = along - static_cast<float>(swing);
    const glm::vec3 from = swing == 0 ? glm::vec3(0.0f) : record.Offsets[swing - 1];
    return record.Start + from + (record.Offsets[swing] - from) * within;
}

void TweenSystem::EndPass()
{
    if (--m_PassDepth == 0) Sweep();
}

void TweenSystem::Sweep()
{
    if (!m_HasOver) return;
    m_HasOver = false;
    // Keeps the remaining tweens in order. The new generation makes old handles stale, and
    // clearing the delegates and references lets go of what they hold while the record waits in
    // the pool.
    std::erase_if(m_Playing,
                  [this](std::uint32_t index)
                  {
                      TweenRecord& r = *m_Records[index];
                      if (r.Status != TweenRecord::State::Over) return false;
                      r.Status = TweenRecord::State::Free;
                      ++r.Generation;
                      r.Target.Reset();
                      r.TargetKey = nullptr;
                      r.Link.Reset();
                      r.Getter = {};
                      r.Setter = {};
                      r.Completed = {};
                      m_Free.push_back(index);
                      return true;
                  });
}

} // namespace engine
