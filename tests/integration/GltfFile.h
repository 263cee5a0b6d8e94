/*
 * Loads a glTF document with its embedded binary data and plays back its first animation at a
 * given time. GltfFile does all parsing and decoding in its constructor; later reads go from an
 * accessor through its buffer view to a place in the decoded bytes. ClipSampler pulls key times
 * and values out of a GltfFile once and holds its own copies, so the file object may go away
 * afterwards. Sampling finds the pair of keys around a time and blends them.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

/// A small reader for the glTF files contentgen writes (one embedded base64 buffer, float and
/// unsigned-short accessors), independent of the engine's importer so the content can be checked
/// on its own terms.
class GltfFile
{
public:
    // Throws when the file can't be read, isn't valid JSON or has a first buffer that isn't
    // embedded, so a constructed object has its bytes decoded. Only the buffer at index 0 is
    // loaded.
    explicit GltfFile(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + file.string());
        std::stringstream text;
        text << in.rdbuf();
        Json = nlohmann::json::parse(text.str());
        const std::string uri = Json.at("buffers").at(0).at("uri");
        const std::string prefix = "data:application/octet-stream;base64,";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // starts-with test.
        if (uri.rfind(prefix, 0) != 0) throw std::runtime_error(file.string() + ": buffer is not embedded");
        Buffer = DecodeBase64(uri.substr(prefix.size()));
    }

    nlohmann::json Json;
    // The decoded bytes of the first buffer; the offsets in the JSON count from its start.
    std::vector<std::uint8_t> Buffer;

    // Returns the elements flattened: a VEC3 accessor with a count of 10 gives 30 floats, key n
    // starting at n * 3. The elements must lie tightly packed, since they are copied as one block.
    std::vector<float> Floats(int accessor) const
    {
        const nlohmann::json& a = Json.at("accessors").at(accessor);
        if (a.at("componentType") != 5126) throw std::runtime_error("accessor is not float");
        const std::size_t count = a.at("count").get<std::size_t>() * Components(a.at("type"));
        std::vector<float> values(count);
        const std::uint8_t* data = ViewData(a.at("bufferView"), a.value("byteOffset", 0));
        // Copying the bytes avoids reading floats through a pointer that may not be aligned. glTF
        // data is little-endian, so the host has to be as well.
        std::memcpy(values.data(), data, count * sizeof(float));
        return values;
    }

    // The accessor must hold 16-bit scalars: two bytes are read for each counted element, whatever
    // component type it declares.
    std::vector<std::uint16_t> Indices(int accessor) const
    {
        const nlohmann::json& a = Json.at("accessors").at(accessor);
        std::vector<std::uint16_t> values(a.at("count").get<std::size_t>());
        std::memcpy(values.data(), ViewData(a.at("bufferView"), a.value("byteOffset", 0)), values.size() * 2);
        return values;
    }

    // Returns the first node with this name, or -1. A node without a name compares as the empty
    // string.
    int NodeIndex(const std::string& name) const
    {
        const nlohmann::json& nodes = Json.at("nodes");
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].value("name", "") == name) return static_cast<int>(i);
        return -1;
    }

    // glTF stores only the links from parent to child, so the parent is found by searching every
    // node's child list. A root gives -1.
    int ParentOf(int node) const
    {
        const nlohmann::json& nodes = Json.at("nodes");
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (const auto& child : nodes[i].value("children", nlohmann::json::array()))
                if (child.get<int>() == node) return static_cast<int>(i);
        return -1;
    }

    // A node that leaves out its translation has a zero one by the glTF rules. The result is
    // relative to the parent node.
    glm::vec3 Translation(int node) const
    {
        const nlohmann::json& n = Json.at("nodes").at(node);
        if (!n.contains("translation")) return glm::vec3(0.0f);
        return {n["translation"][0].get<float>(), n["translation"][1].get<float>(),
                n["translation"][2].get<float>()};
    }

private:
    static std::size_t Components(const std::string& type)
    {
        static const std::map<std::string, std::size_t> sizes = {
            {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
        // A type outside the table, such as a matrix, throws here instead of being read with a
        // wrong size.
        return sizes.at(type);
    }

    // The two offsets add up: a view at byte 100 and an accessor offset of 24 give byte 124 of
    // Buffer. The pointer lasts only as long as Buffer is left unchanged.
    const std::uint8_t* ViewData(int view, std::size_t accessorOffset) const
    {
        const nlohmann::json& v = Json.at("bufferViews").at(view);
        return Buffer.data() + v.value("byteOffset", std::size_t{0}) + accessorOffset;
    }

    // Collects six bits per character and emits a byte once eight are waiting. "TWFu" has the
    // values 19, 22, 5 and 46; the waiting bits go 6, 12, 10, 8, and bytes leave after the second,
    // third and fourth characters, spelling "Man". Characters outside the alphabet, the '='
    // padding among them, are skipped, and leftover bits at the end are dropped.
    static std::vector<std::uint8_t> DecodeBase64(const std::string& text)
    {
        auto value = [](char c) -> int
        {
            if (c >= 'A' && c <= 'Z') return c - 'A';
            if (c >= 'a' && c <= 'z') return c - 'a' + 26;
            if (c >= '0' && c <= '9') return c - '0' + 52;
            if (c == '+') return 62;
            if (c == '/') return 63;
            return -1;
        };
        std::vector<std::uint8_t> out;
        std::uint32_t bits = 0;
        int count = 0;
        for (const char c : text)
        {
            const int v = value(c);
            if (v < 0) continue;
            bits = (bits << 6) | static_cast<std::uint32_t>(v);
            count += 6;
            if (count >= 8)
            {
                count -= 8;
                out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
            }
        }
        return out;
    }
};

/// The single animation of a clip file, sampled the way the animator does: linear keys,
/// normalised-lerp rotations.
class ClipSampler
{
public:
    explicit ClipSampler(const GltfFile& file)
    {
        const nlohmann::json& animation = file.Json.at("animations").at(0);
        Name = animation.at("name");
        Extras = animation.value("extras", nlohmann::json::object());
        for (const auto& channel : animation.at("channels"))
        {
            const nlohmann::json& sampler = animation.at("samplers").at(channel.at("sampler").get<int>());
            Track track;
            track.Times = file.Floats(sampler.at("input"));
            track.Values = file.Floats(sampler.at("output"));
            const int node = channel.at("target").at("node");
            const std::string name = file.Json.at("nodes").at(node).value("name", "");
            m_Tracks[name + "/" + channel.at("target").at("path").get<std::string>()] = std::move(track);
            // The track has already been moved into the map, so its last key time is read from
            // there. The clip is as long as its longest track.
            Length = std::max(
                Length,
                m_Tracks[name + "/" + channel.at("target").at("path").get<std::string>()].Times.back());
        }
    }

    std::string Name;
    nlohmann::json Extras;
    float Length = 0.0f;

    bool Has(const std::string& node, const std::string& path) const
    {
        return m_Tracks.count(node + "/" + path) > 0;
    }

    glm::quat Rotation(const std::string& node, float time) const
    {
        const auto it = m_Tracks.find(node + "/rotation");
        if (it == m_Tracks.end()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        const auto [i, f] = Locate(it->second.Times, time);
        const std::vector<float>& v = it->second.Values;
        // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence the
        // index + 3 in front.
        glm::quat a(v[i * 4 + 3], v[i * 4], v[i * 4 + 1], v[i * 4 + 2]);
        glm::quat b(v[(i + 1) * 4 + 3], v[(i + 1) * 4], v[(i + 1) * 4 + 1], v[(i + 1) * 4 + 2]);
        // A quaternion and its negative are the same rotation; flipping one makes the blend take
        // the shorter way round.
        if (glm::dot(a, b) < 0.0f) b = -b;
        return glm::normalize(a * (1.0f - f) + b * f);
    }

    glm::vec3 Translation(const std::string& node, float time, const glm::vec3& fallback) const
    {
        const auto it = m_Tracks.find(node + "/translation");
        if (it == m_Tracks.end()) return fallback;
        const auto [i, f] = Locate(it->second.Times, time);
        const std::vector<float>& v = it->second.Values;
        const glm::vec3 a(v[i * 3], v[i * 3 + 1], v[i * 3 + 2]);
        const glm::vec3 b(v[(i + 1) * 3], v[(i + 1) * 3 + 1], v[(i + 1) * 3 + 2]);
        return a + (b - a) * f;
    }

    /// Every key of a track, for seam checks.
    const std::vector<float>& Values(const std::string& node, const std::string& path) const
    {
        return m_Tracks.at(node + "/" + path).Values;
    }

private:
    struct Track
    {
        std::vector<float> Times;
        std::vector<float> Values;
    };

    // Gives the left key i and the fraction f on the way to key i + 1. With times 0, 0.5 and 1, a
    // time of 0.75 gives i = 1 and f = 0.25 / 0.5 = 0.5. A time before the first key is held
    // there; one past the end gives the last pair with f = 1, so i + 1 is still a key.
    static std::pair<std::size_t, float> Locate(const std::vector<float>& times, float time)
    {
        if (times.size() < 2 || time <= times.front()) return {0, 0.0f};
        if (time >= times.back()) return {times.size() - 2, 1.0f};
        std::size_t i = 0;
        while (i + 2 < times.size() && times[i + 1] <= time)
            ++i;
        return {i, (time - times[i]) / (times[i + 1] - times[i])};
    }

    // Keyed by node name, a slash and the animated property, as in "<node>/rotation".
    std::map<std::string, Track> m_Tracks;
};
