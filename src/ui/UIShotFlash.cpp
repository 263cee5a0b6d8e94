/*
 * Puts a word for a shot's outcome on two labels and animates it by age. A shot answer sets the
 * colour and text and puts m_Age at 0; Update then works out scale and alpha from m_Age and adds
 * the frame's time to it. Once the three phases are over, or when the menu stage comes, m_Age goes
 * back to -1, which means nothing is playing. The subscriptions made in Awake are undone in
 * OnDestroy.
 */
#include "ui/UIShotFlash.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/TextLabel.h"
#include <algorithm>

static const engine::Registrar<UIShotFlash> Registration("UIShotFlash");

void UIShotFlash::Reflect(engine::TypeBuilder<UIShotFlash>& type)
{
    type.Field("m_Text", &UIShotFlash::m_Text)
        .Field("m_Shadow", &UIShotFlash::m_Shadow)
        .Field("m_GoalColor", &UIShotFlash::m_GoalColor)
        .Field("m_SavedColor", &UIShotFlash::m_SavedColor)
        .Field("m_MissedColor", &UIShotFlash::m_MissedColor);
}

const char* UIShotFlash::Word(ShotAnswer answer)
{
    switch (answer)
    {
    case ShotAnswer::Goal:
        return "GOAL!";
    case ShotAnswer::Saved:
        return "SAVED!";
    case ShotAnswer::Missed:
        return "MISSED!";
    }
    return "";
}

void UIShotFlash::Awake()
{
    eventbus::EventHandler::Subscribe(Events::OnShotAnswer, this, &UIShotFlash::OnShotAnswer);
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Add({this, &UIShotFlash::OnStageChanged});
    Show(false);
}

void UIShotFlash::OnDestroy()
{
    eventbus::EventHandler::Unsubscribe(Events::OnShotAnswer, this, &UIShotFlash::OnShotAnswer);
    if (GameManager* game = GameManager::Instance())
        game->OnStageChanged().Remove({this, &UIShotFlash::OnStageChanged});
}

void UIShotFlash::Show(bool shown)
{
    // The labels are shown and hidden, not this object: it keeps listening.
    for (const engine::Ref<engine::TextLabel>& label : {m_Text, m_Shadow})
        if (label) label->GetGameObject().SetActive(shown);
}

void UIShotFlash::OnShotAnswer(ShotAnswer answer, glm::vec3)
{
    m_Color = answer == ShotAnswer::Goal    ? m_GoalColor
              : answer == ShotAnswer::Saved ? m_SavedColor
                                            : m_MissedColor;
    for (const engine::Ref<engine::TextLabel>& label : {m_Text, m_Shadow})
        if (label) label->SetText(Word(answer));
    m_Age = 0.0f;
    Show(true);
    // Poses the word at once, so the labels just shown do not appear with the scale and colour
    // left by the flash before.
    Update();
}

void UIShotFlash::OnStageChanged(GameManager::GameStage stage)
{
    if (stage != GameManager::GameStage::Menu) return;
    m_Age = -1.0f;
    Show(false);
}

void UIShotFlash::Update()
{
    if (m_Age < 0.0f) return;
    // The pose uses the age before this frame's time is added, so a new flash starts exactly at
    // age 0 and scale 0.4.
    const float age = m_Age;
    m_Age += engine::Time::DeltaTime();
    if (age > PopTime + HoldTime + FadeTime)
    {
        m_Age = -1.0f;
        Show(false);
        return;
    }
    // Bursts in at 1.3 times its size and settles on it, like a stamp.
    float scale = 1.0f;
    if (age < PopTime)
    {
        const float t = age / PopTime;
        // Grows from 0.4 to 1.3 over the first 60% of the pop, then falls to 1: t = 0.3 gives
        // 0.85, t = 0.8 gives 1.15.
        scale = t < 0.6f ? 0.4f + 0.9f * (t / 0.6f) : 1.3f - 0.3f * ((t - 0.6f) / 0.4f);
    }
    // The phases add up to 1.97 s. The clamp keeps this at 1 until 1.62 s; at 1.795 s it is 0.175
    // / 0.35 = 0.5.
    const float fade = std::clamp((PopTime + HoldTime + FadeTime - age) / FadeTime, 0.0f, 1.0f);
    GetTransform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    if (m_Text) m_Text->SetColor({m_Color.x, m_Color.y, m_Color.z, m_Color.w * fade});
    if (m_Shadow) m_Shadow->SetColor({0.05f, 0.08f, 0.15f, 0.55f * fade});
}
