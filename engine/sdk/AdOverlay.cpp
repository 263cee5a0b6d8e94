#include "engine/sdk/AdOverlay.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include <cmath>
#include <string>

namespace engine
{

namespace
{
/// A child rectangle spanning the anchors' box of its parent, inset by nothing.
RectTransform& MakeRect(World& world, Transform& parent, std::string_view name, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 pivot = {0.5f, 0.5f}, glm::vec2 size = {0.0f, 0.0f},
                        glm::vec2 position = {0.0f, 0.0f})
{
    GameObject& object = world.CreateGameObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

TextLabel& MakeLabel(World& world, Transform& parent, std::string_view name, std::string_view text,
                     float size, glm::vec2 anchorMin, glm::vec2 anchorMax)
{
    RectTransform& rect = MakeRect(world, parent, name, anchorMin, anchorMax);
    TextLabel& label = rect.GetGameObject().AddComponent<TextLabel>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    return label;
}
/// A creative's picture is optional: one that is missing or broken leaves the text alone.
const Sprite* LoadSprite(const std::string& path)
{
    AssetDatabase* assets = AssetDatabase::Current();
    if (path.empty() || !assets) return nullptr;
    try
    {
        if (const Sprite* sprite = assets->Load<Sprite>(path)) return sprite;
        Log::Warning("house ad: no sprite " + path);
    }
    catch (const std::exception& e)
    {
        Log::Warning(std::string("house ad: ") + e.what());
    }
    return nullptr;
}
} // namespace

std::string AdOverlay::RewardOffer(const AdReward& reward)
{
    return "Watch to the end: +" + std::to_string(reward.Amount) + " " + reward.Label;
}

std::string AdOverlay::RewardEarned(const AdReward& reward)
{
    return "+" + std::to_string(reward.Amount) + " " + reward.Label + " earned";
}

AdOverlay& AdOverlay::Open(World& world, AdKind kind, const HouseAdCreative& creative, double seconds,
                           const AdReward& reward)
{
    GameObject& root = world.CreateGameObject(ObjectName);
    // The ad outlives a level being unloaded under it, as a network's ad activity would.
    world.DontDestroyOnLoad(root);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(SortingOrder);
    // Laid out by fractions of the screen, on at least the reference's room in both directions,
    // so a landscape window gets a wide ad rather than one squashed into its height.
    canvas.SetMatchMode(Canvas::ScreenMatchMode::Expand);
    AdOverlay& overlay = root.AddComponent<AdOverlay>();
    overlay.m_Kind = kind;
    overlay.m_Seconds = seconds < 0.0 ? 0.0 : seconds;
    overlay.m_OpenedAt = Time::UnscaledTime();
    overlay.m_SavedTimeScale = Time::TimeScale();
    Time::SetTimeScale(0.0f);
    overlay.m_Offered = reward;
    overlay.Build(creative, reward);
    // Show the first second at once rather than from the first Update.
    overlay.Update();
    return overlay;
}

void AdOverlay::Build(const HouseAdCreative& creative, const AdReward& reward)
{
    World& world = GetWorld();
    Transform& root = GetTransform();

    // The backdrop covers the screen and takes every hit, so nothing under the ad reacts.
    RectTransform& backdropRect = MakeRect(world, root, "AdBackdrop", {0.0f, 0.0f}, {1.0f, 1.0f});
    Image& backdrop = backdropRect.GetGameObject().AddComponent<Image>();
    backdrop.SetColor(creative.BackgroundColor);
    Button& backdropButton = backdropRect.GetGameObject().AddComponent<Button>();
    backdropButton.SetColors(glm::vec4(1.0f), glm::vec4(1.0f), glm::vec4(1.0f));
    backdropButton.OnClick().Add(Delegate<void()>(this, &AdOverlay::OnBackdropClicked));

    Transform& content = backdropRect.GetTransform();
    if (const Sprite* sprite = LoadSprite(creative.Sprite))
    {
        RectTransform& pictureRect = MakeRect(world, content, "AdPicture", {0.1f, 0.45f}, {0.9f, 0.85f});
        Image& picture = pictureRect.GetGameObject().AddComponent<Image>();
        picture.SetSprite(sprite);
        picture.SetRaycastTarget(false);
    }
    MakeLabel(world, content, "AdTitle", creative.Title, 96.0f, {0.05f, 0.3f}, {0.95f, 0.42f}).SetBold(true);
    MakeLabel(world, content, "AdText", creative.Text, 54.0f, {0.08f, 0.16f}, {0.92f, 0.3f});
    // The badge keeps to the top-left corner; the countdown stands where the close control will
    // appear, in the top-right one, at any screen shape.
    const bool rewarded = m_Kind == AdKind::Rewarded;
    TextLabel& badge = MakeLabel(world, content, "AdBadge", rewarded ? "Rewarded ad" : "Ad", 40.0f,
                                 {0.0f, 1.0f}, {0.0f, 1.0f});
    badge.GetRectTransform().SetPivot({0.0f, 1.0f});
    badge.GetRectTransform().SetSizeDelta({rewarded ? 300.0f : 110.0f, 70.0f});
    // A rewarded ad is watched for what it pays: it says so, where the eye lands first, on one line
    // just below the corner controls (the countdown, then the close button) so it never runs into them.
    if (rewarded)
    {
        m_Reward = &MakeLabel(world, content, RewardName, RewardOffer(reward), 56.0f, {0.04f, 0.80f},
                              {0.96f, 0.87f});
        m_Reward->SetBold(true);
        m_Reward->SetColor({1.0f, 0.84f, 0.2f, 1.0f});
    }
    badge.GetRectTransform().SetAnchoredPosition({30.0f, -30.0f});
    const glm::vec2 cornerSize(150.0f, 150.0f);
    const glm::vec2 cornerOffset(-30.0f, -30.0f);
    m_Countdown = &MakeLabel(world, content, CountdownName, "", 64.0f, {1.0f, 1.0f}, {1.0f, 1.0f});
    m_Countdown->GetRectTransform().SetPivot({1.0f, 1.0f});
    m_Countdown->GetRectTransform().SetSizeDelta(cornerSize);
    m_Countdown->GetRectTransform().SetAnchoredPosition(cornerOffset);

    RectTransform& closeRect = MakeRect(world, content, CloseButtonName, {1.0f, 1.0f}, {1.0f, 1.0f},
                                        {1.0f, 1.0f}, cornerSize, cornerOffset);
    Image& closeImage = closeRect.GetGameObject().AddComponent<Image>();
    closeImage.SetColor({0.0f, 0.0f, 0.0f, 0.6f});
    closeImage.SetCornerRadius(75.0f);
    Button& close = closeRect.GetGameObject().AddComponent<Button>();
    close.OnClick().Add(Delegate<void()>(this, &AdOverlay::OnCloseClicked));
    MakeLabel(world, closeRect.GetTransform(), "AdCloseLabel", "X", 72.0f, {0.0f, 0.0f}, {1.0f, 1.0f});
    m_Close = &close;
    closeRect.GetGameObject().SetActive(false);
}

int AdOverlay::SecondsLeft() const
{
    if (m_CanClose) return 0;
    const double left = m_Seconds - (Time::UnscaledTime() - m_OpenedAt);
    return left <= 0.0 ? 0 : static_cast<int>(std::ceil(left - 1e-9));
}

void AdOverlay::Update()
{
    if (m_CanClose || m_Closed) return;
    const int left = SecondsLeft();
    if (left > 0)
    {
        if (m_Countdown) m_Countdown->SetText(std::to_string(left));
        return;
    }
    m_CanClose = true;
    if (m_Countdown) m_Countdown->SetText("");
    if (m_Close) m_Close->GetGameObject().SetActive(true);
    if (m_Kind == AdKind::Rewarded)
    {
        if (m_Reward) m_Reward->SetText(RewardEarned(m_Offered));
        m_OnRewardGranted.Invoke();
    }
}

void AdOverlay::Close()
{
    if (!m_CanClose || m_Closed) return;
    m_Closed = true;
    RestoreTime();
    m_OnClosed.Invoke();
    GetWorld().Destroy(GetGameObject());
}

void AdOverlay::OnCloseClicked()
{
    Close();
}

void AdOverlay::OnBackdropClicked()
{
    if (!m_Closed) m_OnClicked.Invoke();
}

void AdOverlay::RestoreTime()
{
    if (m_TimeRestored) return;
    m_TimeRestored = true;
    Time::SetTimeScale(m_SavedTimeScale);
}

void AdOverlay::OnDestroy()
{
    RestoreTime();
    // Taken away without a close (destroyed by other code): the ad is gone all the same.
    if (!m_Closed && !GetWorld().IsShuttingDown())
    {
        m_Closed = true;
        m_OnClosed.Invoke();
    }
}

} // namespace engine
