/*
 * Collects a glTF document as JSON in m_Json and its binary data in m_Bytes, and joins the two
 * only in Write. The public Add methods append nodes, meshes and animations and hand their numbers
 * to Append, AddView and the accessor builders, which refer to one another by array index. Indices
 * therefore follow the order of the calls, and a node must exist before a child, mesh or channel
 * names it. Little is validated, so tests can produce broken files through the arguments or
 * through Json.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

/// Builds small glTF 2.0 files for the tests: nodes, meshes and one animation, with all data in
/// one embedded base64 buffer, the way the game's content is committed.
class GltfWriter
{
public:
    GltfWriter()
    {
        m_Json["asset"] = {{"version", "2.0"}, {"extras", {{"goalrushAxes", "x-right y-up z-forward"}}}};
        m_Json["scene"] = 0;
        // The explicit array() calls matter: nlohmann turns a braced list of name and value pairs
        // into an object, and empty braces into null.
        m_Json["scenes"] = nlohmann::json::array({{{"nodes", nlohmann::json::array()}}});
        m_Json["nodes"] = nlohmann::json::array();
    }

    /// A node under `parent` (-1: a scene root).
    int AddNode(const std::string& name, int parent = -1, glm::vec3 translation = glm::vec3(0.0f),
                glm::quat rotation = glm::quat(1, 0, 0, 0))
    {
        nlohmann::json node = {{"name", name}};
        // Zero translation and identity rotation are left out, as they are the glTF defaults.
        if (translation != glm::vec3(0.0f))
            node["translation"] = {translation.x, translation.y, translation.z};
        // glm's constructor takes w first, while glTF stores x, y, z, w.
        if (rotation != glm::quat(1, 0, 0, 0))
            node["rotation"] = {rotation.x, rotation.y, rotation.z, rotation.w};
        // Taken before the push, so it is the index the new node is about to get.
        const int index = static_cast<int>(m_Json["nodes"].size());
        m_Json["nodes"].push_back(node);
        if (parent < 0)
            m_Json["scenes"][0]["nodes"].push_back(index);
        else
            m_Json["nodes"][parent]["children"].push_back(index);
        return index;
    }

    // The reference points into the nodes array, so a later AddNode can invalidate it.
    nlohmann::json& Node(int index) { return m_Json["nodes"][index]; }

    /// One triangle (optionally with a material colour and texture coordinates, two floats per
    /// corner) on `node`; returns the mesh index.
    int AddTriangleMesh(int node, const glm::vec4* baseColor = nullptr, bool withNormals = true,
                        const std::vector<float>& texCoords = {})
    {
        const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::vector<float> normals = {0, 0, -1, 0, 0, -1, 0, 0, -1};
        // Positions, normals, texture coordinates and indices get their accessors in this order.
        // Without the optional parts, the later ones move up.
        nlohmann::json attributes = {{"POSITION", AddFloats(positions, "VEC3", true)}};
        if (withNormals) attributes["NORMAL"] = AddFloats(normals, "VEC3");
        // The number of floats is not compared with the three corners, which lets a test write too
        // few.
        if (!texCoords.empty()) attributes["TEXCOORD_0"] = AddFloats(texCoords, "VEC2");
        nlohmann::json primitive = {{"attributes", attributes}, {"indices", AddIndices({0, 1, 2})}};
        if (baseColor)
        {
            m_Json["materials"].push_back(
                {{"pbrMetallicRoughness",
                  {{"baseColorFactor", {baseColor->x, baseColor->y, baseColor->z, baseColor->w}}}}});
            primitive["material"] = m_Json["materials"].size() - 1;
        }
        // A missing key gives null, whose size is 0, and push_back turns null into an array. The
        // first mesh thus gets index 0, and a file without meshes has no such key.
        const int mesh = static_cast<int>(m_Json["meshes"].size());
        m_Json["meshes"].push_back({{"primitives", {primitive}}});
        m_Json["nodes"][node]["mesh"] = mesh;
        return mesh;
    }

    // One animated property of one node; Times and Values become the input and output of its
    // sampler.
    struct Channel
    {
        int Node;
        std::string Path; ///< "translation", "rotation" or "scale"
        std::vector<float> Times;
        std::vector<float> Values; ///< 3 or 4 per time
        std::string Interpolation = "LINEAR";
    };

    // Adds one animation with a sampler for each channel. Extras left at null are not written.
    void AddAnimation(const std::string& name, const std::vector<Channel>& channels,
                      nlohmann::json extras = nlohmann::json())
    {
        nlohmann::json animation = {
            {"name", name}, {"channels", nlohmann::json::array()}, {"samplers", nlohmann::json::array()}};
        for (const Channel& c : channels)
        {
            // glTF requires min and max on the key times, as it does on positions, hence the
            // bounds.
            const int input = AddFloats(c.Times, "SCALAR", true);
            const int output = AddFloats(c.Values, c.Path == "rotation" ? "VEC4" : "VEC3");
            // The channel is added before its sampler, so the current sampler count is the index
            // that sampler will get. In the other order it would point one too far.
            animation["channels"].push_back({{"sampler", animation["samplers"].size()},
                                             {"target", {{"node", c.Node}, {"path", c.Path}}}});
            animation["samplers"].push_back(
                {{"input", input}, {"output", output}, {"interpolation", c.Interpolation}});
        }
        if (!extras.is_null()) animation["extras"] = std::move(extras);
        m_Json["animations"].push_back(animation);
    }

    /// The document as it will be written; tests break it on purpose through this.
    nlohmann::json& Json() { return m_Json; }

    void Write(const std::filesystem::path& file)
    {
        // Works on a copy, so m_Json stays free of the buffer and the writer can be changed and
        // written again.
        nlohmann::json json = m_Json;
        if (!m_Bytes.empty())
        {
            json["buffers"] = {{{"byteLength", m_Bytes.size()},
                                {"uri", "data:application/octet-stream;base64," + Base64(m_Bytes)}}};
        }
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a test loads it.
        std::ofstream(file) << json.dump(1);
    }

private:
    // Stores the floats, then a view over them, then an accessor on that view, and returns the
    // accessor's index.
    int AddFloats(const std::vector<float>& values, const std::string& type, bool withBounds = false)
    {
        const int components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
        const std::size_t offset = Append(values.data(), values.size() * sizeof(float));
        AddView(offset, values.size() * sizeof(float));
        // The view was just added, so it is the last one. The count is a whole division: four
        // floats as VEC2 give 2.
        nlohmann::json accessor = {{"bufferView", m_Json["bufferViews"].size() - 1},
                                   {"componentType", 5126},
                                   {"count", values.size() / static_cast<std::size_t>(components)},
                                   {"type", type}};
        if (withBounds && !values.empty())
        {
            // Starts from the first element and needs it complete. The triangle's positions give a
            // minimum of 0, 0, 0 and a maximum of 1, 1, 0.
            std::vector<float> lo(values.begin(), values.begin() + components), hi = lo;
            for (std::size_t i = 0; i < values.size(); ++i)
            {
                lo[i % components] = std::min(lo[i % components], values[i]);
                hi[i % components] = std::max(hi[i % components], values[i]);
            }
            accessor["min"] = lo;
            accessor["max"] = hi;
        }
        m_Json["accessors"].push_back(accessor);
        return static_cast<int>(m_Json["accessors"].size()) - 1;
    }

    int AddIndices(const std::vector<std::uint16_t>& indices)
    {
        const std::size_t offset = Append(indices.data(), indices.size() * sizeof(std::uint16_t));
        AddView(offset, indices.size() * sizeof(std::uint16_t));
        m_Json["accessors"].push_back({{"bufferView", m_Json["bufferViews"].size() - 1},
                                       {"componentType", 5123},
                                       {"count", indices.size()},
                                       {"type", "SCALAR"}});
        return static_cast<int>(m_Json["accessors"].size()) - 1;
    }

    std::size_t Append(const void* data, std::size_t size)
    {
        // Pads to a multiple of four, because glTF wants data aligned to its component size. After
        // 78 bytes of a plain triangle, the next block starts at 80.
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        const std::size_t offset = m_Bytes.size();
        m_Bytes.resize(offset + size);
        std::memcpy(m_Bytes.data() + offset, data, size);
        return offset;
    }

    void AddView(std::size_t offset, std::size_t length)
    {
        m_Json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}});
    }

    static std::string Base64(const std::vector<unsigned char>& bytes)
    {
        static const char* const Alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3)
        {
            const std::uint32_t b0 = bytes[i];
            // Bytes missing from the last group count as 0, and their characters become '='. A
            // single byte 255 gives "/w==".
            const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
            const std::uint32_t n = (b0 << 16) | (b1 << 8) | b2;
            out += Alphabet[(n >> 18) & 63];
            out += Alphabet[(n >> 12) & 63];
            out += i + 1 < bytes.size() ? Alphabet[(n >> 6) & 63] : '=';
            out += i + 2 < bytes.size() ? Alphabet[n & 63] : '=';
        }
        return out;
    }

    // Holds no "buffers" entry; Write adds it when there is data.
    nlohmann::json m_Json;
    std::vector<unsigned char> m_Bytes;
};
