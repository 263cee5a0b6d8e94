#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"
#include "ui/ShopPage.h"
#include <map>

namespace engine
{
class AnimatorController;
class Camera;
class GameObject;
class RectTransform;
class Transform;
} // namespace engine
class UIShopPage;

/// The shop: a live preview of the selected character skin and ball above a page of item tiles,
/// one page per `ShopPage`. The previews are models on the "UI" layer on a stage far from the
/// pitch, seen by a camera of their own that draws into the window's preview area.
class UIShopWindow : public engine::Behaviour
{
public:
    /// Shows the window on `page` and rebuilds the previews (the tiles stay as they are).
    void Open(ShopPage page);
    /// Hides every page, then shows `page` and makes it current if the window has it.
    void SetPage(ShopPage page);
    /// Rebuilds both previews, and the current page's tiles when `refreshPage`.
    void Refresh(bool refreshPage);
    /// Hides the window; the window's own close control calls it.
    void Close();

    /// The page shown last, or null before the first `SetPage` that found its page.
    UIShopPage* CurrentPage() const { return m_CurrentPage.Get(); }
    engine::Camera* PreviewCamera() const { return m_PreviewCamera.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIShopWindow>& type);

private:
    /// Puts `obj` and everything below it on the "UI" layer, where only the preview camera looks.
    static void SetUILayer(engine::GameObject& obj);
    /// Fits the preview camera's viewport to the preview area as the canvas last laid it out.
    void FitPreviewCamera();

    /// Given to the character preview, so the model stands in its idle pose instead of a T-pose.
    const engine::AnimatorController* m_SkinAnimator = nullptr;
    engine::Ref<engine::Transform> m_SkinContainer;
    engine::Ref<engine::Transform> m_BallContainer;
    /// The root of the preview's models and camera. It is authored inside the window and
    /// taken out of the canvas on creation (the canvas's scale would squash it); it is shown and
    /// hidden with the window, so the camera draws only while the shop is open.
    engine::Ref<engine::Transform> m_PreviewStage;
    engine::Ref<engine::Camera> m_PreviewCamera;
    /// The part of the window the preview camera draws into.
    engine::Ref<engine::RectTransform> m_PreviewArea;

    std::map<ShopPage, engine::Ref<UIShopPage>> m_ShopPages;
    engine::Ref<UIShopPage> m_CurrentPage;
};
