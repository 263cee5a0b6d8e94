#include "kick/LineDrawer.h"
#include "characters/CameraController.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Ray.h"
#include "game/GameManager.h"
#include <algorithm>
#include <glm/geometric.hpp>

static const engine::Registrar<LineDrawer> Registration("LineDrawer");

void LineDrawer::Reflect(engine::TypeBuilder<LineDrawer>& type)
{
    type.Field("m_MaxPositionCount", &LineDrawer::m_MaxPositionCount)
        .Field("m_LineRendererTemplate", &LineDrawer::m_LineRendererTemplate);
}

void LineDrawer::Update()
{
    Draw();
}

void LineDrawer::OnDisable()
{
    DestroyBrush();
}

void LineDrawer::OnDestroy()
{
    if (engine::LineRenderer* spare = m_SpareBrush.Get()) GetWorld().Destroy(spare->GetGameObject());
}

void LineDrawer::Draw()
{
    if (engine::Input::GetMouseButtonDown(0)) CreateBrush();
    engine::LineRenderer* line = m_LineRenderer.Get();
    if (!line) return;

    if (engine::Input::GetMouseButton(0))
    {
        const glm::vec3 position = GetPosition();
        if (glm::distance(position, m_LastPosition) > MinPointDistance)
        {
            AddPoint(position);
            m_LastPosition = position;
        }
    }

    if (!engine::Input::GetMouseButtonUp(0)) return;
    const int count = line->PositionCount();
    m_Path.clear();
    for (int i = 0; i < count; ++i)
        m_Path.push_back(line->GetPosition(i));
    m_OnDrawCompleted.Invoke(m_Path);
    // A listener may already have disabled the drawer, which drops the brush itself.
    DestroyBrush();
}

void LineDrawer::CreateBrush()
{
    // A second press while a stroke is live (a second finger) starts the stroke afresh.
    DestroyBrush();
    if (!m_LineRendererTemplate || !DrawingCamera()) return;
    if (engine::LineRenderer* spare = m_SpareBrush.Get(); spare && !spare->GetGameObject().ActiveSelf())
    {
        spare->GetGameObject().SetActive(true);
        m_LineRenderer = spare;
    }
    else
    {
        engine::GameObject* brush = m_LineRendererTemplate->Instantiate(GetWorld());
        if (!brush) return;
        m_LineRenderer = brush->GetComponentInChildren<engine::LineRenderer>();
        if (!m_LineRenderer)
        {
            GetWorld().Destroy(*brush);
            return;
        }
    }
    m_LineRenderer->SetPositionCount(0);
    m_LastPosition = GetPosition();
    AddPoint(m_LastPosition);
    m_OnDrawStarted.Invoke(m_LastPosition);
}

glm::vec3 LineDrawer::GetPosition() const
{
    const engine::Camera* camera = DrawingCamera();
    if (!camera) return m_LastPosition;
    const engine::Transform& view = camera->GetTransform();
    const glm::vec2 pointer = engine::Input::MousePosition();
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(pointer, 0.0f));
    const engine::Plane plane(view.Forward(), view.TransformPoint(glm::vec3(0.0f, 0.0f, PlaneDistance)));
    // Every ray through the screen meets this plane ahead of the camera, so the hit flag adds nothing.
    float enter = 0.0f;
    plane.Raycast(ray, enter);
    return ray.GetPoint(enter);
}

void LineDrawer::AddPoint(const glm::vec3& position)
{
    engine::LineRenderer& line = *m_LineRenderer;
    // A limit below one would leave no slot for the newest point.
    const int limit = std::max(1, static_cast<int>(m_MaxPositionCount));
    const int count = line.PositionCount();
    if (count < limit)
        line.SetPositionCount(count + 1);
    else
        for (int i = 0; i + 1 < count; ++i)
            line.SetPosition(i, line.GetPosition(i + 1));
    line.SetPosition(line.PositionCount() - 1, position);
}

void LineDrawer::DestroyBrush()
{
    engine::LineRenderer* line = m_LineRenderer.Get();
    if (!line) return;
    // The line shows until the end of the frame, but the stroke is over now. Of two brushes at
    // once (a press while one is still on its way out), one is kept.
    if (engine::LineRenderer* spare = m_SpareBrush.Get(); spare && spare != line)
        GetWorld().Destroy(spare->GetGameObject());
    GetWorld().DeactivateAtEndOfFrame(line->GetGameObject());
    m_SpareBrush = line;
    m_LineRenderer = nullptr;
}

engine::Camera* LineDrawer::DrawingCamera() const
{
    const GameManager* game = GameManager::Instance();
    const CameraController* controller = game ? game->CameraController() : nullptr;
    return controller ? controller->Camera() : nullptr;
}
