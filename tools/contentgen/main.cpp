// contentgen: writes the built-in character and ball models, their clips, the animator
// controllers, the shop icons and the stadium into a content folder. Output is deterministic: run it again
// and git stays clean.
//
//   contentgen --out DIR      write Models/, Animations/, Animators/, UI/Icons/, Scenery/ and
//                             Textures/ under DIR
//   contentgen --report       print how each clip moves (lengths, root motion, ground contact)
#include "CharacterModel.h"
#include "ClipDefinition.h"
#include "ContentWriter.h"
#include <cstdio>
#include <exception>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace
{
using namespace contentgen;

int Usage()
{
    std::fprintf(stderr, "usage: contentgen --out CONTENT_DIR | --report\n");
    return 2;
}

/// Lowest point of the reference skin over a clip, and how far its IK targets were out of reach.
void ReportClip(const ClipDefinition& clip)
{
    const CharacterStyle& style = CharacterStyles().front();
    const RestOffsets rest = MakeRestOffsets(style.Body);
    const std::array<MeshData, BoneCount> meshes = BuildCharacterMeshes(style);
    const int frames = static_cast<int>(clip.Length * ClipFrameRate + 0.5f);
    float lowest = 1e9f, highest = -1e9f;
    int lowestFrame = 0;
    Bone lowestBone = Bone::Hips;
    float reach = 0.0f;
    Pose last;
    for (int f = 0; f <= frames; ++f)
    {
        float miss = 0.0f;
        const Pose pose = clip.Sample(static_cast<float>(f) / ClipFrameRate).Solve(&miss);
        reach = std::max(reach, miss);
        const auto world = ForwardKinematics(rest, pose);
        float frameLow = 1e9f;
        Bone frameBone = Bone::Hips;
        for (int b = 0; b < BoneCount; ++b)
            for (const glm::vec3& p : meshes[b].Positions)
            {
                const float y = glm::vec3(world[b] * glm::vec4(p, 1.0f)).y;
                if (y < frameLow)
                {
                    frameLow = y;
                    frameBone = static_cast<Bone>(b);
                }
            }
        if (frameLow < lowest)
        {
            lowest = frameLow;
            lowestFrame = f;
            lowestBone = frameBone;
        }
        highest = std::max(highest, frameLow);
        last = pose;
    }
    std::printf(
        "%-18s %5.2fs %-4s root (%5.2f, %5.2f, %5.2f)  lowest %6.3f m (frame %d, %s), highest lowest %6.3f, "
        "IK miss %.3f m",
        clip.Name.c_str(), clip.Length, clip.Loop ? "loop" : "once", last.RootPosition.x, last.RootPosition.y,
        last.RootPosition.z, lowest, lowestFrame, std::string(BoneName(lowestBone)).c_str(), highest, reach);
    for (const ClipEvent& e : clip.Events)
        std::printf("  %s@%.2f", e.Argument.empty() ? e.Function.c_str() : e.Argument.c_str(), e.Time);
    std::printf("\n");
}

/// A bone's position over a clip, frame by frame, for eyeballing paths.
void TraceBone(const ClipDefinition& clip, Bone bone)
{
    const RestOffsets rest = MakeRestOffsets(ReferenceProportions());
    const int frames = static_cast<int>(clip.Length * ClipFrameRate + 0.5f);
    std::printf("%s %s:\n", clip.Name.c_str(), std::string(BoneName(bone)).c_str());
    for (int f = 0; f <= frames; ++f)
    {
        const Pose pose = clip.Sample(static_cast<float>(f) / ClipFrameRate).Solve();
        const glm::vec3 p = glm::vec3(ForwardKinematics(rest, pose)[Index(bone)][3]) + pose.RootPosition;
        std::printf("  %2d  %6.3f %6.3f %6.3f\n", f, p.x, p.y, p.z);
    }
}
} // namespace

int main(int argc, char** argv)
{
    try
    {
        if (argc == 3 && std::string(argv[1]) == "--out")
        {
            const std::size_t count = WriteContent(argv[2], GenerateContent());
            std::printf("contentgen: wrote %zu files under %s\n", count, argv[2]);
            return 0;
        }
        if (argc >= 2 && std::string(argv[1]) == "--report")
        {
            for (const ClipDefinition& clip : HumanoidClips())
            {
                if (argc == 4 && clip.Name == argv[2])
                {
                    for (int b = 0; b < BoneCount; ++b)
                        if (BoneName(static_cast<Bone>(b)) == argv[3]) TraceBone(clip, static_cast<Bone>(b));
                }
                else if (argc == 2)
                    ReportClip(clip);
            }
            return 0;
        }
        return Usage();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "contentgen: %s\n", e.what());
        return 1;
    }
}
