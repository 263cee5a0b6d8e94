#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiDrawItem.h"
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine
{

class Graphic;
class RectMask2D;
class RectTransform;

/// The root of a screen-space UI, drawn over the 3D scene. It sizes its rectangle to the screen
/// in canvas units: a reference resolution (a portrait phone, 1080 x 1920) scaled to the screen
/// by a factor that follows the screen's width, its height, or a blend of the two. Its Transform
/// maps canvas units to screen pixels, so every UI object below it has its world position in
/// pixels. Canvases with a higher sorting order draw over (and take pointer hits before) lower ones.
class Canvas final : public Behaviour
{
public:
    static constexpr glm::vec2 DefaultReferenceResolution{1080.0f, 1920.0f};

    /// How the scale factor follows a screen whose shape differs from the reference.
    enum class ScreenMatchMode
    {
        /// By the width, the height, or a blend of the two (`MatchWidthOrHeight`).
        MatchWidthOrHeight,
        /// The larger scale that keeps the whole reference on screen: the canvas is at least the
        /// reference resolution in both directions, so nothing authored for it is cut off, and a
        /// screen of another shape adds room at the sides or at the top and bottom.
        Expand,
        /// The smaller scale that fills the screen with reference: the canvas is at most the
        /// reference resolution in both directions.
        Shrink,
    };

    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order)
    {
        m_SortingOrder = order;
        GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    }
    glm::vec2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution)
    {
        m_ReferenceResolution = resolution;
        GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    }
    /// 0 (the default) scales with the screen's width, 1 with its height; between blends the two
    /// logarithmically.
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match)
    {
        m_MatchWidthOrHeight = match;
        GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    }
    ScreenMatchMode MatchMode() const { return m_ScreenMatchMode; }
    void SetMatchMode(ScreenMatchMode mode)
    {
        m_ScreenMatchMode = mode;
        GetTransform().NoteChange(WatchedChanges::Kind::Structure);
    }

    /// Screen pixels per canvas unit, as of the last layout pass.
    float ScaleFactor() const { return m_ScaleFactor; }
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution,
                                float matchWidthOrHeight);
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 referenceResolution, ScreenMatchMode mode,
                                float matchWidthOrHeight);

    /// True unless the canvas is below another one (then it is a plain part of that one).
    bool IsRootCanvas() const;
    RectTransform& GetRectTransform() const;

    /// Fits the canvas to the screen, then places every rectangle below it, parents first,
    /// running content size fitters and layout groups on the way.
    void UpdateLayout();
    /// The same for what changed since the WatchedChanges revision `since`, when a pass laid
    /// everything out at that revision (the event system's layout phase); 0 lays out everything.
    void UpdateLayoutSince(std::uint64_t since);
    /// The topmost raycast-target graphic under a screen point (pixels), or null.
    Graphic* Raycast(glm::vec2 screenPoint) const;
    /// Every raycast-target graphic under a screen point, topmost first.
    void RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) const;
    /// The graphics of active objects in drawing order: parents before children, later siblings on top.
    void CollectDrawList(std::vector<UiDrawItem>& out) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Canvas>& t);

private:
    /// One step of a hit test, in the order a walk down the canvas meets it, topmost first: a
    /// mask, which when missed skips what it clips, or a graphic that may take the hit.
    struct RaycastStep
    {
        Graphic* Target = nullptr;
        const RectMask2D* Mask = nullptr;
        const RectTransform* MaskRect = nullptr;
        /// For a mask: the step after the last one it clips.
        std::uint32_t SkipTo = 0;
    };

    void FitToScreen();
    /// The hit test's steps for the current structure: what is shown, in which order, with
    /// which graphics and masks. Geometry and the switches are read at each test.
    const std::vector<RaycastStep>& RaycastSteps() const;
    void AddRaycastSteps(const RectTransform& rect) const;
    /// Calls `hit(Graphic&)` for each graphic under the point, topmost first, until it returns true.
    template <class Hit> void RaycastSteps(glm::vec2 screenPoint, Hit&& hit) const;

    int m_SortingOrder = 0;
    glm::vec2 m_ReferenceResolution = DefaultReferenceResolution;
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;
    /// What the scale factor was worked out from.
    struct ScaledFor
    {
        glm::vec2 Screen{0.0f};
        glm::vec2 ReferenceResolution{0.0f};
        ScreenMatchMode Mode = ScreenMatchMode::MatchWidthOrHeight;
        float Match = 0.0f;
        bool operator==(const ScaledFor&) const = default;
    };
    ScaledFor m_ScaledFor;
    bool m_Scaled = false;
    /// Counts the screen sizes laid out for: hidden objects are laid out once for each.
    std::uint64_t m_SizeEpoch = 1;
    glm::vec2 m_LaidOutScreen{0.0f};
    /// Pointers move every frame while the UI's structure rarely changes: the walk down the
    /// hierarchy is made once for each structure (WatchedChanges::StructureRevision).
    mutable std::vector<RaycastStep> m_RaycastSteps;
    mutable std::uint64_t m_RaycastStructure = 0;
};

template <> struct EnumNames<Canvas::ScreenMatchMode>
{
    static constexpr std::pair<Canvas::ScreenMatchMode, const char*> Values[] = {
        {Canvas::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
        {Canvas::ScreenMatchMode::Expand, "Expand"},
        {Canvas::ScreenMatchMode::Shrink, "Shrink"},
    };
    static constexpr std::size_t Count = std::size(Values);
};

} // namespace engine
