#include "HandGesture.h"
#include "ClipDefinition.h"
#include "Curve.h"
#include "GltfDocument.h"
#include <cmath>

namespace contentgen
{

namespace
{
struct PathKey
{
    float Time;
    float X;
    float Y;
};

/// `start` and `end` bracket the drawn part; before `start` and after `end` the hand rests or
/// travels back to where the next loop begins.
std::string BuildGesture(const std::string& name, float length, const std::vector<PathKey>& path, float start,
                         float end)
{
    std::vector<float> times, xs, ys;
    for (const PathKey& k : path)
    {
        times.push_back(k.Time);
        xs.push_back(k.X);
        ys.push_back(k.Y);
    }
    const Curve x(times, xs), y(times, ys);

    GltfDocument doc;
    const int hand = doc.AddNode("Hand", {path.front().X, path.front().Y, 0.0f});
    doc.SetRoot(hand);
    const int frames = static_cast<int>(std::lround(length * ClipFrameRate));
    std::vector<float> keyTimes;
    GltfDocument::Channel move{hand, "translation", {}};
    for (int f = 0; f <= frames; ++f)
    {
        const float t = static_cast<float>(f) / ClipFrameRate;
        keyTimes.push_back(t);
        move.Values.insert(move.Values.end(), {x(t), y(t), 0.0f});
    }
    Json extras = Json::object();
    extras["loop"] = true;
    extras["events"] = Json::array({Json::object({{"time", start}, {"function", "OnAnimationStart"}}),
                                    Json::object({{"time", end}, {"function", "OnAnimationEnd"}})});
    doc.AddAnimation(name, keyTimes, {move}, std::move(extras));
    return doc.Serialize();
}
} // namespace

std::vector<HandGesture> BuildHandGestures()
{
    std::vector<HandGesture> gestures;
    // Steering: press in the middle, drag right, all the way left, back to the middle, lift.
    gestures.push_back({"TutorialHandSwipe", BuildGesture("TutorialHandSwipe", 2.4f,
                                                          {{0.0f, 0.0f, 0.0f},
                                                           {0.15f, 0.0f, 0.0f},
                                                           {0.65f, 220.0f, -12.0f},
                                                           {1.35f, -220.0f, -12.0f},
                                                           {1.8f, 0.0f, 0.0f},
                                                           {2.4f, 0.0f, 0.0f}},
                                                          0.15f, 1.9f)});
    // Shooting: a stroke from the bottom of the screen curving up towards the top right corner
    // of the goal, then the hand drifts back down to start again.
    gestures.push_back({"TutorialHandStroke", BuildGesture("TutorialHandStroke", 2.4f,
                                                           {{0.0f, 0.0f, -320.0f},
                                                            {0.2f, 0.0f, -320.0f},
                                                            {0.55f, 40.0f, -60.0f},
                                                            {0.9f, 150.0f, 260.0f},
                                                            {1.25f, 150.0f, 260.0f},
                                                            {2.2f, 0.0f, -320.0f},
                                                            {2.4f, 0.0f, -320.0f}},
                                                           0.2f, 1.1f)});
    return gestures;
}

} // namespace contentgen
