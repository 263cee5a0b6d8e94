/*
 * Collects glTF nodes, meshes and animations as JSON arrays beside one growing byte buffer, and
 * joins them into text at the end. The Add methods that return an int give the position of the new
 * entry in its array, and glTF uses those same positions as references, so entries must not be
 * reordered or removed. Numeric data is quantised, wrapped by AddFloatAccessor and copied into
 * m_Buffer by AddView. A node must exist before it is given a child, mesh or extras, and SetRoot
 * must come before Serialize.
 */
#include "GltfDocument.h"
#include "Base64.h"
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace contentgen
{

namespace
{
// glTF stores buffer targets and component types as the numeric OpenGL enum values.
constexpr int ArrayBuffer = 34962;
constexpr int ElementArrayBuffer = 34963;
constexpr int FloatComponent = 5126;
constexpr int UnsignedShortComponent = 5123;
// PositionStep rounds positions, translations and texture coordinates; UnitStep rounds normals,
// rotations and key times.
constexpr float PositionStep = 1e-5f;
constexpr float UnitStep = 1e-6f;

Json Vec(const glm::vec3& v)
{
    return Json::array({v.x, v.y, v.z});
}

std::vector<float> Flatten(const std::vector<glm::vec3>& values, float step)
{
    std::vector<float> flat;
    flat.reserve(values.size() * 3);
    for (const glm::vec3& v : values)
        for (int i = 0; i < 3; ++i)
            flat.push_back(Quantize(v[i], step));
    return flat;
}
} // namespace

GltfDocument::GltfDocument() = default;

int GltfDocument::AddNode(const std::string& name, const glm::vec3& translation, const glm::quat& rotation)
{
    Json node = Json::object();
    node["name"] = name;
    // Rounding comes before the zero test, so an offset of 0.000004 counts as zero and is left
    // out; glTF reads a missing translation as zero.
    const glm::vec3 t(Quantize(translation.x, PositionStep), Quantize(translation.y, PositionStep),
                      Quantize(translation.z, PositionStep));
    if (t != glm::vec3(0.0f)) node["translation"] = Vec(t);
    const glm::quat r = glm::normalize(rotation);
    // q and -q are the same rotation, so w near 1 or -1 both mean identity, which is glTF's
    // default and can be omitted. glTF wants x, y, z, w, while the glm constructor takes w first.
    if (std::abs(r.w) < 1.0f - 1e-7f)
        node["rotation"] = Json::array({Quantize(r.x, UnitStep), Quantize(r.y, UnitStep),
                                        Quantize(r.z, UnitStep), Quantize(r.w, UnitStep)});
    m_Nodes.push_back(std::move(node));
    return static_cast<int>(m_Nodes.size()) - 1;
}

void GltfDocument::AddChild(int parent, int child)
{
    Json& node = m_Nodes.at(parent);
    // The array is created with the first child because glTF does not allow an empty children
    // list.
    if (!node.contains("children")) node["children"] = Json::array();
    node["children"].push_back(child);
}

void GltfDocument::SetMesh(int node, int mesh)
{
    m_Nodes.at(node)["mesh"] = mesh;
}

void GltfDocument::SetNodeExtras(int node, Json extras)
{
    m_Nodes.at(node)["extras"] = std::move(extras);
}

void GltfDocument::SetRoot(int node)
{
    m_Root = node;
}

// Appends raw bytes to the shared buffer and returns the index of the view that describes them. A
// target of 0 means no GPU binding, as for animation data, and is not written.
int GltfDocument::AddView(const void* data, std::size_t bytes, int target)
{
    // Padding keeps float data on the 4-byte boundary glTF requires: after three 16-bit indices (6
    // bytes) the next view starts at 8.
    while (m_Buffer.size() % 4 != 0)
        m_Buffer.push_back(0);
    const std::size_t offset = m_Buffer.size();
    m_Buffer.resize(offset + bytes);
    std::memcpy(m_Buffer.data() + offset, data, bytes);
    Json view = Json::object();
    view["buffer"] = 0;
    if (offset > 0) view["byteOffset"] = offset;
    view["byteLength"] = bytes;
    if (target != 0) view["target"] = target;
    m_Views.push_back(std::move(view));
    return static_cast<int>(m_Views.size()) - 1;
}

// Stores tightly packed floats, so 12 values with 3 components make a count of 4. Callers pass
// values that are already quantised, which makes the bounds match the stored numbers exactly.
int GltfDocument::AddFloatAccessor(const std::vector<float>& values, int components, const char* type,
                                   int target, bool withBounds)
{
    const int view = AddView(values.data(), values.size() * sizeof(float), target);
    Json accessor = Json::object();
    accessor["bufferView"] = view;
    accessor["componentType"] = FloatComponent;
    accessor["count"] = values.size() / components;
    accessor["type"] = type;
    // glTF demands min and max for vertex positions and for animation key times, so those callers
    // ask for bounds.
    if (withBounds)
    {
        std::vector<float> lo(components, std::numeric_limits<float>::max());
        std::vector<float> hi(components, std::numeric_limits<float>::lowest());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Components are interleaved, so i % components picks the x, y or z slot.
            lo[i % components] = std::min(lo[i % components], values[i]);
            hi[i % components] = std::max(hi[i % components], values[i]);
        }
        accessor["min"] = lo;
        accessor["max"] = hi;
    }
    m_Accessors.push_back(std::move(accessor));
    return static_cast<int>(m_Accessors.size()) - 1;
}

int GltfDocument::AddMesh(const std::string& name, const MeshData& mesh)
{
    // Attributes are parallel arrays with one entry per vertex; only texture coordinates may be
    // absent.
    if (mesh.Positions.size() != mesh.Normals.size() || mesh.Positions.size() != mesh.Colors.size() ||
        (!mesh.TexCoords.empty() && mesh.TexCoords.size() != mesh.Positions.size()))
        throw std::invalid_argument("mesh '" + name + "' has mismatched vertex attributes");
    // With 65535 vertices the highest index is 65534, which leaves out 65535, the primitive
    // restart value glTF forbids in index data.
    if (mesh.Positions.size() > 65535)
        throw std::invalid_argument("mesh '" + name + "' has too many vertices for 16-bit indices");
    Json attributes = Json::object();
    attributes["POSITION"] =
        AddFloatAccessor(Flatten(mesh.Positions, PositionStep), 3, "VEC3", ArrayBuffer, true);
    std::vector<glm::vec3> normals;
    // glTF requires unit normals, so they are normalised before rounding.
    for (const glm::vec3& n : mesh.Normals)
        normals.push_back(glm::normalize(n));
    attributes["NORMAL"] = AddFloatAccessor(Flatten(normals, UnitStep), 3, "VEC3", ArrayBuffer, false);
    std::vector<glm::vec3> colors;
    for (const glm::vec3& c : mesh.Colors)
        colors.push_back(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)));
    // Colours are clamped to 0..1 and then rounded to 1/1024 steps: 0.3 is stored as 307/1024.
    attributes["COLOR_0"] = AddFloatAccessor(Flatten(colors, 1.0f / 1024.0f), 3, "VEC3", ArrayBuffer, false);
    if (!mesh.TexCoords.empty())
    {
        std::vector<float> uv;
        uv.reserve(mesh.TexCoords.size() * 2);
        for (const glm::vec2& t : mesh.TexCoords)
            uv.insert(uv.end(), {Quantize(t.x, PositionStep), Quantize(t.y, PositionStep)});
        attributes["TEXCOORD_0"] = AddFloatAccessor(uv, 2, "VEC2", ArrayBuffer, false);
    }

    const int indexView =
        AddView(mesh.Indices.data(), mesh.Indices.size() * sizeof(std::uint16_t), ElementArrayBuffer);
    Json indices = Json::object();
    indices["bufferView"] = indexView;
    indices["componentType"] = UnsignedShortComponent;
    indices["count"] = mesh.Indices.size();
    indices["type"] = "SCALAR";
    // The primitive below refers to this accessor as the last one, so no other accessor may be
    // added in between.
    m_Accessors.push_back(std::move(indices));

    Json primitive = Json::object();
    primitive["attributes"] = std::move(attributes);
    primitive["indices"] = static_cast<int>(m_Accessors.size()) - 1;
    // Index 0 is the single material that Serialize writes whenever the document holds a mesh.
    primitive["material"] = 0;
    Json entry = Json::object();
    entry["name"] = name;
    entry["primitives"] = Json::array({std::move(primitive)});
    m_Meshes.push_back(std::move(entry));
    return static_cast<int>(m_Meshes.size()) - 1;
}

// Writes one shared time accessor, then a sampler and a channel for each entry in `channels`. Node
// indices are stored as given, without a check against m_Nodes.
void GltfDocument::AddAnimation(const std::string& name, const std::vector<float>& times,
                                const std::vector<Channel>& channels, Json extras)
{
    std::vector<float> keyTimes;
    for (const float t : times)
        keyTimes.push_back(Quantize(t, UnitStep));
    const int input = AddFloatAccessor(keyTimes, 1, "SCALAR", 0, true);
    Json samplers = Json::array();
    Json targets = Json::array();
    for (const Channel& channel : channels)
    {
        // A path other than "rotation" is handled as three components per key.
        const bool rotation = channel.Path == "rotation";
        const int components = rotation ? 4 : 3;
        // For 73 key times a translation needs 219 floats and a rotation 292.
        if (channel.Values.size() != times.size() * components)
            throw std::invalid_argument("animation '" + name +
                                        "' has a channel with the wrong number of keys");
        std::vector<float> values;
        for (const float v : channel.Values)
            values.push_back(Quantize(v, rotation ? UnitStep : PositionStep));
        const int output = AddFloatAccessor(values, components, rotation ? "VEC4" : "VEC3", 0, false);
        Json sampler = Json::object();
        sampler["input"] = input;
        sampler["interpolation"] = "LINEAR";
        sampler["output"] = output;
        samplers.push_back(std::move(sampler));
        Json target = Json::object();
        target["node"] = channel.Node;
        target["path"] = channel.Path;
        Json entry = Json::object();
        // The sampler was just pushed, so channel and sampler positions stay equal.
        entry["sampler"] = static_cast<int>(samplers.size()) - 1;
        entry["target"] = std::move(target);
        targets.push_back(std::move(entry));
    }
    Json animation = Json::object();
    animation["name"] = name;
    animation["channels"] = std::move(targets);
    animation["samplers"] = std::move(samplers);
    animation["extras"] = std::move(extras);
    m_Animations.push_back(std::move(animation));
}

// Copies the collected arrays into a new document and leaves the members unchanged, so it can be
// called repeatedly. Throws if no root was set.
std::string GltfDocument::Serialize() const
{
    if (m_Root < 0) throw std::logic_error("a glTF document needs a root node");
    Json doc = Json::object();
    Json asset = Json::object();
    asset["version"] = "2.0";
    asset["generator"] = "goalrush contentgen";
    asset["extras"] = Json::object({{"goalrushAxes", "x-right y-up z-forward"}});
    doc["asset"] = std::move(asset);
    doc["scene"] = 0;
    doc["scenes"] = Json::array({Json::object({{"nodes", Json::array({m_Root})}})});
    doc["nodes"] = m_Nodes;
    // Empty sections are skipped because glTF forbids empty top-level arrays; the material goes
    // with the meshes, its only users.
    if (!m_Meshes.empty())
    {
        doc["meshes"] = m_Meshes;
        Json pbr = Json::object();
        // The base colour factor multiplies the vertex colours, so anything but white would tint
        // them.
        pbr["baseColorFactor"] = Json::array({1.0f, 1.0f, 1.0f, 1.0f});
        pbr["metallicFactor"] = 0.0f;
        pbr["roughnessFactor"] = 0.9f;
        doc["materials"] =
            Json::array({Json::object({{"name", "VertexColor"}, {"pbrMetallicRoughness", pbr}})});
    }
    if (!m_Animations.empty()) doc["animations"] = m_Animations;
    doc["accessors"] = m_Accessors;
    doc["bufferViews"] = m_Views;
    Json buffer = Json::object();
    buffer["byteLength"] = m_Buffer.size();
    // The whole buffer is embedded as a base64 data URI, while byteLength counts the raw bytes
    // before encoding.
    buffer["uri"] = "data:application/octet-stream;base64," + EncodeBase64(m_Buffer);
    doc["buffers"] = Json::array({std::move(buffer)});
    return doc.dump(1) + "\n";
}

} // namespace contentgen
