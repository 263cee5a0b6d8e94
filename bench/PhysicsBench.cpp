#include "CountingAllocator.h"
#include "core/ColliderDelegator.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace
{

using namespace engine;

/// Counts entries into the pitch's trigger zones, the way the game's zone listeners hear them.
struct EntryCounter
{
    std::int64_t Entries = 0;
    void OnEnter(Collider&) { ++Entries; }
};

/// A level in play: a pitch, twelve running characters (kinematic capsules driven by MovePosition
/// every step), six trigger zones they run through and a ball rolling about.
class Pitch
{
public:
    static constexpr int Runners = 12;
    static constexpr int Zones = 6;

    Pitch()
    {
        GameObject& ground = m_World.CreateGameObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 80});

        for (int i = 0; i < Zones; ++i)
        {
            GameObject& zone = m_World.CreateGameObject("Zone");
            zone.GetTransform().SetPosition({0, 1, -25.0f + 10.0f * static_cast<float>(i)});
            auto& box = zone.AddComponent<BoxCollider>();
            box.SetSize({30, 2, 3});
            box.SetIsTrigger(true);
            zone.AddComponent<ColliderDelegator>().OnEnterEvent().Add(
                Delegate<void(Collider&)>(&m_Counter, &EntryCounter::OnEnter));
        }

        for (int i = 0; i < Runners; ++i)
        {
            GameObject& runner = m_World.CreateGameObject("Runner");
            runner.GetTransform().SetPosition(RunnerPosition(i, 0.0));
            auto& body = runner.AddComponent<Rigidbody>();
            body.SetIsKinematic(true);
            auto& capsule = runner.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.3f);
            capsule.SetHeight(1.8f);
            capsule.SetCenter({0, 0.9f, 0});
            m_Runners.push_back(&body);
        }

        GameObject& ball = m_World.CreateGameObject("Ball");
        ball.GetTransform().SetPosition({0, 0.11f, 0});
        m_Ball = &ball.AddComponent<Rigidbody>();
        m_Ball->SetMass(0.45f);
        ball.AddComponent<SphereCollider>().SetRadius(0.11f);

        m_Physics = &m_World.Extension<PhysicsWorld>();
    }

    /// Runners sweep up and down the pitch, each on its own lane and phase.
    static glm::vec3 RunnerPosition(int index, double time)
    {
        const float phase = static_cast<float>(index) * 0.7f;
        return {-11.0f + 2.0f * static_cast<float>(index), 0.0f,
                28.0f * std::sin(0.12f * static_cast<float>(time) + phase)};
    }

    /// What a fixed step does in play: characters ask for their moves, the ball is nudged back
    /// towards the centre spot so that it keeps rolling, then the physics step runs.
    void Step()
    {
        m_Time += 0.02;
        for (int i = 0; i < Runners; ++i)
            m_Runners[static_cast<std::size_t>(i)]->MovePosition(RunnerPosition(i, m_Time));
        const glm::vec3 ball = m_Ball->Position();
        m_Ball->AddForce(glm::vec3(-ball.x, 0.0f, -ball.z) * 0.4f + glm::vec3(0.3f, 0.0f, 0.0f));
        m_Physics->Step();
    }

    std::int64_t Entries() const { return m_Counter.Entries; }

private:
    World m_World;
    EntryCounter m_Counter;
    PhysicsWorld* m_Physics = nullptr;
    std::vector<Rigidbody*> m_Runners;
    Rigidbody* m_Ball = nullptr;
    double m_Time = 0.0;
};

/// One physics step of a level in play; the timed loop must not allocate.
void BM_PhysicsStep(benchmark::State& state)
{
    Pitch pitch;
    // Two full sweeps of the runners: every pair, manifold and list has reached its size.
    for (int i = 0; i < 2 * 2700; ++i)
        pitch.Step();
    const std::int64_t entriesBefore = pitch.Entries();

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
    {
        pitch.Step();
        benchmark::ClobberMemory();
    }
    const std::size_t after = bench::AllocationCount();
    bench::FailOnAllocations(state, before, after);
    state.counters["zone_entries"] = static_cast<double>(pitch.Entries() - entriesBefore);
}
BENCHMARK(BM_PhysicsStep);

} // namespace
