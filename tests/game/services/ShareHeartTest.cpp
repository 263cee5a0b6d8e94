/*
 * Exercises the share and heart buttons and the counters beside them. A share click copies the
 * invitation to the clipboard and shows a notice, or, when the installed Android bridge reports a
 * device, makes a series of Java calls that are recorded as text lines. The request then counts as
 * in progress until a frame runs with the game in focus. Bridge and clipboard are reached through
 * static calls, so tests install or overwrite them before clicking, and the fixture removes the
 * bridge at the end.
 */
#include "ServicesFixture.h"
#include "engine/app/AndroidBridge.h"
#include "engine/app/Clipboard.h"
#include "engine/app/RecordingAndroidBridge.h"
#include "engine/ui/TextLabel.h"
#include "services/Share_Heart.h"

namespace
{
constexpr const char* StorePage = "https://play.google.com/store/apps/details?id=com.goalrush.test";
constexpr const char* Buttons = "ShareCanvas/Buttons";

/// The recording bridge, answering as a device would: the share goes through it.
class DeviceBridge final : public engine::AndroidBridge
{
public:
    // The one answer not passed on to the recorder; it sends the share through Java calls instead
    // of the clipboard.
    bool IsDevice() const override { return true; }
    engine::AndroidValue NewObject(std::string_view className,
                                   std::vector<engine::AndroidValue> args) override
    {
        return m_Recorder.NewObject(className, std::move(args));
    }
    engine::AndroidValue GetStatic(std::string_view className, std::string_view field,
                                   engine::AndroidReturn returns) override
    {
        return m_Recorder.GetStatic(className, field, returns);
    }
    engine::AndroidValue CallStatic(std::string_view className, std::string_view method,
                                    std::vector<engine::AndroidValue> args,
                                    engine::AndroidReturn returns) override
    {
        return m_Recorder.CallStatic(className, method, std::move(args), returns);
    }
    engine::AndroidValue Call(const engine::AndroidJavaObject& target, std::string_view method,
                              std::vector<engine::AndroidValue> args, engine::AndroidReturn returns) override
    {
        return m_Recorder.Call(target, method, std::move(args), returns);
    }
    std::vector<std::string> Lines() const { return m_Recorder.Lines(); }

private:
    engine::RecordingAndroidBridge m_Recorder;
};

class ShareHeartTest : public servicestest::ServicesFixture
{
protected:
    // The bridge is set statically and would outlast the test, so it is dropped here; this also
    // runs for tests that installed none.
    ~ShareHeartTest() override { engine::AndroidBridge::Set(nullptr); }

    // The component belongs to the spawned world, so the reference must not be used after m_World
    // is replaced.
    Share_Heart& SpawnShare()
    {
        Spawn({{"pressedFirstButton", false}});
        Frames(1);
        return *Find(Buttons).GetComponent<Share_Heart>();
    }
    void ClickShare() { ButtonAt(std::string(Buttons) + "/Share/Button").Click(); }
    // `which` is the name of a child of the buttons: "Heart" reads
    // ShareCanvas/Buttons/Heart/Count/Text.
    std::string Counter(const char* which) const
    {
        return Find(std::string(Buttons) + "/" + which + "/Count/Text")
            .GetComponent<engine::TextLabel>()
            ->Text();
    }
};
} // namespace

TEST_F(ShareHeartTest, OnTheDesktopTheInvitationIsCopiedAndANoticeShowsForAMoment)
{
    Share_Heart& share = SpawnShare();
    // Overwrites whatever was there, so the match below can only come from this click.
    engine::Clipboard::SetText("");
    ClickShare();

    EXPECT_EQ(engine::Clipboard::GetText(), share.ShareMessage());
    // The message ends with the link, and the size check makes sure that something stands before
    // it.
    EXPECT_TRUE(share.ShareMessage().ends_with(StorePage));
    EXPECT_GT(share.ShareMessage().size(), std::string(StorePage).size())
        << "the shipped invitation has a text";
    EXPECT_TRUE(Find(std::string(Buttons) + "/LinkCopied").ActiveInHierarchy());
    Frames(1);
    EXPECT_FALSE(share.IsProcessing()) << "the game kept the focus: the request is over";
    Seconds(Share_Heart::CopiedNoticeSeconds + 0.1);
    EXPECT_FALSE(Find(std::string(Buttons) + "/LinkCopied").ActiveInHierarchy());
}

TEST_F(ShareHeartTest, OnADeviceTheShareSheetIsOpenedThroughTheBridge)
{
    auto bridge = std::make_unique<DeviceBridge>();
    // Set takes ownership of the bridge, so the plain pointer is taken before the move; it stays
    // usable until the fixture's destructor clears the bridge.
    DeviceBridge* device = bridge.get();
    engine::AndroidBridge::Set(std::move(bridge));
    Share_Heart& share = SpawnShare();
    ClickShare();

    const std::vector<std::string> lines = device->Lines();
    const std::string text = share.ShareMessage();
    // "#1" is the recorder's label for the first object made, here the Intent. Reading a static
    // field logs its full name, and the same name then appears quoted where the value is passed
    // on.
    const std::vector<std::string> expected = {
        "new android.content.Intent()",
        "android.content.Intent.ACTION_SEND",
        "#1.setAction(\"android.content.Intent.ACTION_SEND\")",
        "#1.setType(\"text/plain\")",
        "android.content.Intent.EXTRA_SUBJECT",
        "#1.putExtra(\"android.content.Intent.EXTRA_SUBJECT\", \"Invite\")",
        "android.content.Intent.EXTRA_TEXT",
        "#1.putExtra(\"android.content.Intent.EXTRA_TEXT\", \"" + text + "\")",
        std::string(engine::AndroidBridge::PlayerClass) + ".currentActivity",
        "android.content.Intent.createChooser(#1, \"Share your high score\")",
    };
    // Ten calls are listed and startActivity must follow, so at least 11 lines are needed;
    // stopping here also keeps the indexing below in range.
    ASSERT_GE(lines.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "call " << i;
    // Matched by a fragment only, so the object numbers in this last call are left open.
    EXPECT_NE(lines.back().find(".startActivity(#"), std::string::npos) << lines.back();
    EXPECT_FALSE(Find(std::string(Buttons) + "/LinkCopied").ActiveInHierarchy());
}

TEST_F(ShareHeartTest, ASecondTapWhileTheShareSheetIsUpIsIgnored)
{
    Share_Heart& share = SpawnShare();
    ClickShare();
    m_World->NotifyFocus(false); // the share sheet takes the screen
    // Without focus even three frames do not end the request, whereas one frame is enough when
    // focus is kept.
    Frames(3);
    ASSERT_TRUE(share.IsProcessing());
    // A marker that a second share would replace with the invitation.
    engine::Clipboard::SetText("untouched");
    ClickShare();
    EXPECT_EQ(engine::Clipboard::GetText(), "untouched");

    m_World->NotifyFocus(true);
    Frames(1);
    EXPECT_FALSE(share.IsProcessing());
    ClickShare();
    EXPECT_EQ(engine::Clipboard::GetText(), share.ShareMessage());
}

TEST_F(ShareHeartTest, TheHeartOpensTheStorePageWithoutCountingAsARating)
{
    SpawnShare();
    ButtonAt(std::string(Buttons) + "/Heart/Button").Click();
    EXPECT_EQ(engine::OpenURL::Opened(), std::vector<std::string>{StorePage});
    EXPECT_TRUE(Logged(StorePage));
    // The key must stay absent, so opening the store from the heart does not mark the app as
    // rated.
    EXPECT_FALSE(engine::Prefs::HasKey("isAppRated"));
}

TEST_F(ShareHeartTest, TheCountersStayInTheirRanges)
{
    for (std::uint64_t seed = 1; seed <= 40; ++seed)
    {
        // A fresh world for each seed removes the previous canvas, so Counter reads the numbers
        // drawn for this seed. Seeding comes before the spawn because the counters are filled by
        // the time SpawnShare returns.
        m_World = std::make_unique<engine::World>();
        engine::Random::InitState(seed);
        SpawnShare();
        const int heart = std::stoi(Counter("Heart"));
        const int share = std::stoi(Counter("Share"));
        EXPECT_GE(heart, 1000);
        EXPECT_LE(heart, 1999);
        EXPECT_GE(share, 500);
        EXPECT_LE(share, 999);
    }
}
