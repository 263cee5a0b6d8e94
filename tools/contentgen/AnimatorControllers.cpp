#include "AnimatorControllers.h"
#include "Json.h"
#include <algorithm>
#include <iterator>

namespace contentgen
{

namespace
{
// Ability codes the characters write into "AbilityIndex".
constexpr int NoAbility = 0;
constexpr int GoalKeeperCatch = 1;
constexpr int FinishAnimation = 2;
constexpr int Fall = 3;
constexpr int Slide = 4;

Json Clip(const std::string& name)
{
    return Json::object({{"clip", Json::object({{"asset", "Animations/" + name}})}});
}

Json If(const std::string& parameter)
{
    return Json::object({{"parameter", parameter}, {"mode", "If"}});
}
Json IfNot(const std::string& parameter)
{
    return Json::object({{"parameter", parameter}, {"mode", "IfNot"}});
}
Json Equals(const std::string& parameter, int value)
{
    return Json::object({{"parameter", parameter}, {"mode", "Equals"}, {"threshold", value}});
}

Json Transition(const std::string& to, Json conditions, float duration)
{
    return Json::object(
        {{"to", to}, {"conditions", std::move(conditions)}, {"duration", duration}, {"hasExitTime", false}});
}

Json Parameters()
{
    auto parameter = [](const char* name, const char* kind)
    {
        Json p = Json::object({{"name", name}, {"kind", kind}});
        if (std::string(kind) == "Float")
            p["default"] = 0.0f;
        else if (std::string(kind) == "Int")
            p["default"] = 0;
        else
            p["default"] = false;
        return p;
    };
    return Json::array({parameter("Horizontal", "Float"), parameter("Vertical", "Float"),
                        parameter("IsMoving", "Bool"), parameter("IsKicking", "Bool"),
                        parameter("AbilityIndex", "Int"), parameter("AbilityIndexIntData", "Int"),
                        parameter("IdleBlend", "Float")});
}

/// Idle, a blend of variants on "IdleBlend" that `IdleBehaviour` re-rolls on every entry; the
/// behaviour draws from [0, 5.1] for four variants, so the thresholds sit evenly across that.
Json IdleState(const std::vector<std::string>& idles, Json extraTransitions)
{
    Json state = Json::object();
    state["name"] = "Idle";
    state["speed"] = 1.0f;
    if (idles.size() == 1)
        state["motion"] = Clip(idles.front());
    else
    {
        Json children = Json::array();
        for (std::size_t i = 0; i < idles.size(); ++i)
        {
            Json child = Clip(idles[i]);
            static constexpr float Thresholds[] = {0.6f, 1.9f, 3.2f, 4.5f};
            child["threshold"] = Thresholds[std::min(i, std::size(Thresholds) - 1)];
            children.push_back(std::move(child));
        }
        state["motion"] =
            Json::object({{"blend", "1D"}, {"parameter", "IdleBlend"}, {"children", std::move(children)}});
    }
    state["behaviours"] = Json::array({Json::object({{"type", "IdleBehaviour"}, {"m_AnimationCount", 4}})});
    Json transitions = Json::array({Transition("Locomotion", Json::array({If("IsMoving")}), 0.15f)});
    for (Json& t : extraTransitions)
        transitions.push_back(std::move(t));
    state["transitions"] = std::move(transitions);
    return state;
}

/// Moving: idle in the middle, run ahead, side steps either way, blended on the stick input.
Json LocomotionState(const std::string& idle, const std::string& run, const std::string& left,
                     const std::string& right, Json extraTransitions)
{
    auto child = [](const std::string& clip, float x, float y)
    {
        Json c = Clip(clip);
        c["position"] = Json::array({x, y});
        return c;
    };
    Json state = Json::object();
    state["name"] = "Locomotion";
    state["speed"] = 1.0f;
    state["motion"] =
        Json::object({{"blend", "2D"},
                      {"parameters", Json::array({"Horizontal", "Vertical"})},
                      {"children", Json::array({child(idle, 0.0f, 0.0f), child(run, 0.0f, 1.0f),
                                                child(left, -1.0f, 0.0f), child(right, 1.0f, 0.0f)})}});
    Json transitions = Json::array({Transition("Idle", Json::array({IfNot("IsMoving")}), 0.2f)});
    for (Json& t : extraTransitions)
        transitions.push_back(std::move(t));
    state["transitions"] = std::move(transitions);
    return state;
}

Json OneShot(const std::string& name, const std::string& clip, Json transitions = Json::array())
{
    Json state = Json::object();
    state["name"] = name;
    state["speed"] = 1.0f;
    state["motion"] = Clip(clip);
    state["transitions"] = std::move(transitions);
    return state;
}

Json Controller(Json states, Json anyState)
{
    Json c = Json::object();
    c["type"] = "AnimatorController";
    c["parameters"] = Parameters();
    c["defaultState"] = "Idle";
    c["states"] = std::move(states);
    c["anyStateTransitions"] = std::move(anyState);
    return c;
}

Json Ability(int code)
{
    return Equals("AbilityIndex", code);
}
Json Data(int value)
{
    return Equals("AbilityIndexIntData", value);
}

Json Footballer()
{
    const Json toKick = Transition("Kick", Json::array({If("IsKicking")}), 0.1f);
    Json states = Json::array();
    states.push_back(IdleState({"Idle_1", "Idle_2", "Idle_3", "Idle_4"}, Json::array({toKick})));
    states.push_back(LocomotionState("Idle_1", "Run", "StrafeLeft", "StrafeRight", Json::array({toKick})));
    // The kick controller clears "IsKicking" on the clip's closing event.
    states.push_back(
        OneShot("Kick", "Kick", Json::array({Transition("Idle", Json::array({IfNot("IsKicking")}), 0.15f)})));
    states.push_back(OneShot("Fall", "Fall"));
    states.push_back(OneShot("Win", "Win"));
    states.push_back(OneShot("Lose", "Lose"));
    Json any = Json::array();
    any.push_back(Transition("Fall", Json::array({Ability(Fall)}), 0.1f));
    any.push_back(Transition("Win", Json::array({Ability(FinishAnimation), Data(0)}), 0.25f));
    any.push_back(Transition("Lose", Json::array({Ability(FinishAnimation), Data(1)}), 0.25f));
    return Controller(std::move(states), std::move(any));
}

Json Defender()
{
    Json states = Json::array();
    states.push_back(IdleState({"Idle_1", "Idle_2", "Idle_3", "Idle_4"}, Json::array()));
    states.push_back(LocomotionState("Idle_1", "Run", "StrafeLeft", "StrafeRight", Json::array()));
    // The slide ends lying on the pitch; the defender gets up and runs on once the ability is cleared.
    states.push_back(OneShot(
        "Slide", "Slide", Json::array({Transition("Locomotion", Json::array({Ability(NoAbility)}), 0.3f)})));
    Json any = Json::array();
    any.push_back(Transition("Slide", Json::array({Ability(Slide)}), 0.1f));
    return Controller(std::move(states), std::move(any));
}

Json Goalkeeper()
{
    Json states = Json::array();
    states.push_back(IdleState({"KeeperIdle"}, Json::array()));
    states.push_back(
        LocomotionState("KeeperIdle", "Run", "KeeperStrafeLeft", "KeeperStrafeRight", Json::array()));
    states.push_back(OneShot("DiveRight", "KeeperDiveRight"));
    states.push_back(OneShot("DiveLeft", "KeeperDiveLeft"));
    states.push_back(OneShot("Catch", "KeeperCatch"));
    states.push_back(OneShot("Win", "KeeperWin"));
    states.push_back(OneShot("Lose", "KeeperLose"));
    Json any = Json::array();
    // The keeper writes 1 when he stands at or left of his start along world x, which with the
    // goal's facing is his own right: he dives back across, towards the wider part of the goal
    // he has left open, so a shooter who reads his sway beats him at the post he stands by.
    // 2 is a straight catch.
    any.push_back(Transition("DiveLeft", Json::array({Ability(GoalKeeperCatch), Data(1)}), 0.1f));
    any.push_back(Transition("DiveRight", Json::array({Ability(GoalKeeperCatch), Data(0)}), 0.1f));
    any.push_back(Transition("Catch", Json::array({Ability(GoalKeeperCatch), Data(2)}), 0.1f));
    // Finish data 0 means this character's side won: the shot was saved or missed.
    any.push_back(Transition("Win", Json::array({Ability(FinishAnimation), Data(0)}), 0.3f));
    any.push_back(Transition("Lose", Json::array({Ability(FinishAnimation), Data(1)}), 0.3f));
    return Controller(std::move(states), std::move(any));
}
} // namespace

std::vector<ControllerFile> BuildAnimatorControllers()
{
    return {{"Footballer", Footballer().dump(2) + "\n"},
            {"Defender", Defender().dump(2) + "\n"},
            {"Goalkeeper", Goalkeeper().dump(2) + "\n"}};
}

} // namespace contentgen
