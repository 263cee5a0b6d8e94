#include "kick/ShotReaction.h"
#include "audio/AudioClipSet.h"
#include "audio/SoundData.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "game/LevelObject.h"
#include "kick/Ball.h"
#include "kick/SoccerGoal.h"
#include <cmath>

static const engine::Registrar<ShotReaction> Registration("ShotReaction");

void ShotReaction::Start()
{
    eventbus::EventHandler::Subscribe(Events::OnKick, this, &ShotReaction::OnKick);
    eventbus::EventHandler::Subscribe(Events::OnGoalResult, this, &ShotReaction::OnGoalResult);
}

void ShotReaction::OnDestroy()
{
    eventbus::EventHandler::Unsubscribe(Events::OnKick, this, &ShotReaction::OnKick);
    eventbus::EventHandler::Unsubscribe(Events::OnGoalResult, this, &ShotReaction::OnGoalResult);
}

void ShotReaction::OnKick(glm::vec3)
{
    m_Watching = true;
    m_AnsweredMiss = false;
}

void ShotReaction::OnGoalResult(bool isWin)
{
    // A goal is answered as it goes in, even after a miss was called (it came in off the post).
    if (isWin && (m_Watching || m_AnsweredMiss))
        Answer(ShotAnswer::Goal);
    else if (!isWin && m_Watching)
        Answer(ShotAnswer::Missed);
}

void ShotReaction::Update()
{
    if (!m_Watching) return;
    const LevelManager* levels = LevelManager::Instance();
    const Ball* ball = levels ? levels->Ball() : nullptr;
    if (!ball) return;
    // Once kicked the ball is carried again only in the keeper's hands.
    const engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
    if (body && body->IsKinematic())
    {
        Answer(ShotAnswer::Saved);
        return;
    }
    // Past the line outside the mouth: the goal's trigger spans the mouth, from the line back.
    const LevelObject* level = levels->CurrentLevelObject();
    const SoccerGoal* goal = level ? level->Goal() : nullptr;
    const engine::BoxCollider* mouth = goal ? goal->GetComponent<engine::BoxCollider>() : nullptr;
    if (!mouth) return;
    const glm::vec3 half = mouth->Size() * 0.5f;
    const glm::vec3 at =
        goal->GetTransform().InverseTransformPoint(ball->GetTransform().Position()) - mouth->Center();
    const bool pastLine = at.z > -half.z;
    const bool outside = std::abs(at.x) > half.x + MissMargin || at.y > half.y + MissMargin;
    // Off the woodwork: at the line and coming back out.
    const bool atLine = at.z > -half.z - ReboundReach;
    const bool comingBack =
        body && glm::dot(body->Velocity(), goal->GetTransform().Forward()) < -ReboundSpeed;
    if ((pastLine && outside) || (atLine && comingBack)) Answer(ShotAnswer::Missed);
}

void ShotReaction::Answer(ShotAnswer answer)
{
    m_Watching = false;
    m_AnsweredMiss = answer == ShotAnswer::Missed;
    if (answer == ShotAnswer::Saved) GameManager::PlaySound(&SoundData::SaveSounds);
    const LevelManager* levels = LevelManager::Instance();
    const Ball* ball = levels ? levels->Ball() : nullptr;
    const glm::vec3 where = ball ? ball->GetTransform().Position() : glm::vec3(0.0f);
    eventbus::EventHandler::Execute(Events::OnShotAnswer, answer, where);
}
