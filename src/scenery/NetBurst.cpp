#include "scenery/NetBurst.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

static const engine::Registrar<NetBurst> Registration("NetBurst");

namespace
{
/// Paper is slowed by the air far more than a ball: it hangs, then flutters down.
constexpr float Gravity = 6.0f;
constexpr float AirDrag = 2.2f;
} // namespace

void NetBurst::Reflect(engine::TypeBuilder<NetBurst>& type)
{
    type.Field("m_Count", &NetBurst::m_Count)
        .Field("m_Speed", &NetBurst::m_Speed)
        .Field("m_Life", &NetBurst::m_Life)
        .Field("m_Size", &NetBurst::m_Size)
        .Field("m_Material", &NetBurst::m_Material)
        .Field("m_Colors", &NetBurst::m_Colors);
}

void NetBurst::Awake()
{
    eventbus::EventHandler::Subscribe(Events::OnShotAnswer, this, &NetBurst::OnShotAnswer);
}

void NetBurst::Start()
{
    MakePieces();
}

void NetBurst::MakePieces()
{
    std::erase_if(m_Made, [](const Made& piece) { return !piece.Object.Get(); });
    engine::World& world = GetWorld();
    m_Made.reserve(static_cast<std::size_t>(std::max(m_Count, 0)));
    m_Pieces.reserve(static_cast<std::size_t>(std::max(m_Count, 0)));
    while (static_cast<int>(m_Made.size()) < m_Count)
    {
        engine::GameObject& object = world.CreateGameObject("Confetti", &GetTransform());
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(&engine::Primitives::Cube());
        renderer.SetSharedMaterial(m_Material);
        renderer.SetCastShadows(false);
        // Put away by its renderer, not by deactivating it: a goal shows 40 at once, and
        // enabling a renderer is a fraction of what activating an object costs.
        renderer.SetEnabled(false);
        m_Made.push_back({&object, &renderer});
    }
}

void NetBurst::OnDestroy()
{
    eventbus::EventHandler::Unsubscribe(Events::OnShotAnswer, this, &NetBurst::OnShotAnswer);
}

void NetBurst::OnShotAnswer(ShotAnswer answer, glm::vec3 where)
{
    if (answer == ShotAnswer::Goal) Burst(where);
}

float NetBurst::Unit()
{
    // xorshift32: cheap, and the same pieces on every platform.
    m_Seed ^= m_Seed << 13;
    m_Seed ^= m_Seed >> 17;
    m_Seed ^= m_Seed << 5;
    return static_cast<float>(m_Seed >> 8) / static_cast<float>(1u << 24);
}

void NetBurst::Burst(const glm::vec3& where)
{
    // A burst before the last one has gone starts every piece again.
    for (const Piece& piece : m_Pieces)
        if (engine::MeshRenderer* renderer = piece.Renderer.Get()) renderer->SetEnabled(false);
    m_Pieces.clear();
    MakePieces();
    // The pieces have sat put away since the last goal, out of the caches: all of them are asked
    // for at once rather than waited for one after the other.
    GetWorld().PrefetchTrees(m_Made, [](const Made& piece) { return piece.Object.Get(); });
    // Every piece starts at the same pose under the net: the net's inverse is applied once for
    // all of them, and each piece's pose is set in one go.
    const engine::Transform& net = GetTransform();
    const glm::vec3 start = net.InverseTransformPoint(where);
    const glm::quat upright = glm::inverse(net.Rotation()) * glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < m_Count; ++i)
    {
        const Made& slot = m_Made[static_cast<std::size_t>(i)];
        engine::GameObject* made = slot.Object.Get();
        if (!made) continue;
        engine::GameObject& object = *made;
        engine::MeshRenderer* renderer = slot.Renderer.Get();
        if (renderer) renderer->SetEnabled(true);
        if (renderer && !m_Colors.empty())
            renderer->SetColor(m_Colors[static_cast<std::size_t>(i) % m_Colors.size()]);
        // Out of the net towards the pitch and up, in a wide fan.
        const float across = (Unit() * 2.0f - 1.0f) * 0.9f;
        const float up = 0.55f + 0.6f * Unit();
        const float back = -(0.3f + 0.6f * Unit());
        const glm::vec3 direction = glm::normalize(glm::vec3(across, up, back));
        Piece piece;
        piece.Object = &object;
        piece.Renderer = renderer;
        piece.Velocity = direction * m_Speed * (0.6f + 0.6f * Unit());
        piece.Spin = glm::vec3(Unit(), Unit(), Unit()) * 14.0f - 7.0f;
        piece.Age = 0.0f;
        piece.Life = m_Life * (0.7f + 0.5f * Unit());
        piece.Size = m_Size * (0.7f + 0.6f * Unit());
        const glm::vec3 scale(piece.Size, piece.Size * 0.7f, piece.Size * 0.12f);
        engine::Transform& transform = object.GetTransform();
        if (transform.Parent() == &net)
            transform.SetLocalPose(&start, &upright, &scale);
        else
        {
            transform.SetPosition(where);
            transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            transform.SetLocalScale(scale);
        }
        m_Pieces.push_back(piece);
    }
}

void NetBurst::Update()
{
    if (m_Pieces.empty()) return;
    const float dt = engine::Time::DeltaTime();
    const float drag = std::exp(-AirDrag * dt);
    // The pieces share their parent (the net): its rotation and matrix are undone once, not per
    // piece.
    const engine::Transform* lastParent = nullptr;
    glm::quat intoParent(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::mat4* worldToParent = nullptr;
    for (Piece& piece : m_Pieces)
    {
        engine::GameObject* object = piece.Object.Get();
        if (!object) continue;
        piece.Age += dt;
        piece.Velocity.y -= Gravity * dt;
        piece.Velocity *= drag;
        engine::Transform& transform = object->GetTransform();
        // The world pose is read once, without the matrix the new one replaces, and the new one
        // set in one go: setting position, rotation and scale one after the other would work
        // the piece's matrix out again in between.
        glm::vec3 position;
        glm::quat rotation;
        transform.WorldPose(position, rotation);
        position = position + piece.Velocity * dt;
        rotation = rotation * glm::quat(piece.Spin * dt);
        if (const engine::Transform* parent = transform.Parent())
        {
            if (parent != lastParent)
            {
                lastParent = parent;
                intoParent = glm::inverse(parent->Rotation());
                worldToParent = &parent->WorldToLocalMatrix();
            }
            position = glm::vec3(*worldToParent * glm::vec4(position, 1.0f));
            rotation = intoParent * rotation;
        }
        // Shrinks away over the last third of its life.
        const float left = std::clamp((piece.Life - piece.Age) / (piece.Life * 0.35f), 0.0f, 1.0f);
        const glm::vec3 scale = glm::vec3(piece.Size, piece.Size * 0.7f, piece.Size * 0.12f) * left;
        transform.SetLocalPose(&position, &rotation, &scale);
        if (piece.Age >= piece.Life)
            if (engine::MeshRenderer* renderer = piece.Renderer.Get()) renderer->SetEnabled(false);
    }
    std::erase_if(m_Pieces, [](const Piece& piece) { return !piece.Object || piece.Age >= piece.Life; });
}
