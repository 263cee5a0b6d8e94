/*
 * Runs the shop window: it switches between pages, rebuilds the preview models from the saved
 * selection and keeps the preview camera aligned with its area. Awake collects the pages and
 * detaches the preview stage, so the other methods must show, hide and destroy that stage
 * themselves. Open activates the window, sets the page, rebuilds the previews and fits the camera,
 * in that order. A tile's selection comes back through Refresh(true), which also renews the
 * current page.
 */
#include "ui/UIShopWindow.h"
#include "economy/BallData.h"
#include "economy/SkinData.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/SaveManager.h"
#include "ui/UIShopPage.h"
#include <vector>

static const engine::Registrar<UIShopWindow> Registration("UIShopWindow");

void UIShopWindow::Reflect(engine::TypeBuilder<UIShopWindow>& type)
{
    type.Field("m_SkinAnimator", &UIShopWindow::m_SkinAnimator)
        .Field("m_SkinContainer", &UIShopWindow::m_SkinContainer)
        .Field("m_BallContainer", &UIShopWindow::m_BallContainer)
        .Field("m_PreviewStage", &UIShopWindow::m_PreviewStage)
        .Field("m_PreviewCamera", &UIShopWindow::m_PreviewCamera)
        .Field("m_PreviewArea", &UIShopWindow::m_PreviewArea)
        .Operation<&UIShopWindow::Close>("Close");
}

namespace
{
void DestroyChildrenImmediate(engine::Transform& parent)
{
    while (parent.ChildCount() > 0)
        parent.GetGameObject().GetWorld().DestroyImmediate(parent.GetChild(0)->GetGameObject());
}
} // namespace

void UIShopWindow::Awake()
{
    // Only pages active now are found: a page authored hidden never joins the window.
    std::vector<UIShopPage*> pages;
    GetGameObject().GetComponentsInChildren<UIShopPage>(pages);
    // Keyed by page, so of two pages with the same key the later one found wins.
    for (UIShopPage* page : pages)
        m_ShopPages[page->Page()] = page;

    if (m_PreviewStage) m_PreviewStage->SetParent(nullptr, false);
    // A mask has one bit per layer, so the shift leaves this camera the "UI" layer alone; a layer
    // index of 5, say, would give 32.
    if (m_PreviewCamera) m_PreviewCamera->SetCullingMask(1u << engine::Layers::FromName("UI"));
}

void UIShopWindow::OnEnable()
{
    // Detached in Awake, the stage no longer inherits the window's active state and has to be
    // switched along with it.
    if (m_PreviewStage) m_PreviewStage->GetGameObject().SetActive(true);
}

void UIShopWindow::OnDisable()
{
    if (m_PreviewStage) m_PreviewStage->GetGameObject().SetActive(false);
}

void UIShopWindow::OnDestroy()
{
    // Out of the window's hierarchy, the stage would outlive it.
    if (m_PreviewStage) GetWorld().Destroy(m_PreviewStage->GetGameObject());
}

void UIShopWindow::LateUpdate()
{
    // Repeated each frame, so the viewport follows changes of screen size or layout.
    FitPreviewCamera();
}

void UIShopWindow::Open(ShopPage page)
{
    GetGameObject().SetActive(true);
    SetPage(page);
    Refresh(false);
    // Laid out now, so the preview camera draws in the right place on the window's first frame.
    if (m_PreviewArea)
        if (engine::Canvas* canvas = m_PreviewArea->RootCanvas()) canvas->UpdateLayout();
    FitPreviewCamera();
}

void UIShopWindow::SetPage(ShopPage page)
{
    for (auto& [key, shopPage] : m_ShopPages)
        if (shopPage) shopPage->GetGameObject().SetActive(false);
    // If the window lacks the page, all pages stay hidden and m_CurrentPage keeps its earlier
    // value.
    const auto found = m_ShopPages.find(page);
    if (found == m_ShopPages.end() || !found->second) return;
    found->second->GetGameObject().SetActive(true);
    m_CurrentPage = found->second;
}

void UIShopWindow::Refresh(bool refreshPage)
{
    // Cleared at once, so the old and new models never stand in the container together. A missing
    // selection or template leaves its container empty.
    if (m_SkinContainer) DestroyChildrenImmediate(*m_SkinContainer);
    if (m_BallContainer) DestroyChildrenImmediate(*m_BallContainer);

    engine::World& world = GetWorld();
    const SkinData* skin = SaveManager::CurrentSkinData();
    if (m_SkinContainer && skin && skin->Template())
        if (engine::GameObject* model = skin->Template()->Instantiate(world, m_SkinContainer.Get()))
        {
            if (auto* animator = model->GetComponent<engine::Animator>())
                animator->SetController(m_SkinAnimator);
            SetUILayer(*model);
        }
    const BallData* ball = SaveManager::CurrentBallData();
    if (m_BallContainer && ball && ball->Template())
        if (engine::GameObject* model = ball->Template()->Instantiate(world, m_BallContainer.Get()))
            SetUILayer(*model);

    // Kept to the end: when a tile's click led here, this destroys that tile.
    if (refreshPage && m_CurrentPage) m_CurrentPage->Refresh();
}

void UIShopWindow::Close()
{
    // Only hides: the models and tiles stay, and the next Open replaces the models.
    GetGameObject().SetActive(false);
}

void UIShopWindow::SetUILayer(engine::GameObject& obj)
{
    // The layer is set on each object separately; a part left out would be missed by the preview
    // camera's mask.
    for (engine::Transform* child : obj.GetTransform().Children())
        SetUILayer(child->GetGameObject());
    obj.SetLayer(engine::Layers::FromName("UI"));
}

void UIShopWindow::FitPreviewCamera()
{
    if (!m_PreviewCamera || !m_PreviewArea) return;
    const glm::vec2 screen(static_cast<float>(engine::Screen::Width()),
                           static_cast<float>(engine::Screen::Height()));
    // Guards the divisions below; the camera keeps its previous rectangle.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    const engine::Rect area = m_PreviewArea->ScreenRect();
    // Turns pixels into fractions of the screen: on 1000 by 2000, an area at (100, 1000) sized
    // (800, 600) becomes (0.1, 0.5) sized (0.8, 0.3).
    m_PreviewCamera->SetRect({area.Min / screen, area.Size / screen});
}
