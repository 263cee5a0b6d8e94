/*
 * Loads animator controllers from JSON through an AssetDatabase and checks both the result and the
 * faults. SetUp writes three small clips to a temporary content folder, since the controller
 * refers to them by asset name. One test reads the example whole and looks at its parameters,
 * states, blends, transitions and behaviours. The parameterised test changes one piece of the same
 * example per case and expects a ContentError that names the file, the place and the cause.
 */
#include "engine/animation/AnimatorController.h"
#include "AnimationRig.h"
#include "GltfWriter.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/reflect/ContentError.h"
#include <gtest/gtest.h>
#include <string>

using namespace engine;
using Kind = AnimatorController::ParameterKind;

namespace
{

/// Stands in for the game's idle behaviour: an authored count.
class TestIdleBehaviour : public StateMachineBehaviour
{
public:
    static void Reflect(TypeBuilder<TestIdleBehaviour>& t)
    {
        // The field name is the JSON key, so the example's "m_AnimationCount" sets this member.
        t.Field("m_AnimationCount", &TestIdleBehaviour::m_AnimationCount);
    }
    // Differs from the 3 in the example, so a behaviour whose field was never read would show up
    // as 4.
    int m_AnimationCount = 4;
};
// Makes the type known by the name the JSON gives in "type". Without it the example would fail to
// load, as the UnknownBehaviour case does on purpose.
const BehaviourRegistrar<TestIdleBehaviour> IdleRegistration("TestIdleBehaviour");

/// The contract's example controller, over clips of this test's own.
const char* const Example = R"({"type": "AnimatorController",
 "parameters": [{"name": "Horizontal", "kind": "Float", "default": 0}, {"name": "Vertical", "kind": "Float"},
                {"name": "IsMoving", "kind": "Bool", "default": true}, {"name": "IsKicking", "kind": "Bool"},
                {"name": "AbilityIndex", "kind": "Int", "default": 2}, {"name": "IdleBlend", "kind": "Float"}],
 "defaultState": "Locomotion",
 "states": [
   {"name": "Locomotion", "speed": 1,
    "motion": {"blend": "2D", "parameters": ["Horizontal", "Vertical"],
               "children": [{"clip": {"asset": "Animations/Idle"}, "position": [0, 0]},
                            {"clip": {"asset": "Animations/Run"}, "position": [0, 1]}]},
    "behaviours": [{"type": "TestIdleBehaviour", "m_AnimationCount": 3}],
    "transitions": [{"to": "Kick", "conditions": [{"parameter": "IsKicking", "mode": "If"}], "duration": 0.1, "hasExitTime": false}]},
   {"name": "Idle", "motion": {"blend": "1D", "parameter": "IdleBlend",
                               "children": [{"clip": {"asset": "Animations/Run"}, "threshold": 1}, {"clip": {"asset": "Animations/Idle"}, "threshold": 0}]}},
   {"name": "Kick", "motion": {"clip": {"asset": "Animations/Kick"}},
    "transitions": [{"to": "Locomotion", "conditions": [], "hasExitTime": true, "exitTime": 0.95, "duration": 0.15}]},
   {"name": "Fall", "motion": {"clip": {"asset": "Animations/Kick"}}}
 ],
 "anyStateTransitions": [{"to": "Fall", "conditions": [{"parameter": "AbilityIndex", "mode": "Equals", "threshold": 3}], "duration": 0.1}]
})";

class AnimatorControllerTest : public ::testing::Test
{
protected:
    // Runs before each case of the fault test too, as that fixture derives from this one. The
    // clips must exist there, or a missing asset could be reported in place of the fault under
    // test.
    void SetUp() override
    {
        for (const char* name : {"Idle", "Run", "Kick"})
        {
            GltfWriter clip;
            const int root = clip.AddNode("Root");
            const int hips = clip.AddNode("Hips", root, {0, 1, 0});
            // Two keys, at 0 and 1 s, both with no rotation (x, y, z, w = 0, 0, 0, 1). The pose is
            // of no interest here; the controller only needs clips that load.
            clip.AddAnimation(name, {{hips, "rotation", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}}});
            // The file's path below the root, less its extension, is the asset name the example
            // uses: "Animations/Idle".
            clip.Write(m_Content.Root() / "Animations" / (std::string(name) + ".gltf"));
        }
    }

    // Destroyed after the test body's locals, so the folder is still there while a database reads
    // from it.
    rig::TempContent m_Content;
};

} // namespace

TEST_F(AnimatorControllerTest, ReadsStatesBlendsTransitionsAndBehaviours)
{
    m_Content.Write("Animators/Player.json", Example);
    AssetDatabase database(m_Content.Root());
    const auto* controller = database.Load<AnimatorController>("Animators/Player");
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(controller->IsCompiled());

    // An ASSERT and not an EXPECT, because the lines below index into the list and must not run if
    // it is shorter.
    ASSERT_EQ(controller->Parameters().size(), 6u);
    EXPECT_EQ(controller->Parameters()[2].Kind, Kind::Bool);
    // "default": true on a Bool is kept as the number 1.
    EXPECT_EQ(controller->Parameters()[2].Default.Value, 1.0f);
    EXPECT_EQ(controller->Parameters()[4].Default.Value, 2.0f);
    // The id is the hash of the name, the same one callers work out to set the parameter.
    EXPECT_EQ(controller->Parameters()[0].Id, Animator::StringToHash("Horizontal"));
    EXPECT_EQ(controller->DefaultState(), 0);
    ASSERT_EQ(controller->States().size(), 4u);

    const auto& locomotion = controller->States()[0];
    EXPECT_EQ(locomotion.Motion.Blend, AnimatorController::BlendKind::Blend2D);
    ASSERT_EQ(locomotion.Motion.Children.size(), 2u);
    // Compares pointers: loading the same name again from this database gives the clip the
    // controller already holds.
    EXPECT_EQ(locomotion.Motion.Children[1].Clip, database.Load<AnimationClip>("Animations/Run"));
    EXPECT_EQ(locomotion.Motion.Children[1].Position, glm::vec2(0, 1));
    ASSERT_EQ(locomotion.Behaviours.size(), 1u);
    // The prototype is held by its base type; the cast is right because the example names
    // TestIdleBehaviour for this state.
    EXPECT_EQ(static_cast<const TestIdleBehaviour&>(*locomotion.Behaviours[0].Prototype).m_AnimationCount, 3);
    ASSERT_EQ(locomotion.Transitions.size(), 1u);
    // The target's name has become an index into States(): Kick is the third state, so 2.
    EXPECT_EQ(locomotion.Transitions[0].ToIndex, 2);
    EXPECT_FLOAT_EQ(locomotion.Transitions[0].Duration, 0.1f);

    // 1D children are kept in threshold order whatever order they are authored in.
    const auto& idle = controller->States()[1];
    // The example lists Run (threshold 1) before Idle (threshold 0), so Idle in first place shows
    // they were sorted.
    EXPECT_EQ(idle.Motion.Children[0].Clip, database.Load<AnimationClip>("Animations/Idle"));

    const auto& kick = controller->States()[2];
    ASSERT_EQ(kick.Motion.Children.size(), 1u);
    EXPECT_TRUE(kick.Transitions[0].HasExitTime);
    EXPECT_FLOAT_EQ(kick.Transitions[0].ExitTime, 0.95f);
    ASSERT_EQ(controller->AnyStateTransitions().size(), 1u);
    EXPECT_EQ(controller->AnyStateTransitions()[0].ToIndex, 3);
    EXPECT_EQ(controller->AnyStateTransitions()[0].Conditions[0].Mode,
              AnimatorController::ConditionMode::Equals);
    // Idle, Run and Kick are counted once each, although each of them is used by two states.
    EXPECT_EQ(controller->Clips().size(), 3u);
}

// One edit to the example and what the resulting error must say. `From` has to match the example's
// text exactly, spaces included.
struct FaultCase
{
    const char* Name;
    const char* From; ///< replaced in the example...
    const char* To;   ///< ...by this
    const char* Path; ///< JSON path the message must name
    const char* Text; ///< and a piece of its wording
};

class AnimatorControllerFaultTest : public AnimatorControllerTest,
                                    public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(AnimatorControllerFaultTest, FaultsNameTheFileAndThePlace)
{
    const FaultCase c = GetParam();
    std::string json = Example;
    // Finds the first match only, so text that occurs more than once is changed just in its first
    // place. That place decides the expected path.
    const std::size_t at = json.find(c.From);
    // Stops the case if the example no longer holds this text; otherwise it would go on with
    // nothing to replace.
    ASSERT_NE(at, std::string::npos) << c.From;
    json.replace(at, std::string(c.From).size(), c.To);
    m_Content.Write("Animators/Broken.json", json);
    AssetDatabase database(m_Content.Root());
    try
    {
        database.Load("Animators/Broken");
        // Reached only if the broken file loads without an error.
        FAIL() << "loaded";
    }
    catch (const ContentError& e)
    {
        // The message is searched for three pieces, not compared whole, so its other wording may
        // change. It is streamed into each check to show what came instead.
        const std::string message = e.what();
        EXPECT_NE(message.find("Broken.json"), std::string::npos) << message;
        EXPECT_NE(message.find(c.Path), std::string::npos) << message;
        EXPECT_NE(message.find(c.Text), std::string::npos) << message;
    }
}

// Indices in the paths count from 0. The Kick clip, for example, is used by states 2 and 3, but
// only its first use is replaced, so MissingClip expects /states/2/motion/clip. DuplicateState
// renames the fourth state, which gives /states/3/name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorControllerFaultTest,
    ::testing::Values(
        FaultCase{"UnknownTarget", R"("to": "Kick")", R"("to": "Kik")", "/states/0/transitions/0/to",
                  "no state named 'Kik'"},
        FaultCase{"UnknownParameter", R"("parameter": "IsKicking")", R"("parameter": "Kicking")",
                  "/states/0/transitions/0/conditions/0/parameter", "no parameter named"},
        FaultCase{"BoolTestedAsNumber", R"("parameter": "IsKicking", "mode": "If")",
                  R"("parameter": "IsKicking", "mode": "Greater")",
                  "/states/0/transitions/0/conditions/0/mode", "\"If\" or \"IfNot\""},
        FaultCase{"UnknownMode", R"("mode": "Equals")", R"("mode": "Equal")",
                  "/anyStateTransitions/0/conditions/0/mode", "unknown value 'Equal'"},
        FaultCase{"BlendOnABool", R"("parameters": ["Horizontal", "Vertical"])",
                  R"("parameters": ["Horizontal", "IsMoving"])", "/states/0/motion/parameters/1",
                  "Float or Int"},
        FaultCase{"MissingClip", R"({"asset": "Animations/Kick"})", R"({"asset": "Animations/Kik"})",
                  "/states/2/motion/clip", "no asset 'Animations/Kik'"},
        FaultCase{"UnknownBehaviour", R"("type": "TestIdleBehaviour")", R"("type": "IdleBehavior")",
                  "/states/0/behaviours/0/type", "unknown state behaviour type 'IdleBehavior'"},
        FaultCase{"BadBehaviourField", R"("m_AnimationCount": 3)", R"("m_AnimationCount": "three")",
                  "/states/0/behaviours/0/m_AnimationCount", "whole number"},
        FaultCase{"UnknownDefaultState", R"("defaultState": "Locomotion")", R"("defaultState": "Walk")",
                  "/defaultState", "no state named 'Walk'"},
        FaultCase{"TransitionThatNeverWaits", R"("conditions": [], "hasExitTime": true)",
                  R"("conditions": [], "hasExitTime": false)", "/states/2/transitions/0/conditions",
                  "needs \"hasExitTime\": true"},
        FaultCase{"DuplicateState", R"("name": "Fall")", R"("name": "Kick")", "/states/3/name",
                  "defined twice"},
        FaultCase{"WholeNumberForInt", R"("kind": "Int", "default": 2)", R"("kind": "Int", "default": 2.5)",
                  "/parameters/4/default", "whole number"},
        FaultCase{"UnknownField", R"("speed": 1,)", R"("sped": 1,)", "/states/0/sped",
                  "unknown field 'sped'"}),
    [](const auto& info) { return std::string(info.param.Name); });
