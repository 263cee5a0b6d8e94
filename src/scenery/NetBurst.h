#pragma once
#include "core/ShotAnswer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine
{
class MeshRenderer;
}

namespace engine
{
class GameObject;
class Material;
template <class T> class TypeBuilder;
} // namespace engine

/// The net answers a goal: a burst of paper pieces from where the ball went in, thrown up and back
/// towards the pitch, tumbling and drifting down as they shrink away. The pieces are its own
/// children and it draws its own numbers, so the game's random stream is left as it was. The
/// pieces are made when the net starts and put away when they go, so a goal builds nothing.
class NetBurst : public engine::Behaviour
{
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Pieces alive now.
    std::size_t PieceCount() const { return m_Pieces.size(); }
    /// Throws a burst from `where` (what a goal does).
    void Burst(const glm::vec3& where);

    static void Reflect(engine::TypeBuilder<NetBurst>& type);

private:
    struct Piece
    {
        engine::Ref<engine::GameObject> Object;
        engine::Ref<engine::MeshRenderer> Renderer;
        glm::vec3 Velocity;
        glm::vec3 Spin;
        float Age;
        float Life;
        float Size;
    };

    void OnShotAnswer(ShotAnswer answer, glm::vec3 where);
    /// Makes pieces (inactive, under the net) until there are m_Count of them.
    void MakePieces();
    float Unit();

    int m_Count = 40;
    float m_Speed = 5.0f;
    float m_Life = 1.8f;
    float m_Size = 0.11f;
    const engine::Material* m_Material = nullptr;
    std::vector<glm::vec4> m_Colors;
    std::vector<Piece> m_Pieces;
    /// Every piece made, flying or put away, with its renderer (looked up once: a goal colours
    /// every piece in the frame it is scored).
    struct Made
    {
        engine::Ref<engine::GameObject> Object;
        engine::Ref<engine::MeshRenderer> Renderer;
    };
    std::vector<Made> m_Made;
    std::uint32_t m_Seed = 0x2545F491u;
};
