/*
 * Installs a RecordingAndroidBridge as the current bridge, makes the Java calls of a share intent
 * through the wrapper classes, and compares the recorded lines with the expected script.
 */
#include "engine/app/AndroidBridge.h"
#include "engine/app/AndroidJavaClass.h"
#include "engine/app/AndroidJavaObject.h"
#include "engine/app/RecordingAndroidBridge.h"
#include <gtest/gtest.h>

using namespace engine;

TEST(AndroidBridge, TheDesktopBridgeRecordsAShareIntentCallByCall)
{
    auto owned = std::make_unique<RecordingAndroidBridge>();
    // Taken before ownership moves into AndroidBridge, so the test can still read the log. It must
    // not be used after the bridge is replaced at the end.
    RecordingAndroidBridge& bridge = *owned;
    AndroidBridge::Set(std::move(owned));
    EXPECT_FALSE(AndroidBridge::Current().IsDevice());

    AndroidJavaClass intentClass("android.content.Intent");
    AndroidJavaObject intent("android.content.Intent");
    EXPECT_FALSE(intent.IsNull());
    // The recorder answers a static string field with its own full name, which then shows up as an
    // argument in later lines.
    const std::string action = intentClass.GetStatic<std::string>("ACTION_SEND");
    EXPECT_EQ(action, "android.content.Intent.ACTION_SEND");
    intent.Call<AndroidJavaObject>("setAction", action);
    intent.Call<AndroidJavaObject>("setType", "text/plain");
    intent.Call<AndroidJavaObject>("putExtra", intentClass.GetStatic<std::string>("EXTRA_SUBJECT"),
                                   "Say \"hi\"");
    AndroidJavaClass player(AndroidBridge::PlayerClass);
    const AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    EXPECT_FALSE(activity.IsNull());
    const AndroidJavaObject chooser =
        intentClass.CallStatic<AndroidJavaObject>("createChooser", intent, "Share your high score");
    activity.Call("startActivity", chooser);
    // For a method that returns an int, the recorder gives 0.
    EXPECT_EQ(activity.Call<int>("getTaskId"), 0);

    const std::string p = AndroidBridge::PlayerClass;
    // Returned objects are numbered even when the test drops them: the intent is #1, the three
    // setter results take #2 to #4, the activity is #5 and the chooser #6. Creating an
    // AndroidJavaClass and calling IsNull leave no line.
    EXPECT_EQ(bridge.Lines(), (std::vector<std::string>{
                                  "new android.content.Intent()",
                                  "android.content.Intent.ACTION_SEND",
                                  "#1.setAction(\"android.content.Intent.ACTION_SEND\")",
                                  "#1.setType(\"text/plain\")",
                                  "android.content.Intent.EXTRA_SUBJECT",
                                  "#1.putExtra(\"android.content.Intent.EXTRA_SUBJECT\", \"Say \\\"hi\\\"\")",
                                  p + ".currentActivity",
                                  "android.content.Intent.createChooser(#1, \"Share your high score\")",
                                  "#5.startActivity(#6)",
                                  "#5.getTaskId()",
                              }));
    EXPECT_EQ(bridge.Calls()[2].What, AndroidCall::Kind::Call);
    // The bridge is shared state, so the recorder is taken out again for the tests that follow.
    AndroidBridge::Set(nullptr);
}
