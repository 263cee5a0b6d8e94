#pragma once
#include "core/ShotAnswer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/GameManager.h"
#include <glm/vec3.hpp>

namespace engine
{
class TextLabel;
template <class T> class TypeBuilder;
} // namespace engine

/// The word that answers a shot across the middle of the screen: "GOAL!" the moment the ball is
/// in, "SAVED!" as the keeper holds it, "MISSED!" as it goes past. It bursts in larger than its
/// size, settles, holds and fades; a new stage (the next level's menu) puts it away.
class UIShotFlash : public engine::Behaviour
{
public:
    /// Seconds the word grows in, stays, and fades out.
    static constexpr float PopTime = 0.22f;
    static constexpr float HoldTime = 1.4f;
    static constexpr float FadeTime = 0.35f;

    /// What the flash says for an answer.
    static const char* Word(ShotAnswer answer);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<UIShotFlash>& type);

private:
    void OnShotAnswer(ShotAnswer answer, glm::vec3 where);
    void OnStageChanged(GameManager::GameStage stage);
    void Show(bool shown);

    engine::Ref<engine::TextLabel> m_Text;
    engine::Ref<engine::TextLabel> m_Shadow;
    glm::vec4 m_GoalColor{1.0f, 0.84f, 0.18f, 1.0f};
    glm::vec4 m_SavedColor{0.62f, 0.86f, 1.0f, 1.0f};
    glm::vec4 m_MissedColor{0.92f, 0.92f, 0.92f, 1.0f};
    glm::vec4 m_Color{1.0f};
    float m_Age = -1.0f;
};
