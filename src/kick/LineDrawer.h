#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine
{
class Camera;
class LineRenderer;
class Template;
} // namespace engine

/// Records one stroke of the primary pointer as world points on a plane 5 units ahead of the
/// camera, square to its view, shows it with a brush line while it is drawn and hands the finished
/// stroke to its listeners. Being enabled is its only gate: it knows nothing of the game's stages.
/// A finished stroke's brush is put away at the end of the frame and shows the next stroke: a
/// stroke builds nothing after the first.
class LineDrawer : public engine::Behaviour
{
public:
    /// Distance from the camera to the drawing plane, along the camera's view.
    static constexpr float PlaneDistance = 5.0f;
    /// A held pointer adds a point only once it is further than this from the last one.
    static constexpr float MinPointDistance = 0.1f;

    /// Raised on the press with the stroke's first point.
    engine::Event<glm::vec3>& OnDrawStarted() { return m_OnDrawStarted; }
    /// Raised on the release with the points the stroke kept, oldest first (never empty).
    engine::Event<const std::vector<glm::vec3>&>& OnDrawCompleted() { return m_OnDrawCompleted; }

    /// The most points a stroke keeps; the oldest are dropped beyond it.
    int MaxPositionCount() const { return static_cast<int>(m_MaxPositionCount); }
    /// The brush of the stroke being drawn; null while no stroke is live.
    engine::LineRenderer* CurrentLine() const { return m_LineRenderer.Get(); }

    void Update() override;
    /// Drops an unfinished stroke, so that a press made before the next enabling never reports.
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<LineDrawer>& type);

private:
    void Draw();
    void CreateBrush();
    /// The pointer lifted onto the drawing plane.
    glm::vec3 GetPosition() const;
    void AddPoint(const glm::vec3& position);
    void DestroyBrush();
    /// The view the stroke is drawn through: the game's camera.
    engine::Camera* DrawingCamera() const;

    engine::Event<glm::vec3> m_OnDrawStarted;
    engine::Event<const std::vector<glm::vec3>&> m_OnDrawCompleted;
    std::int32_t m_MaxPositionCount = 50;
    const engine::Template* m_LineRendererTemplate = nullptr;
    /// The brush of the live stroke; its point list is the stroke's only storage.
    engine::Ref<engine::LineRenderer> m_LineRenderer;
    /// A finished stroke's brush, put away for the next stroke.
    engine::Ref<engine::LineRenderer> m_SpareBrush;
    /// The finished stroke handed to the listeners, kept for its room.
    std::vector<glm::vec3> m_Path;
    glm::vec3 m_LastPosition{0.0f};
};
