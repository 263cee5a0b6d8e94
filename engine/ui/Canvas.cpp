#include "engine/ui/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectFitter.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponent.h"
#include <algorithm>
#include <cmath>

namespace engine
{

static const Registrar<Canvas> Registration("Canvas");

void Canvas::Reflect(TypeBuilder<Canvas>& t)
{
    t.Field("sortingOrder", &Canvas::m_SortingOrder)
        .Field("referenceResolution", &Canvas::m_ReferenceResolution)
        .Field("screenMatchMode", &Canvas::m_ScreenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::m_MatchWidthOrHeight);
}

namespace
{
RectTransform* RectOf(const Transform& t)
{
    return FindUiComponent<RectTransform>(t.GetGameObject());
}

void Fit(RectTransform& rect)
{
    if (RectFitter* fitter = FindUiComponent<RectFitter>(rect.GetGameObject()); fitter && fitter->IsEnabled())
        fitter->Fit();
}

void LayOut(RectTransform& rect, std::uint64_t sizeEpoch, std::uint64_t since);

/// Runs the object's layout group, then lays out each child. A hidden child is laid out once for
/// each screen size, so a window is in place the moment it shows without hidden windows costing
/// every frame; once shown it is laid out with the rest.
///
/// `since` is a WatchedChanges revision that an earlier pass laid everything out at: what has not
/// changed since (nothing on it or below it, and not its parent) is where that pass put it, and
/// is left alone. 0 lays out everything.
void LayOutBelow(RectTransform& rect, std::uint64_t sizeEpoch, std::uint64_t since)
{
    const Transform& transform = rect.GetTransform();
    const bool all = since == 0;
    if (LayoutGroup* group = FindUiComponent<LayoutGroup>(rect.GetGameObject());
        group && group->IsEnabled() && (all || transform.SubtreeChangedAt() > since))
    {
        // Children that size themselves do so before the group places them by their size.
        for (const Transform* child : transform.Children())
            if (RectTransform* childRect = RectOf(*child)) Fit(*childRect);
        group->Arrange();
    }
    for (const Transform* child : transform.Children())
    {
        RectTransform* childRect = RectOf(*child);
        if (!childRect) continue;
        std::uint64_t childSince = since;
        if (!child->GetGameObject().ActiveSelf())
        {
            if (childRect->HiddenLayoutEpoch() == sizeEpoch) continue;
            childRect->SetHiddenLayoutEpoch(sizeEpoch);
            childSince = 0;
        }
        // Read after the group's arrangement: this object may have changed just now.
        else if (!all && transform.ChangedAt() <= since && child->SubtreeChangedAt() <= since)
            continue;
        LayOut(*childRect, sizeEpoch, childSince);
    }
}

void LayOut(RectTransform& rect, std::uint64_t sizeEpoch, std::uint64_t since)
{
    Fit(rect);
    rect.Refresh();
    LayOutBelow(rect, sizeEpoch, since);
}

bool Hits(const Graphic& graphic, glm::vec2 point)
{
    return graphic.IsEnabled() && graphic.RaycastTarget() && graphic.Raycast(point);
}

bool ClipsOut(const RectTransform& rect, glm::vec2 point)
{
    const RectMask2D* mask = FindUiComponent<RectMask2D>(rect.GetGameObject());
    return mask && mask->IsEnabled() && !rect.ContainsScreenPoint(point);
}

/// Walks in reverse drawing order, so the first hit is the topmost one.
/// Shown: active, and not on its way out at the end of the frame (a destroyed object is gone
/// for the player at once, although it lives until the frame ends).
bool Shown(const GameObject& object)
{
    return object.ActiveSelf() && !object.IsDestroyRequested();
}

Graphic* RaycastNode(const RectTransform& rect, glm::vec2 point)
{
    if (!Shown(rect.GetGameObject()) || ClipsOut(rect, point)) return nullptr;
    const auto& children = rect.GetTransform().Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (const RectTransform* child = RectOf(*children[i]))
            if (Graphic* hit = RaycastNode(*child, point)) return hit;
    Graphic* graphic = FindUiComponent<Graphic>(rect.GetGameObject());
    return graphic && Hits(*graphic, point) ? graphic : nullptr;
}

void RaycastAllNode(const RectTransform& rect, glm::vec2 point, std::vector<Graphic*>& out)
{
    if (!Shown(rect.GetGameObject()) || ClipsOut(rect, point)) return;
    const auto& children = rect.GetTransform().Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (const RectTransform* child = RectOf(*children[i])) RaycastAllNode(*child, point, out);
    if (Graphic* graphic = FindUiComponent<Graphic>(rect.GetGameObject()); graphic && Hits(*graphic, point))
        out.push_back(graphic);
}

void CollectNode(const RectTransform& rect, UiDrawItem item, std::vector<UiDrawItem>& out)
{
    if (!Shown(rect.GetGameObject())) return;
    if (const Graphic* graphic = FindUiComponent<Graphic>(rect.GetGameObject());
        graphic && graphic->IsEnabled())
    {
        item.Source = graphic;
        out.push_back(item);
    }
    // A mask clips what is below it; its own graphic is its background.
    if (const RectMask2D* mask = FindUiComponent<RectMask2D>(rect.GetGameObject()); mask && mask->IsEnabled())
    {
        const Rect area = rect.ScreenRect();
        item.Clip = item.Clipped ? item.Clip.Intersect(area) : area;
        item.Clipped = true;
    }
    for (const Transform* child : rect.GetTransform().Children())
        if (const RectTransform* childRect = RectOf(*child)) CollectNode(*childRect, item, out);
}
} // namespace

float Canvas::ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, float matchWidthOrHeight)
{
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f)
        return 1.0f;
    // Blending in log space keeps the halfway point fair: a screen twice as wide and half as
    // tall as the reference scales by 1 at 0.5, not by 1.25.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, ScreenMatchMode mode,
                             float matchWidthOrHeight)
{
    if (mode == ScreenMatchMode::MatchWidthOrHeight)
        return ScaleFactorFor(screenSize, referenceResolution, matchWidthOrHeight);
    const float byWidth = ScaleFactorFor(screenSize, referenceResolution, 0.0f);
    const float byHeight = ScaleFactorFor(screenSize, referenceResolution, 1.0f);
    return mode == ScreenMatchMode::Expand ? std::min(byWidth, byHeight) : std::max(byWidth, byHeight);
}

bool Canvas::IsRootCanvas() const
{
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (FindUiComponent<Canvas>(t->GetGameObject())) return false;
    return true;
}

RectTransform& Canvas::GetRectTransform() const
{
    if (RectTransform* rect = FindUiComponent<RectTransform>(GetGameObject())) return *rect;
    return GetGameObject().AddComponent<RectTransform>();
}

void Canvas::FitToScreen()
{
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    m_ScaleFactor = ScaleFactorFor(screen, m_ReferenceResolution, m_ScreenMatchMode, m_MatchWidthOrHeight);
    RectTransform& rect = GetRectTransform();
    Transform& transform = GetTransform();
    const glm::vec3 position(rect.Pivot() * screen, 0.0f);
    glm::vec3 scale(m_ScaleFactor, m_ScaleFactor, 1.0f);
    if (const Transform* parent = transform.Parent()) scale /= parent->LossyScale();
    if (transform.Position() != position) transform.SetPosition(position);
    if (transform.Rotation() != glm::quat(1, 0, 0, 0)) transform.SetRotation(glm::quat(1, 0, 0, 0));
    if (transform.LocalScale() != scale) transform.SetLocalScale(scale);
    rect.SetDrivenSize(screen / m_ScaleFactor);
}

void Canvas::UpdateLayout()
{
    UpdateLayoutSince(0);
}

void Canvas::UpdateLayoutSince(std::uint64_t since)
{
    if (!IsRootCanvas()) return;
    const glm::vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    if (screen != m_LaidOutScreen)
    {
        m_LaidOutScreen = screen;
        ++m_SizeEpoch;
        since = 0;
    }
    FitToScreen();
    RectTransform& root = GetRectTransform();
    if (since > 0 && root.GetTransform().SubtreeChangedAt() <= since) return;
    LayOutBelow(root, m_SizeEpoch, since);
}

Graphic* Canvas::Raycast(glm::vec2 screenPoint) const
{
    if (!IsActiveAndEnabled()) return nullptr;
    return RaycastNode(GetRectTransform(), screenPoint);
}

void Canvas::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const
{
    if (IsActiveAndEnabled()) RaycastAllNode(GetRectTransform(), screenPoint, out);
}

void Canvas::CollectDrawList(std::vector<UiDrawItem>& out) const
{
    if (!IsActiveAndEnabled()) return;
    UiDrawItem item;
    item.SortingOrder = m_SortingOrder;
    CollectNode(GetRectTransform(), item, out);
}

void Canvas::Awake()
{
    GetRectTransform();
    if (IsRootCanvas()) FitToScreen();
}

void Canvas::OnEnable()
{
    GetWorld().Extension<EventSystem>().AddCanvas(*this);
}

void Canvas::OnDisable()
{
    if (EventSystem* events = GetWorld().FindExtension<EventSystem>()) events->RemoveCanvas(*this);
}

} // namespace engine
