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
        // Read after the group's arrangement: this object may have changed just now. A child
        // is placed by its parent's rectangle alone: where the parent only moved, it stays.
        const bool shown = child->GetGameObject().ActiveSelf();
        const bool unchanged = !all && child->SubtreeChangedAt() <= since;
        if (shown && unchanged && transform.ChangedAt() <= since) continue;
        RectTransform* childRect = RectOf(*child);
        if (!childRect) continue;
        std::uint64_t childSince = since;
        if (!shown)
        {
            if (childRect->HiddenLayoutEpoch() == sizeEpoch) continue;
            childRect->SetHiddenLayoutEpoch(sizeEpoch);
            childSince = 0;
        }
        else if (unchanged && childRect->MeasuredIn(rect.GetRect()))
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

/// Shown: active, and not on its way out at the end of the frame (a destroyed object is gone
/// for the player at once, although it lives until the frame ends).
bool Shown(const GameObject& object)
{
    return object.ActiveSelf() && !object.IsDestroyRequested();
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
    // The logarithms are worked out again only when something they depend on changed: every
    // layout pass fits the canvas, and the screen seldom changes.
    const ScaledFor inputs{screen, m_ReferenceResolution, m_ScreenMatchMode, m_MatchWidthOrHeight};
    if (!m_Scaled || !(inputs == m_ScaledFor))
    {
        m_ScaleFactor =
            ScaleFactorFor(screen, m_ReferenceResolution, m_ScreenMatchMode, m_MatchWidthOrHeight);
        m_ScaledFor = inputs;
        m_Scaled = true;
    }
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
    RectTransform& root = GetRectTransform();
    const Transform& transform = root.GetTransform();
    // Fitted by the last pass, on the same screen, and nothing noted on it since (a root
    // object's pose is its own): where it is.
    if (since == 0 || transform.Parent() || transform.ChangedAt() > since) FitToScreen();
    if (since > 0 && transform.SubtreeChangedAt() <= since) return;
    LayOutBelow(root, m_SizeEpoch, since);
}

void Canvas::AddRaycastSteps(const RectTransform& rect) const
{
    const GameObject& object = rect.GetGameObject();
    if (!Shown(object)) return;
    // Whether a mask is on is read at each test, as are the geometry and the graphics' switches.
    const RectMask2D* mask = FindUiComponent<RectMask2D>(object);
    const std::size_t maskStep = m_RaycastSteps.size();
    if (mask) m_RaycastSteps.push_back({.Mask = mask, .MaskRect = &rect});
    // Reverse drawing order: later siblings, and children over their parent, are on top.
    const auto& children = rect.GetTransform().Children();
    for (std::size_t i = children.size(); i-- > 0;)
        if (const RectTransform* child = RectOf(*children[i])) AddRaycastSteps(*child);
    // Not a target is not shown to the pointer: turning that on or off is a structural change.
    if (Graphic* graphic = FindUiComponent<Graphic>(object); graphic && graphic->RaycastTarget())
        m_RaycastSteps.push_back({.Target = graphic});
    if (!mask) return;
    // A mask with nothing to clip changes no answer.
    if (m_RaycastSteps.size() == maskStep + 1)
        m_RaycastSteps.pop_back();
    else
        m_RaycastSteps[maskStep].SkipTo = static_cast<std::uint32_t>(m_RaycastSteps.size());
}

const std::vector<Canvas::RaycastStep>& Canvas::RaycastSteps() const
{
    const std::uint64_t structure = WatchedChanges::StructureRevision();
    if (m_RaycastStructure != structure)
    {
        m_RaycastSteps.clear();
        AddRaycastSteps(GetRectTransform());
        m_RaycastStructure = structure;
    }
    return m_RaycastSteps;
}

template <class Hit> void Canvas::RaycastSteps(glm::vec2 screenPoint, Hit&& hit) const
{
    if (!IsActiveAndEnabled()) return;
    const std::vector<RaycastStep>& steps = RaycastSteps();
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const RaycastStep& step = steps[i];
        if (step.Mask)
        {
            if (step.Mask->IsEnabled() && !step.MaskRect->ContainsScreenPoint(screenPoint))
                i = step.SkipTo - 1;
        }
        else if (Graphic& graphic = *step.Target; graphic.IsEnabled() && graphic.RaycastTarget() &&
                                                  graphic.Raycast(screenPoint) && hit(graphic))
            return;
    }
}

Graphic* Canvas::Raycast(glm::vec2 screenPoint) const
{
    Graphic* found = nullptr;
    RaycastSteps(screenPoint,
                 [&](Graphic& graphic)
                 {
                     found = &graphic;
                     return true;
                 });
    return found;
}

void Canvas::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const
{
    RaycastSteps(screenPoint,
                 [&](Graphic& graphic)
                 {
                     out.push_back(&graphic);
                     return false;
                 });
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
    // Room for a screenful of buttons, so that a hit test in play allocates nothing.
    m_RaycastSteps.reserve(32);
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
