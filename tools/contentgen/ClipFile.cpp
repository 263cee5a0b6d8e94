/*
 * Turns one clip into glTF text by sampling its pose function at a fixed rate and solving each
 * pose into bone rotations. The length is checked first, then the skeleton nodes are made, then
 * the solved poses are collected once and read again for each channel. Root channels are written
 * for root-motion clips alone, while hips translation and bone rotations are written for any clip.
 */
#include "ClipDefinition.h"
#include "GltfDocument.h"
#include <array>
#include <cmath>
#include <stdexcept>

namespace contentgen
{

namespace
{
void PushQuat(std::vector<float>& values, glm::quat q)
{
    // Neighbouring keys on the same hemisphere, so linear blending takes the short way round.
    if (values.size() >= 4)
    {
        const std::size_t n = values.size();
        // Values are stored as x, y, z, w, the glTF order, while this constructor takes w first,
        // hence n - 1 before n - 4.
        const glm::quat previous(values[n - 1], values[n - 4], values[n - 3], values[n - 2]);
        if (glm::dot(previous, q) < 0.0f) q = -q;
    }
    q = glm::normalize(q);
    values.insert(values.end(), {q.x, q.y, q.z, q.w});
}

void PushVec(std::vector<float>& values, const glm::vec3& v)
{
    values.insert(values.end(), {v.x, v.y, v.z});
}

Json EventsJson(const ClipDefinition& clip)
{
    Json events = Json::array();
    for (const ClipEvent& e : clip.Events)
    {
        // Both ends are allowed; anything beyond them aborts the build.
        if (e.Time < 0.0f || e.Time > clip.Length)
            throw std::invalid_argument("clip '" + clip.Name + "' has an event outside its length");
        Json entry = Json::object();
        entry["time"] = Quantize(e.Time, 1e-4f);
        entry["function"] = e.Function;
        if (!e.Argument.empty()) entry["string"] = e.Argument;
        events.push_back(std::move(entry));
    }
    return events;
}
} // namespace

std::string BuildClipFile(const ClipDefinition& clip)
{
    // Rounds before comparing, since float products can miss a whole number slightly: 20/30 s
    // gives 20 frames, while 0.55 s gives 16.5 and throws.
    const int frames = static_cast<int>(std::lround(clip.Length * ClipFrameRate));
    if (std::abs(frames - clip.Length * ClipFrameRate) > 1e-3f || frames < 1)
        throw std::invalid_argument("clip '" + clip.Name + "' must last a whole number of frames");

    GltfDocument doc;
    const RestOffsets rest = MakeRestOffsets(ReferenceProportions());
    const int root = doc.AddNode("Root");
    doc.SetRoot(root);
    std::array<int, BoneCount> nodes{};
    for (int i = 0; i < BoneCount; ++i)
    {
        const Bone bone = static_cast<Bone>(i);
        nodes[i] = doc.AddNode(std::string(BoneName(bone)), rest[i]);
        // Reads the parent's node index, so the Bone order has to put a parent before its
        // children.
        doc.AddChild(bone == Bone::Hips ? root : nodes[Index(Parent(bone))], nodes[i]);
    }

    std::vector<float> times;
    std::vector<Pose> poses;
    // The bound is inclusive so that a key lands on the clip's end: 1.5 s gives 46 keys.
    for (int f = 0; f <= frames; ++f)
    {
        const float t = static_cast<float>(f) / ClipFrameRate;
        times.push_back(t);
        poses.push_back(clip.Sample(t).Solve());
    }

    std::vector<GltfDocument::Channel> channels;
    bool turns = false;
    // A w of 1 or -1 means no turn; if that holds throughout, the root rotation channel is left
    // out.
    for (const Pose& pose : poses)
        turns = turns || std::abs(pose.RootRotation.w) < 1.0f - 1e-6f;
    if (clip.RootMotion)
    {
        GltfDocument::Channel move{root, "translation", {}};
        for (const Pose& pose : poses)
            PushVec(move.Values, pose.RootPosition);
        channels.push_back(std::move(move));
        if (turns)
        {
            GltfDocument::Channel turn{root, "rotation", {}};
            for (const Pose& pose : poses)
                PushQuat(turn.Values, pose.RootRotation);
            channels.push_back(std::move(turn));
        }
    }
    GltfDocument::Channel hips{nodes[Index(Bone::Hips)], "translation", {}};
    for (const Pose& pose : poses)
        PushVec(hips.Values, pose.HipsPosition);
    channels.push_back(std::move(hips));
    for (int i = 0; i < BoneCount; ++i)
    {
        GltfDocument::Channel rotation{nodes[i], "rotation", {}};
        for (const Pose& pose : poses)
            PushQuat(rotation.Values, pose.Rotations[i]);
        channels.push_back(std::move(rotation));
    }

    Json extras = Json::object();
    extras["loop"] = clip.Loop;
    extras["events"] = EventsJson(clip);
    doc.AddAnimation(clip.Name, times, channels, std::move(extras));
    return doc.Serialize();
}

} // namespace contentgen
