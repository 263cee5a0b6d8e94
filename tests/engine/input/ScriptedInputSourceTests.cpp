/*
 * Plays timelines of pointer and key events through Input, checks frame by frame what a game would
 * read back, and then checks that bad timelines are refused with a message naming the file and the
 * JSON path. A test builds a source from JSON or from pushed events, hands it to Input, steps the
 * fixture's world and queries Input after each frame. Input takes ownership of the source, so a
 * test that pushes more events later keeps only a reference to it. Input and Screen are static
 * state shared between tests, which is why the fixture resets both on the way in and on the way
 * out.
 */
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/reflect/ContentError.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace engine;

namespace
{
// Not exact in binary, so the summed clock can land a hair beside times such as 0.3. Loops that
// must stop on an exact frame therefore compare with a slack of 1e-9.
constexpr double FrameTime = 1.0 / 120.0;

/// A world stepping at the headless frame rate, with Input sampling at the start of its frames.
class ScriptedInputTest : public ::testing::Test
{
protected:
    // Reset comes first so that keys or sources left by another test can't leak in. The size is
    // set before any frame runs, as the expected pixels below are worked out from 540 by 960.
    void SetUp() override
    {
        Input::Reset();
        Screen::SetSize(540, 960);
        Input::Attach(m_World);
    }
    // Runs before the fixture is destroyed, so Input is reset while the world it was attached to
    // still exists.
    void TearDown() override
    {
        Input::Reset();
        Screen::SetSize(Screen::DefaultWidth, Screen::DefaultHeight);
    }

    // Starts a JSON timeline as Input's source. The pointer id must be set and the reference taken
    // before the move, which leaves the local pointer empty; the object itself stays where it is.
    // The reference holds only as long as Input keeps this source.
    ScriptedInputSource& Play(const char* timeline, int pointerId = InputEvent::MousePointer)
    {
        auto source = ScriptedInputSource::FromJson(nlohmann::json::parse(timeline), "test.json");
        source->SetPointerId(pointerId);
        ScriptedInputSource& ref = *source;
        Input::SetSource(std::move(source));
        return ref;
    }
    void Frame() { m_World.Step(FrameTime); }
    // Game time of the frame that ran last. An event stamped with this time is picked up by the
    // next frame.
    double Now() const { return m_World.GetClock().Time; }

    World m_World;
};

// Expected button readings after a given number of frames. Down and Up each last a single frame,
// and Held is already false in the frame that reports Up.
struct PointerFrame
{
    int Frame;
    bool Down;
    bool Held;
    bool Up;
};

// The parameter is the pointer id given to the source, so each test runs once as the mouse and
// once as finger 0. The mouse button readings must be the same for both.
class ScriptedPointerTest : public ScriptedInputTest, public ::testing::WithParamInterface<int>
{
};
} // namespace

// Frame k runs at game time k/120: 0.05 is frame 6, 0.1 is frame 12. The second press and its
// release both fall inside frame 24; the release waits for frame 25 so the tap is not lost.
TEST_P(ScriptedPointerTest, ReproducesPressHoldAndReleaseFrames)
{
    Play(R"({"events": [
        {"t": 0.05, "pointer": "down", "x": 0.25, "y": 0.75},
        {"t": 0.1, "pointer": "up"},
        {"t": 0.195, "pointer": "down", "x": 0.5, "y": 0.5},
        {"t": 0.199, "pointer": "up"}]})",
         GetParam());

    // Rows sit on both sides of each change, such as 5, 6 and 7 around the first press. They must
    // stay in ascending order, because the loop below can only step forwards.
    const PointerFrame expected[] = {
        {5, false, false, false},  {6, true, true, false},   {7, false, true, false},
        {11, false, true, false},  {12, false, false, true}, {13, false, false, false},
        {23, false, false, false}, {24, true, true, false},  {25, false, false, true},
        {26, false, false, false},
    };
    int frame = 0;
    for (const PointerFrame& row : expected)
    {
        // Frames between two rows run unchecked: going from row 7 to row 11 steps four times
        // before the next comparison.
        while (frame < row.Frame)
        {
            Frame();
            ++frame;
        }
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(Input::GetMouseButtonDown(0), row.Down);
        EXPECT_EQ(Input::GetMouseButton(0), row.Held);
        EXPECT_EQ(Input::GetMouseButtonUp(0), row.Up);
        // x is 0.25 × 540 = 135, and y is flipped to (1 - 0.75) × 960 = 240. The next event is a
        // release, not a move, so no glide shifts the point.
        if (frame == 6)
        {
            // Top-left fractions in the file, bottom-left pixels on screen.
            EXPECT_EQ(Input::MousePosition(), glm::vec2(135.0f, 240.0f));
        }
    }
}

TEST_P(ScriptedPointerTest, AFingerShowsAsATouchAndTheMouseAsNone)
{
    Play(R"({"events": [{"t": 0.0, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.02, "pointer": "up"}]})",
         GetParam());
    // Ids from 0 up count as fingers; the mouse's id has to be negative for its run to take the
    // other branch.
    const bool finger = GetParam() >= 0;
    Frame();
    // An assertion rather than an expectation, because GetTouch(0) below needs a touch to exist.
    ASSERT_EQ(Input::TouchCount(), finger ? 1 : 0);
    if (finger)
    {
        EXPECT_EQ(Input::GetTouch(0).FingerId, 0);
        EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Began);
    }
    // The second frame, at about 0.017, is still ahead of the release at 0.02, and the finger has
    // not moved.
    Frame();
    if (finger)
    {
        EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Stationary);
    }
    Frame(); // 0.025: released
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    if (finger)
    {
        EXPECT_EQ(Input::GetTouch(0).Phase, TouchPhase::Ended);
    }
    // The touch is still listed in the frame that reports Ended and is gone one frame later.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(MouseAndFinger, ScriptedPointerTest, ::testing::Values(InputEvent::MousePointer, 0));

TEST_F(ScriptedInputTest, GlidesLinearlyTowardsTheNextMove)
{
    Play(R"({"events": [
        {"t": 0.1, "pointer": "down", "x": 0.2, "y": 0.5},
        {"t": 0.2, "pointer": "move", "x": 0.6, "y": 0.25},
        {"t": 0.3, "pointer": "up", "x": 0.9, "y": 0.25}]})");

    int glideFrames = 0;
    // Stops at frame 35 (0.2917), the last one before the release. Without the slack, rounding in
    // the clock could let frame 36 slip into the loop and break the checks after it.
    while (Now() + FrameTime < 0.3 - 1e-9)
    {
        Frame();
        const double t = Now();
        // Before the press there is no glide to compare with.
        if (t < 0.1 - 1e-9) continue;
        // Share of the glide covered, held at 1 once the move's time has passed. At t = 0.15 it is
        // 0.5, giving the fraction (0.4, 0.375) and the pixel (216, 600).
        const float along = static_cast<float>(std::min((t - 0.1) / 0.1, 1.0));
        const glm::vec2 fraction =
            glm::vec2(0.2f, 0.5f) + (glm::vec2(0.6f, 0.25f) - glm::vec2(0.2f, 0.5f)) * along;
        SCOPED_TRACE("t " + std::to_string(t));
        EXPECT_NEAR(Input::MousePosition().x, fraction.x * 540.0f, 1e-3f);
        EXPECT_NEAR(Input::MousePosition().y, (1.0f - fraction.y) * 960.0f, 1e-3f);
        glideFrames += t < 0.2 - 1e-9 ? 1 : 0;
    }
    // Makes sure the loop really checked the glide. Frames 12 to 23 lie from 0.1 up to 0.2, which
    // makes twelve; one is allowed to fall off at the edge.
    EXPECT_GE(glideFrames, 11);
    // An "up" is not glided to: the pointer stays at the move's end until the release lands.
    EXPECT_NEAR(Input::MousePosition().x, 0.6f * 540.0f, 1e-3f);
    // Frame 36, at 0.3: the release lands and the pointer jumps straight to the release's own
    // position.
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_NEAR(Input::MousePosition().x, 0.9f * 540.0f, 1e-3f);
}

// The same drag over a tenth of the screen's width reads the same on a phone-sized screen and on
// one twice as large; each frame's reading is the frame's movement scaled by 960 / height × 0.1.
TEST_F(ScriptedInputTest, MouseAxesReadTheScaledMovementAtAnyScreenSize)
{
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 1920)})
    {
        // Clears what the previous screen size left behind. The world is not attached again, yet
        // its frames must go on feeding Input.
        Input::Reset();
        Screen::SetSize(size.x, size.y);
        // The world's clock runs on through both passes, so event times are counted from here and
        // not from 0.
        const double start = Now();
        auto source = std::make_unique<ScriptedInputSource>();
        source->Push(TimelineEvent::PointerDown(start, {0.5f, 0.5f}));
        // The file's y counts from the top, so 0.5 to 0.45 is a move up the screen and must read
        // as positive.
        source->Push(TimelineEvent::PointerMove(start + 0.1, {0.6f, 0.45f}));
        source->Push(TimelineEvent::PointerUp(start + 0.2));
        Input::SetSource(std::move(source));
        float sumX = 0.0f;
        float sumY = 0.0f;
        while (Now() < start + 0.2)
        {
            Frame();
            // The larger screen doubles the pixels and halves the scale: 54 × 0.1 and 108 × 0.05
            // both come to 5.4. Vertically, 48 × 0.1 and 96 × 0.05 both come to 4.8.
            const float scale = 960.0f / static_cast<float>(size.y) * 0.1f;
            EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), Input::PointerDelta().x * scale);
            // Mouse axes are not smoothed, unlike the Horizontal axis, which ramps up over several
            // frames.
            EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), Input::GetAxisRaw("Mouse X"));
            sumX += Input::GetAxisRaw("Mouse X");
            sumY += Input::GetAxisRaw("Mouse Y");
        }
        SCOPED_TRACE("screen " + std::to_string(size.x) + "x" + std::to_string(size.y));
        EXPECT_NEAR(sumX, 0.1f * 540.0f * 0.1f, 1e-3f);  // 5.4 at any size
        EXPECT_NEAR(sumY, 0.05f * 960.0f * 0.1f, 1e-3f); // up the screen reads positive
    }
}

TEST_F(ScriptedInputTest, KeysDriveTheHorizontalAxis)
{
    Play(R"({"events": [
        {"t": 0.0, "key": "right", "down": true},
        {"t": 0.5, "key": "a", "down": true},
        {"t": 0.6, "key": "right", "down": false}]})");

    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Right));
    EXPECT_TRUE(Input::GetKey(Key::Right));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // One frame of ramp: 3 × 1/120 = 0.025, while the raw axis is already at 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 120.0f, 1e-5f); // sensitivity 3 per second

    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Right));
    // The ramp needs 1/3 s, or 40 frames, to reach 1, so by 0.45 it must have stopped there
    // exactly. No slack is needed, as one frame more changes nothing.
    while (Now() < 0.45)
        Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Has to end on the very frame that plays the key at 0.5, since GetKeyDown holds for that
    // frame alone.
    while (Now() < 0.5 - 1e-9)
        Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::A));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f); // both sides held cancel out

    while (Now() < 0.6 - 1e-9)
        Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Right));
    EXPECT_FALSE(Input::GetKey(Key::Right));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Snap: turning to the other side starts from 0, not from what is left of +1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 120.0f, 1e-5f);
}

TEST_F(ScriptedInputTest, EveryHorizontalKeyReadsItsSide)
{
    const struct
    {
        // The spelling used in timeline files, also shown when a check fails.
        const char* Name;
        Key Code;
        float Raw;
    } keys[] = {
        {"left", Key::Left, -1.0f}, {"a", Key::A, -1.0f}, {"right", Key::Right, 1.0f}, {"d", Key::D, 1.0f}};
    for (const auto& key : keys)
    {
        // Releases the key held by the previous pass. Otherwise "right" would be played with
        // "left" still down, and the two would cancel to 0.
        Input::Reset();
        auto source = std::make_unique<ScriptedInputSource>();
        // Time 0 is already behind the clock from the second pass on; an event that is overdue
        // plays in the next frame.
        source->Push(TimelineEvent::ForKey(0.0, key.Code, true));
        Input::SetSource(std::move(source));
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), key.Raw) << key.Name;
        // Ties the file's spelling to the same key code, since the event above was built from the
        // code and skipped the name lookup.
        EXPECT_EQ(KeyFromName(key.Name), key.Code);
    }
}

// The autoplayer appends strokes while the game runs.
TEST_F(ScriptedInputTest, PushedEventsPlayLikeAFile)
{
    auto owned = std::make_unique<ScriptedInputSource>();
    // Taken before the move below; events are pushed through it while Input owns the source.
    ScriptedInputSource& source = *owned;
    Input::SetSource(std::move(owned));
    Frame();
    // Stamped with the frame that has just run, so the next frame plays it and is already 1/120 s
    // into the glide: a sixth of the 0.05 s, or 18 of the 108 pixels.
    source.Push(TimelineEvent::PointerDown(Now(), {0.5f, 0.5f}));
    source.Push(TimelineEvent::PointerMove(Now() + 0.05, {0.7f, 0.5f}));
    source.Push(TimelineEvent::PointerUp(Now() + 0.1));
    source.Push(TimelineEvent::ForKey(0.0, Key::Space, true)); // behind the stroke: waits for it

    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    float dragged = Input::PointerDelta().x; // the glide starts at the press's own time
    while (!Input::GetMouseButtonUp(0))
    {
        Frame();
        dragged += Input::PointerDelta().x;
        if (!Input::GetMouseButtonUp(0))
        {
            EXPECT_FALSE(Input::GetKey(Key::Space));
        }
    }
    // The whole glide, 0.2 × 540 = 108 pixels. The sum comes out right only if the movement within
    // the press's own frame is counted too.
    EXPECT_NEAR(dragged, 0.2f * 540.0f, 1e-3f);
    // Space was pushed with time 0 but takes the time of the release before it, so both land in
    // the same frame.
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(source.Finished());
}

TEST_F(ScriptedInputTest, PlayedEventsAreLetGoUnlessTheRunIsRecorded)
{
    for (const bool keep : {false, true})
    {
        SCOPED_TRACE(keep ? "kept" : "let go");
        auto owned = std::make_unique<ScriptedInputSource>();
        ScriptedInputSource& source = *owned;
        source.SetKeepPlayed(keep);
        Input::SetSource(std::move(owned));
        // An hour of a bot's strokes, played as they come.
        double pushed = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            // Kept beyond the loop: the time of the last stroke is the earliest that a later event
            // may have.
            pushed = Now();
            source.Push(TimelineEvent::PointerDown(pushed, {0.5f, 0.5f}));
            source.Push(TimelineEvent::PointerUp(pushed));
            Frame();
        }
        EXPECT_TRUE(source.Finished());
        // 2000 strokes of two events make 4000. When they are not kept, the bound of 300 leaves
        // the source free to drop played events in batches instead of one by one.
        if (keep)
        {
            EXPECT_EQ(source.Events().size(), 4000u);
            EXPECT_EQ(source.ToJson()["events"].size(), 4000u);
        }
        else
            EXPECT_LT(source.Events().size(), 300u);
        // Whatever was let go, the timeline still never runs backwards.
        source.Push(TimelineEvent::PointerDown(0.0, {0.5f, 0.5f}));
        // The press pushed with time 0 is moved up to the last stroke's time. This must hold in
        // both passes, whether or not the earlier events are still stored.
        EXPECT_EQ(source.Events().back().Time, pushed);
    }
}

namespace
{
/// Nested far deeper than any timeline is written: refused, not walked.
const std::string DeepTimeline =
    R"({"events": [{"t": 0, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";

struct BadTimeline
{
    // Becomes part of both the test's name and its temporary file's name, so it must be unique and
    // made of letters and digits.
    const char* Name;
    const char* Text;
    const char* Where;   ///< JSON path the message must name
    const char* Message; ///< part of the message
};

// DeepTimeline has to be defined above this table: globals in one file are initialised from top to
// bottom, and the last row keeps a pointer into that string.
const BadTimeline BadTimelines[] = {
    {"NotJson", R"({"events": [)", "", "malformed JSON"},
    {"NoEvents", R"({})", "/events", "expected an array"},
    {"EventsNotArray", R"({"events": {}})", "/events", "expected an array"},
    {"EventNotObject", R"({"events": [1]})", "/events/0", "must be an object"},
    {"MissingTime", R"({"events": [{"pointer": "down", "x": 0.5, "y": 0.5}]})", "/events/0", "missing time"},
    {"TimeNotNumber", R"({"events": [{"t": "soon", "pointer": "down", "x": 0.5, "y": 0.5}]})", "/events/0",
     "must be a number"},
    {"NegativeTime", R"({"events": [{"t": -1, "key": "left", "down": true}]})", "/events/0", "0 or more"},
    {"TimeGoesBack",
     R"({"events": [{"t": 1.0, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.5, "pointer": "up"}]})",
     "/events/1", "comes before"},
    {"UnknownPointerAction",
     R"({"events": [{"t": 0, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 0.1, "pointer": "move", "x": 0.5, "y": 0.6},
                    {"t": 0.2, "pointer": "up"}, {"t": 0.3, "pointer": "press", "x": 0.5, "y": 0.5}]})",
     "/events/3", "unknown pointer action 'press'"},
    {"PointerNotString", R"({"events": [{"t": 0, "pointer": 1, "x": 0.5, "y": 0.5}]})", "/events/0",
     "must be a string"},
    {"DownWithoutX", R"({"events": [{"t": 0, "pointer": "down", "y": 0.5}]})", "/events/0", "missing \"x\""},
    {"XNotNumber", R"({"events": [{"t": 0, "pointer": "move", "x": "left", "y": 0.5}]})", "/events/0",
     "\"x\" must be a number"},
    {"YOffScreen", R"({"events": [{"t": 0, "pointer": "down", "x": 0.5, "y": 1.5}]})", "/events/0",
     "from 0 to 1"},
    {"UpWithoutDown", R"({"events": [{"t": 0, "pointer": "up"}]})", "/events/0", "not down"},
    {"DownTwice",
     R"({"events": [{"t": 0, "pointer": "down", "x": 0.5, "y": 0.5}, {"t": 1, "pointer": "down", "x": 0.5, "y": 0.5}]})",
     "/events/1", "already down"},
    {"UnknownKey", R"({"events": [{"t": 0, "key": "jump", "down": true}]})", "/events/0",
     "unknown key 'jump'"},
    {"KeyWithoutDown", R"({"events": [{"t": 0, "key": "left"}]})", "/events/0", "\"down\": true or false"},
    {"KeyDownNotBool", R"({"events": [{"t": 0, "key": "left", "down": 1}]})", "/events/0", "\"down\""},
    {"KeyUpWithoutDown", R"({"events": [{"t": 0, "key": "left", "down": false}]})", "/events/0", "not down"},
    {"PointerAndKey", R"({"events": [{"t": 0, "pointer": "up", "key": "left", "down": true}]})", "/events/0",
     "either"},
    {"NeitherPointerNorKey", R"({"events": [{"t": 0}]})", "/events/0", "either"},
    {"MisspelledField", R"({"events": [{"t": 0, "pointer": "down", "x": 0.5, "y": 0.5, "dwon": true}]})",
     "/events/0", "unknown field 'dwon'"},
    {"TimeBeyondADouble", R"({"events": [{"t": 1e400, "pointer": "down", "x": 0.5, "y": 0.5}]})",
     "/events/0/t", "the number 1e400 is out of range"},
    {"NestedTooDeep", DeepTimeline.c_str(), "/events/0/x/0/0/0", "nested more than 64 levels deep"},
};

// GoogleTest finds this by argument lookup, so it must share BadTimeline's namespace. Without it,
// a failing case would be printed as raw bytes.
void PrintTo(const BadTimeline& c, std::ostream* out)
{
    *out << c.Name;
}

// Writes each case to a file of its own in the temporary directory, so that cases running side by
// side don't overwrite one another. TearDown removes it after a failed check too, and removing a
// file that was never written is no error.
class BadTimelineTest : public ::testing::TestWithParam<BadTimeline>
{
protected:
    void TearDown() override { std::filesystem::remove(m_File); }
    std::filesystem::path m_File = std::filesystem::temp_directory_path() /
                                   ("goalrush-timeline-" + std::string(GetParam().Name) + ".json");
};
} // namespace

TEST_P(BadTimelineTest, NamesTheFileAndTheEvent)
{
    {
        // The inner scope closes the stream, so the text is on disk before FromFile reads it.
        std::ofstream out(m_File);
        out << GetParam().Text;
    }
    try
    {
        ScriptedInputSource::FromFile(m_File);
        FAIL() << "accepted a bad timeline";
    }
    catch (const ContentError& e)
    {
        const std::string message = e.what();
        // The path is matched as a beginning, so a row may name only its first part, as the deeply
        // nested case does. An empty path asks just for the file name and the colon.
        EXPECT_NE(message.find(m_File.string() + ": " + GetParam().Where), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTimelineTest, ::testing::ValuesIn(BadTimelines),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ScriptedInputFile, AMissingFileIsNamed)
{
    // Nothing may create this file. A missing file must raise the same ContentError as bad
    // content, so a caller has one type to catch.
    const std::filesystem::path missing =
        std::filesystem::temp_directory_path() / "goalrush-no-such-timeline.json";
    try
    {
        ScriptedInputSource::FromFile(missing);
        FAIL();
    }
    catch (const ContentError& e)
    {
        EXPECT_NE(std::string(e.what()).find(missing.string() + ": cannot be read"), std::string::npos);
    }
}
