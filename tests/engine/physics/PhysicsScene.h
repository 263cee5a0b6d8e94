#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace physics_test
{

using namespace engine;

/// Writes every contact callback it hears into a shared trace: "<receiver> enter <other>".
class ContactLog : public Behaviour
{
public:
    std::vector<std::string>* Trace = nullptr;
    std::vector<Collision> Hits;
    /// Runs inside OnTriggerEnter, after the entry is traced.
    std::function<void(Collider&)> OnEnter;

    void OnTriggerEnter(Collider& other) override
    {
        Write("enter", other);
        // A copy, since the callback may destroy this component (and the member with it).
        if (const auto callback = OnEnter) callback(other);
    }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(const Collision& collision) override
    {
        Hits.push_back(collision);
        Write("hit", *collision.OtherCollider);
    }

private:
    void Write(const char* what, const Collider& other)
    {
        if (Trace) Trace->push_back(GetGameObject().Name() + " " + what + " " + other.GetGameObject().Name());
    }
};

/// A small world built in code: a ground slab whose top is at y = 0, and helpers for the usual
/// kinds of objects on a pitch.
class PhysicsScene : public ::testing::Test
{
protected:
    static constexpr double Step = 0.02;

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_World.Step(Step);
    }

    GameObject& Ground()
    {
        GameObject& ground = m_World.CreateGameObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
        return ground;
    }

    GameObject& Box(const char* name, const glm::vec3& position, const glm::vec3& size, bool trigger)
    {
        GameObject& box = m_World.CreateGameObject(name);
        box.GetTransform().SetPosition(position);
        auto& collider = box.AddComponent<BoxCollider>();
        collider.SetSize(size);
        collider.SetIsTrigger(trigger);
        return box;
    }

    GameObject& Ball(const char* name, const glm::vec3& position, float radius = 0.11f)
    {
        GameObject& ball = m_World.CreateGameObject(name);
        ball.GetTransform().SetPosition(position);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>().SetRadius(radius);
        return ball;
    }

    /// A character-like body: a kinematic rigid body with an upright capsule standing on its origin.
    GameObject& Runner(const char* name, const glm::vec3& position)
    {
        GameObject& runner = m_World.CreateGameObject(name);
        runner.GetTransform().SetPosition(position);
        runner.AddComponent<Rigidbody>().SetIsKinematic(true);
        auto& capsule = runner.AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        capsule.SetCenter({0, 0.9f, 0});
        return runner;
    }

    ContactLog& Listen(GameObject& object)
    {
        auto& log = object.AddComponent<ContactLog>();
        log.Trace = &m_Trace;
        return log;
    }

    /// Moves a kinematic body by `delta` each step, the way locomotion drives characters.
    void Walk(GameObject& runner, const glm::vec3& delta, int steps)
    {
        for (int i = 0; i < steps; ++i)
        {
            Rigidbody* body = runner.GetComponent<Rigidbody>();
            body->MovePosition(runner.GetTransform().Position() + delta);
            m_World.Step(Step);
        }
    }

    int Count(const std::string& line) const
    {
        int n = 0;
        for (const std::string& entry : m_Trace)
            n += entry == line ? 1 : 0;
        return n;
    }

    PhysicsWorld& Physics() { return m_World.Extension<PhysicsWorld>(); }

    World m_World;
    std::vector<std::string> m_Trace;
};

} // namespace physics_test
