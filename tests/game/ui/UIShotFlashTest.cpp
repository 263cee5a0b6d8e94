/*
 * Sends shot answers over the event bus and follows the word on the canvas through its burst, hold
 * and fade. The waits are built from UIShotFlash's own time constants, so they keep step when
 * those are tuned.
 */
#include "ui/UIShotFlash.h"
#include "UiGameFixture.h"
#include "core/Events.h"
#include "core/eventbus/EventHandler.h"
#include "engine/core/Transform.h"

namespace
{
class UIShotFlashTest : public UiGameFixture
{
protected:
    static constexpr const char* Word = "ShotFlash/Text";

    void Answer(ShotAnswer answer)
    {
        eventbus::EventHandler::Execute(Events::OnShotAnswer, answer, glm::vec3(0.0f, 1.0f, 33.5f));
    }
    // Reads x alone, which stands for the size of the whole word.
    float Scale() const { return Find("ShotFlash").GetTransform().LocalScale().x; }
};
} // namespace

TEST_F(UIShotFlashTest, EachAnswerHasItsWordWhichBurstsInHoldsAndFades)
{
    SpawnCanvas();
    Frame();
    EXPECT_FALSE(Shown(Word)) << "nothing to answer yet";
    const struct
    {
        ShotAnswer Answer;
        const char* Text;
    } cases[] = {{ShotAnswer::Goal, "GOAL!"}, {ShotAnswer::Saved, "SAVED!"}, {ShotAnswer::Missed, "MISSED!"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        Answer(c.Answer);
        EXPECT_TRUE(Shown(Word)) << "at once";
        EXPECT_EQ(Text(Word), c.Text);
        EXPECT_EQ(Text("ShotFlash/Shadow"), c.Text);
        EXPECT_LT(Scale(), 1.0f) << "it starts small";
        // At 0.7 of the pop the word is past full size; the next wait brings the total to 1.7
        // pops, by which time it must have settled at exactly 1.
        Advance(UIShotFlash::PopTime * 0.7);
        EXPECT_GT(Scale(), 1.0f) << "bursts in larger than its size";
        Advance(UIShotFlash::PopTime);
        EXPECT_FLOAT_EQ(Scale(), 1.0f) << "and settles";
        Advance(UIShotFlash::HoldTime);
        EXPECT_TRUE(Shown(Word));
        Advance(UIShotFlash::FadeTime + 0.1);
        EXPECT_FALSE(Shown(Word)) << "gone again before the result window";
    }
}

TEST_F(UIShotFlashTest, TheNextMenuPutsItAway)
{
    SpawnCanvas();
    Frame();
    Answer(ShotAnswer::Goal);
    Frame();
    m_Game->SetStage(Stage::Menu);
    // Checked with no frame in between: the stage change itself must hide the word, not the fade
    // running out.
    EXPECT_FALSE(Shown(Word));
}
