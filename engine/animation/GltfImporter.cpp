// tinygltf is compiled here and only here. It reads images through stb_image, whose
// implementation lives in engine/render/StbImplementation.cpp with the rest of stb.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include "engine/animation/GltfImporter.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/reflect/ContentError.h"
#include "engine/reflect/JsonFile.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Mesh.h"
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <glm/gtx/matrix_decompose.hpp>
#include <limits>
#include <map>
#include <string>

namespace engine
{

namespace
{

// Runs during static initialisation; the lambda returns a value only so that it can initialise a
// constant. Both extensions share one pair of functions, and Decode tells text from binary by the
// extension again.
const bool Registered = []
{
    AssetDatabase::RegisterLoader(".gltf", &GltfImporter::Decode, &GltfImporter::Build);
    AssetDatabase::RegisterLoader(".glb", &GltfImporter::Decode, &GltfImporter::Build);
    return true;
}();

// A node's local transform. The defaults are the identity, so LocalPose only has to write the
// parts a node really has.
struct Pose
{
    glm::vec3 Translation{0.0f};
    glm::quat Rotation{1, 0, 0, 0};
    glm::vec3 Scale{1.0f};

    // Builds translation * rotation * scale: scaling the columns of the rotation matrix equals
    // multiplying by a scale matrix on the right. With scale (2,1,1), no rotation and translation
    // (5,0,0), the point (1,0,0) goes to (7,0,0).
    glm::mat4 Matrix() const
    {
        glm::mat4 m = glm::mat4_cast(Rotation);
        m[0] *= Scale.x;
        m[1] *= Scale.y;
        m[2] *= Scale.z;
        m[3] = glm::vec4(Translation, 1.0f);
        return m;
    }
};

// Both overloads append one step to a JSON path for fault messages: At(At("/nodes", 3), "mesh")
// gives "/nodes/3/mesh".
std::string At(const std::string& base, std::string_view key)
{
    return base + "/" + std::string(key);
}
std::string At(const std::string& base, std::size_t index)
{
    return base + "/" + std::to_string(index);
}

/// One glTF document being turned into assets; every fault names the file and the JSON path.
class Document
{
public:
    // Keeps references, not copies, so the path and the model must outlive the document.
    Document(const std::filesystem::path& file, const tinygltf::Model& model) : m_File(file), m_Model(model)
    {
    }

    // Being noreturn, it may end a switch default or a lambda branch without a value after it. An
    // empty path is shown as "/", the document root.
    [[noreturn]] void Fail(const std::string& where, const std::string& what) const
    {
        throw ContentError(m_File.string() + ": " + (where.empty() ? "/" : where) + ": " + what);
    }

    // Has to run before anything else here: it fills m_Parents and m_Roots and proves that node,
    // child and mesh indices are within their upper bounds, which the later methods rely on when
    // they index without testing.
    void Check()
    {
        if (!m_Model.skins.empty())
            Fail("/skins",
                 "skinned meshes are not supported; give each body part its own mesh node under its bone");
        // -1 marks a node without a parent, and every upward walk ends on it.
        m_Parents.assign(m_Model.nodes.size(), -1);
        for (std::size_t i = 0; i < m_Model.nodes.size(); ++i)
        {
            const tinygltf::Node& node = m_Model.nodes[i];
            if (node.skin >= 0) Fail(At(At("/nodes", i), "skin"), "skinned meshes are not supported");
            if (node.mesh >= static_cast<int>(m_Model.meshes.size()))
                Fail(At(At("/nodes", i), "mesh"), "no mesh " + std::to_string(node.mesh));
            for (std::size_t c = 0; c < node.children.size(); ++c)
            {
                // The child index is tested before it is used to index m_Parents below. A node
                // listing itself is refused at once, as that would be a loop of one.
                const int child = node.children[c];
                if (child < 0 || child >= static_cast<int>(m_Model.nodes.size()) ||
                    child == static_cast<int>(i))
                    Fail(At(At(At("/nodes", i), "children"), c), "no node " + std::to_string(child));
                // One parent per node makes each upward walk a single path. A child listed twice
                // by the same node fails here as well, because the first entry has already set its
                // parent.
                if (m_Parents[static_cast<std::size_t>(child)] >= 0)
                    Fail(At(At(At("/nodes", i), "children"), c),
                         "node " + std::to_string(child) + " has more than one parent");
                m_Parents[static_cast<std::size_t>(child)] = static_cast<int>(i);
            }
        }
        // A parent chain that never reaches a root is a loop; one that is very long would be
        // walked recursively when the model is built. Every walk stops after MaxNodeDepth steps.
        for (std::size_t i = 0; i < m_Parents.size(); ++i)
        {
            // Counts ancestors: a node with exactly 64 of them passes and one with 65 fails. In a
            // loop p never becomes negative, so the count is what ends the walk; HasLoopAbove then
            // only picks the message.
            int steps = 0;
            for (int p = m_Parents[i]; p >= 0; p = m_Parents[static_cast<std::size_t>(p)])
                if (++steps > MaxNodeDepth)
                    Fail(At("/nodes", i), HasLoopAbove(i)
                                              ? "the node hierarchy has a loop"
                                              : "the node hierarchy is more than " +
                                                    std::to_string(MaxNodeDepth) + " levels deep");
            CheckPose(i);
        }
        // The file's default scene wins, then the first scene, and -1 stands for a file without
        // scenes, whose parentless nodes all become roots further down.
        const int scene =
            m_Model.defaultScene >= 0 ? m_Model.defaultScene : (m_Model.scenes.empty() ? -1 : 0);
        if (scene >= static_cast<int>(m_Model.scenes.size()))
            Fail("/scene", "no scene " + std::to_string(scene));
        if (scene >= 0)
        {
            for (int root : m_Model.scenes[static_cast<std::size_t>(scene)].nodes)
            {
                if (root < 0 || root >= static_cast<int>(m_Model.nodes.size()))
                    Fail(At(At("/scenes", static_cast<std::size_t>(scene)), "nodes"),
                         "no node " + std::to_string(root));
                m_Roots.push_back(root);
            }
        }
        else
            for (std::size_t i = 0; i < m_Parents.size(); ++i)
                if (m_Parents[i] < 0) m_Roots.push_back(static_cast<int>(i));
        // Reached by a scene with an empty node list too. From here on m_Roots holds at least one
        // node.
        if (m_Roots.empty()) Fail("/scenes", "the file has no nodes");
    }

    // Also bounds the recursion in NodeJson and FindBelow, which descend the same hierarchy that
    // Check has walked upwards.
    static constexpr int MaxNodeDepth = 64;

    // Check calls this once a chain has proved too long, to tell a loop from mere depth. On a
    // chain with an end, the fast walker runs out of parents and the result is false.
    bool HasLoopAbove(std::size_t node) const
    {
        // Two walkers up the chain meet only if it goes round.
        int slow = static_cast<int>(node);
        int fast = static_cast<int>(node);
        // Testing fast and its parent makes the double step below valid; slow trails behind on
        // nodes already passed. For parents 0 to 1, 1 to 2 and 2 to 0, starting at 0, the pairs
        // (slow, fast) are (1,2), (2,1), (0,0), and the last one reports the loop.
        while (fast >= 0 && m_Parents[static_cast<std::size_t>(fast)] >= 0)
        {
            slow = m_Parents[static_cast<std::size_t>(slow)];
            fast = m_Parents[static_cast<std::size_t>(m_Parents[static_cast<std::size_t>(fast)])];
            if (slow == fast) return true;
        }
        return false;
    }

    /// A node's pose becomes floats: each number must be one (1e39 is infinite as a float).
    void CheckPose(std::size_t index) const
    {
        const tinygltf::Node& node = m_Model.nodes[index];
        const auto check = [&](const std::vector<double>& values, const char* key, std::size_t size)
        {
            // An empty list means the key is absent and the default applies. A wrong length fails
            // here, so the size tests in LocalPose only tell present from absent.
            if (values.empty()) return;
            if (values.size() != size)
                Fail(At(At("/nodes", index), key), "expected " + std::to_string(size) + " numbers");
            // The range is tested while the number is still a double; after narrowing, an
            // oversized value could no longer be told from an authored infinity.
            for (const double v : values)
                if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
                    Fail(At(At("/nodes", index), key), "expected finite numbers");
        };
        check(node.translation, "translation", 3);
        check(node.rotation, "rotation", 4);
        check(node.scale, "scale", 3);
        check(node.matrix, "matrix", 16);
    }

    // The content decides the kind of asset: any mesh makes the file a model, and only a file
    // without meshes is read as a clip. Check comes first because both branches index nodes
    // through the tables it fills.
    std::unique_ptr<Asset> Import(AssetDatabase& database)
    {
        Check();
        if (!m_Model.meshes.empty()) return ImportModel(database);
        return ImportClip();
    }

private:
    // -----------------------------------------------------------------------------------------
    // Accessors

    /// The values of an accessor as floats, `components` per element (normalised integers
    /// become 0..1 or -1..1).
    std::vector<float> Floats(int index, int& components, const std::string& where) const
    {
        const tinygltf::Accessor& accessor = AccessorAt(index, where);
        components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
        if (components <= 0 || components > 4) Fail(where, "expected a scalar or a vector accessor");
        const int size =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
        // An unknown type gives a negative size, which would turn into a huge element size in the
        // cast below.
        if (size <= 0) Fail(where, "unknown component type " + std::to_string(accessor.componentType));
        // Checked before anything is allocated: the count is then bounded by the buffer's size.
        const Span span = Elements(accessor, static_cast<std::size_t>(size * components), where);
        std::vector<float> values(accessor.count * static_cast<std::size_t>(components), 0.0f);
        for (std::size_t i = 0; i < accessor.count; ++i)
            for (int c = 0; c < components; ++c)
            {
                // The stride leads from element to element, the component size from value to value
                // inside one. With 3D floats interleaved at a stride of 24, component 1 of element
                // 2 lies at byte 2 * 24 + 4 = 52.
                const float value = Component(
                    span.Data + i * span.Stride + static_cast<std::size_t>(c * size), accessor, where);
                // Callers compare these values without thinking of NaN. A NaN key time, for
                // instance, would pass the order test in ImportClip, since every comparison with
                // it is false.
                if (!std::isfinite(value))
                    Fail(where, "the accessor holds a value that is not a finite number");
                // The result is packed whatever the stride in the file was: with 2 components, the
                // second value of element 3 goes to slot 3 * 2 + 1 = 7.
                values[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
            }
        return values;
    }

    // Widens the three index sizes to 32 bits and checks each index against the primitive's own
    // vertex count, so the normals can be computed from them without further tests. The indices
    // stay local to the primitive until ImportMesh shifts them.
    std::vector<std::uint32_t> Indices(int index, std::size_t vertexCount, const std::string& where) const
    {
        const tinygltf::Accessor& accessor = AccessorAt(index, where);
        if (accessor.type != TINYGLTF_TYPE_SCALAR) Fail(where, "indices must be scalars");
        int size = 0;
        switch (accessor.componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            size = 1;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            size = 2;
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            size = 4;
            break;
        default:
            Fail(where, "indices must be unsigned bytes, shorts or ints");
        }
        const Span span = Elements(accessor, static_cast<std::size_t>(size), where);
        std::vector<std::uint32_t> indices(accessor.count);
        for (std::size_t i = 0; i < accessor.count; ++i)
        {
            const unsigned char* p = span.Data + i * span.Stride;
            std::uint32_t value = 0;
            if (size == 1)
                value = *p;
            else if (size == 2)
            {
                // Copied rather than read through a cast pointer, because authored offsets and
                // strides need not leave p aligned for a 16-bit read.
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                value = v;
            }
            else
                std::memcpy(&value, p, 4);
            // The count itself is already too large: 24 vertices allow 0 to 23. With no vertices,
            // any index fails.
            if (value >= vertexCount)
                Fail(where, "index " + std::to_string(value) + " is past the last vertex (" +
                                std::to_string(vertexCount) + " vertices)");
            indices[i] = value;
        }
        return indices;
    }

    // The single way to an accessor, so the index test and the ban on sparse data hold for Floats
    // and Indices alike. Elements reads only the plain buffer view and would miss the replaced
    // values of a sparse accessor.
    const tinygltf::Accessor& AccessorAt(int index, const std::string& where) const
    {
        if (index < 0 || index >= static_cast<int>(m_Model.accessors.size()))
            Fail(where, "no accessor " + std::to_string(index));
        const tinygltf::Accessor& accessor = m_Model.accessors[static_cast<std::size_t>(index)];
        if (accessor.sparse.isSparse) Fail(where, "sparse accessors are not supported");
        return accessor;
    }

    /// Where an accessor's elements lie: the first one and the step between them.
    struct Span
    {
        // Points into the model's own buffer, so it is valid only while the model lives.
        const unsigned char* Data = nullptr;
        // Bytes from the start of one element to the start of the next; larger than the element
        // when attributes are interleaved.
        std::size_t Stride = 0;
    };

    /// The accessor's elements, once every offset, length, stride and count is known to keep them
    /// inside the view and the view inside its buffer. Each bound is tested by subtraction from
    /// what is known to fit, so no sum or product of authored numbers can wrap round.
    Span Elements(const tinygltf::Accessor& accessor, std::size_t elementSize, const std::string& where) const
    {
        // A zero size could leave the stride at zero too, and the count test below divides by the
        // stride.
        if (elementSize == 0) Fail(where, "unknown component type " + std::to_string(accessor.componentType));
        if (accessor.bufferView < 0)
            Fail(where, "accessors without a buffer view (all zeros, or sparse) are not supported");
        if (accessor.bufferView >= static_cast<int>(m_Model.bufferViews.size()))
            Fail(where, "no buffer view " + std::to_string(accessor.bufferView));
        const tinygltf::BufferView& view = m_Model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        const std::string viewPath = At("/bufferViews", static_cast<std::size_t>(accessor.bufferView));
        if (view.buffer < 0 || view.buffer >= static_cast<int>(m_Model.buffers.size()))
            Fail(At(viewPath, "buffer"), "no buffer " + std::to_string(view.buffer));
        const std::size_t bufferSize = m_Model.buffers[static_cast<std::size_t>(view.buffer)].data.size();
        // The offset is compared first, so the subtraction cannot go below zero. For a buffer of
        // 100 bytes and an offset of 90, at most 10 bytes of length pass; adding offset and length
        // instead could wrap for huge values.
        if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
            Fail(viewPath, "the buffer view runs past the end of its buffer");
        // A stride of 0 in the view means the elements are tightly packed.
        const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
        if (stride < elementSize) Fail(At(viewPath, "byteStride"), "the stride is shorter than one element");
        if (accessor.byteOffset > view.byteLength)
            Fail(where, "the accessor starts past the end of its buffer view");
        const std::size_t room = view.byteLength - accessor.byteOffset;
        // The last element needs only its own bytes, not a full stride. With room 100, element
        // size 12 and stride 16, (100 - 12) / 16 = 5 steps fit, so up to 6 elements do: the sixth
        // covers bytes 80 to 91. Count 0 is let through first, because count - 1 would wrap.
        if (accessor.count > 0 && (room < elementSize || accessor.count - 1 > (room - elementSize) / stride))
            Fail(where, "the accessor's data runs past the end of its buffer view");
        const tinygltf::Buffer& buffer = m_Model.buffers[static_cast<std::size_t>(view.buffer)];
        return {buffer.data.data() + view.byteOffset + accessor.byteOffset, stride};
    }

    // Turns one stored number into a float. It does no bounds check: p must come from a span that
    // Elements has approved for this accessor's component size.
    float Component(const unsigned char* p, const tinygltf::Accessor& accessor,
                    const std::string& where) const
    {
        const bool normalized = accessor.normalized;
        switch (accessor.componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0f : static_cast<float>(*p);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        {
            const auto v = static_cast<float>(static_cast<std::int8_t>(*p));
            // The signed range has one more step below zero than above: -128 / 127 is about
            // -1.008, so it is clamped to -1. The 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0f : static_cast<float>(v);
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v);
        }
        // Reached for types whose size tinygltf knows but which have no case above, such as
        // doubles and signed 32-bit integers.
        default:
            Fail(where, "unsupported component type " + std::to_string(accessor.componentType));
        }
    }

    // -----------------------------------------------------------------------------------------
    // Nodes

    Pose LocalPose(int index) const
    {
        const tinygltf::Node& node = m_Model.nodes[static_cast<std::size_t>(index)];
        Pose pose;
        // A matrix takes precedence: translation, rotation and scale keys are not looked at when
        // one is present.
        if (node.matrix.size() == 16)
        {
            glm::mat4 m;
            // glTF lists matrices column by column and glm indexes the column first, so entry 12
            // lands in m[3][0], the x of the translation.
            for (int i = 0; i < 16; ++i)
                m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
            glm::vec3 skew;
            glm::vec4 perspective;
            // A Pose holds translation, rotation and scale only, so the skew and perspective parts
            // are dropped here.
            glm::decompose(m, pose.Scale, pose.Rotation, pose.Translation, skew, perspective);
            pose.Rotation = glm::normalize(pose.Rotation);
            return pose;
        }
        if (node.translation.size() == 3)
            pose.Translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
        // glTF stores quaternions as x, y, z, w while this glm constructor takes w first, hence
        // index 3 in front. Normalising takes up rounding in the file.
        if (node.rotation.size() == 4)
            pose.Rotation = glm::normalize(
                glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                          static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
        if (node.scale.size() == 3) pose.Scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
        return pose;
    }

    std::string NodeName(int index) const
    {
        // An unnamed node 7 becomes "Node7". NodeJson and PathBelowRoot both take names from here,
        // so the objects of a model and the curve paths of a clip agree for unnamed nodes with the
        // same index. FindBelow compares the stored names and does not see the made-up ones.
        const std::string& name = m_Model.nodes[static_cast<std::size_t>(index)].name;
        return name.empty() ? "Node" + std::to_string(index) : name;
    }

    /// Position of `node` in the space of its ancestor `base` (-1: the scene).
    glm::vec3 PositionIn(int base, int node) const
    {
        // Walks up from the node, putting each ancestor's matrix on the left, and stops before
        // applying the base's own. A node at height 1.0 below one at 0.5, itself directly below
        // the base, comes out at 1.5 if nothing is turned or scaled. A base that is not an
        // ancestor gives the same result as -1.
        glm::mat4 m(1.0f);
        for (int k = node; k >= 0 && k != base; k = m_Parents[static_cast<std::size_t>(k)])
            m = LocalPose(k).Matrix() * m;
        return glm::vec3(m[3]);
    }

    /// The first node named `name` below `under`, depth first (children in order).
    int FindBelow(int under, std::string_view name) const
    {
        // The starting node itself is not tested. A child's whole subtree is searched before the
        // next sibling, so a deep match under the first child beats a direct second child.
        for (int child : m_Model.nodes[static_cast<std::size_t>(under)].children)
        {
            if (m_Model.nodes[static_cast<std::size_t>(child)].name == name) return child;
            if (const int found = FindBelow(child, name); found >= 0) return found;
        }
        return -1;
    }

    // Tests each root's own name before searching below it, since FindBelow leaves out its
    // starting node. The search covers the chosen scene's roots, in their listed order.
    int FindAnywhere(std::string_view name) const
    {
        for (int root : m_Roots)
        {
            if (m_Model.nodes[static_cast<std::size_t>(root)].name == name) return root;
            if (const int found = FindBelow(root, name); found >= 0) return found;
        }
        return -1;
    }

    // -----------------------------------------------------------------------------------------
    // Models

    struct ImportedMesh
    {
        // What AddSubAsset returned for the mesh; NodeJson writes it as the asset reference of the
        // renderer.
        std::string Path;
        // Tint for the renderer; it stays white when the primitives differ in material.
        glm::vec4 Color{1.0f};
    };

    // Works on a scratch mesh so that RecalculateNormals sees just this primitive, whose indices
    // still start at 0. In the merged mesh they would point at the vertices of the first
    // primitive.
    static std::vector<glm::vec3> SmoothNormals(const std::vector<glm::vec3>& positions,
                                                const std::vector<std::uint32_t>& indices)
    {
        Mesh scratch;
        scratch.Positions = positions;
        scratch.Indices = indices;
        scratch.RecalculateNormals();
        return std::move(scratch.Normals);
    }

    // Merges all primitives of a glTF mesh into one Mesh. Each vertex array that is used must stay
    // as long as Positions, so an attribute missing from one primitive is filled with a default if
    // the merged mesh carries it.
    ImportedMesh ImportMesh(std::size_t index, AssetDatabase& database) const
    {
        const tinygltf::Mesh& source = m_Model.meshes[index];
        const std::string base = At("/meshes", index);
        auto mesh = std::make_unique<Mesh>();
        if (source.primitives.empty()) Fail(At(base, "primitives"), "a mesh needs at least one primitive");

        // A primitive without a material counts as white, which leaves any colour it is multiplied
        // with unchanged.
        const auto baseColor = [&](int material)
        {
            if (material < 0) return glm::vec4(1.0f);
            if (material >= static_cast<int>(m_Model.materials.size()))
                Fail(base, "no material " + std::to_string(material));
            const std::vector<double>& c =
                m_Model.materials[static_cast<std::size_t>(material)].pbrMetallicRoughness.baseColorFactor;
            return c.size() == 4 ? glm::vec4(c[0], c[1], c[2], c[3]) : glm::vec4(1.0f);
        };
        // These flags are settled in a pass of their own before any vertex is appended. If only
        // the third primitive had colours, the first two would otherwise be stored without them
        // and the arrays would no longer line up.
        bool sameMaterial = true;
        bool anyVertexColours = false;
        bool anyTexCoords = false;
        for (const tinygltf::Primitive& p : source.primitives)
        {
            sameMaterial = sameMaterial && p.material == source.primitives.front().material;
            anyVertexColours = anyVertexColours || p.attributes.contains("COLOR_0");
            anyTexCoords = anyTexCoords || p.attributes.contains("TEXCOORD_0");
        }
        // One material: its colour tints the renderer. Several: each is baked into its vertices.
        ImportedMesh imported;
        // Two primitives in red and blue give a white tint and red and blue vertices. If both are
        // red, the tint is red and the vertices stay uncoloured, unless the file has vertex
        // colours.
        imported.Color = sameMaterial ? baseColor(source.primitives.front().material) : glm::vec4(1.0f);
        const bool bakeColours = anyVertexColours || !sameMaterial;

        for (std::size_t pi = 0; pi < source.primitives.size(); ++pi)
        {
            const tinygltf::Primitive& primitive = source.primitives[pi];
            const std::string where = At(At(base, "primitives"), pi);
            // A negative mode counts as not set and is taken as a triangle list.
            if (primitive.mode >= 0 && primitive.mode != TINYGLTF_MODE_TRIANGLES)
                Fail(At(where, "mode"), "only triangle lists are supported");
            const auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end())
                Fail(At(where, "attributes"), "a primitive needs POSITION");
            int components = 0;
            const std::vector<float> p =
                Floats(position->second, components, At(At(where, "attributes"), "POSITION"));
            if (components != 3)
                Fail(At(At(where, "attributes"), "POSITION"), "positions must be 3D vectors");
            // The vertex count of this primitive; every other attribute has to match it, and
            // Indices checks against it.
            const std::size_t count = p.size() / 3;
            std::vector<glm::vec3> positions(count);
            for (std::size_t i = 0; i < count; ++i)
                positions[i] = glm::vec3(p[3 * i], p[3 * i + 1], p[3 * i + 2]);

            std::vector<std::uint32_t> indices;
            // Without an index accessor the vertices are taken in order, so each three in a row
            // form a triangle.
            if (primitive.indices >= 0)
                indices = Indices(primitive.indices, count, At(where, "indices"));
            else
                for (std::uint32_t i = 0; i < count; ++i)
                    indices.push_back(i);
            // Covers the generated indices too: 10 vertices without an index accessor fail here.
            if (indices.size() % 3 != 0)
                Fail(At(where, "indices"), "a triangle list needs a multiple of three indices");

            std::vector<glm::vec3> normals;
            // The variable components is reused by each Floats call, so it has to be tested before
            // the next attribute is read.
            if (const auto it = primitive.attributes.find("NORMAL"); it != primitive.attributes.end())
            {
                const std::vector<float> n =
                    Floats(it->second, components, At(At(where, "attributes"), "NORMAL"));
                if (components != 3 || n.size() != p.size())
                    Fail(At(At(where, "attributes"), "NORMAL"), "expected one 3D normal per position");
                for (std::size_t i = 0; i < count; ++i)
                    normals.emplace_back(n[3 * i], n[3 * i + 1], n[3 * i + 2]);
            }
            else
                normals = SmoothNormals(positions, indices);

            // White is the neutral start: a primitive without COLOR_0 keeps it, or ends up with
            // just its material's colour when colours are baked.
            std::vector<glm::vec4> colours(count, glm::vec4(1.0f));
            if (const auto it = primitive.attributes.find("COLOR_0"); it != primitive.attributes.end())
            {
                const std::vector<float> c =
                    Floats(it->second, components, At(At(where, "attributes"), "COLOR_0"));
                if ((components != 3 && components != 4) ||
                    c.size() != count * static_cast<std::size_t>(components))
                    Fail(At(At(where, "attributes"), "COLOR_0"),
                         "expected one RGB or RGBA colour per position");
                for (std::size_t i = 0; i < count; ++i)
                {
                    // RGB and RGBA are both accepted, hence the step by the actual component
                    // count; a missing alpha becomes 1, fully opaque.
                    const float* v = &c[i * static_cast<std::size_t>(components)];
                    colours[i] = glm::vec4(v[0], v[1], v[2], components == 4 ? v[3] : 1.0f);
                }
            }
            // Only for mixed materials. With a single one the colour is already in the renderer's
            // tint and multiplying it in here would apply it twice.
            if (!sameMaterial)
                for (glm::vec4& colour : colours)
                    colour *= baseColor(primitive.material);

            // Primitives without coordinates in a mesh that has some sample the texture's corner.
            std::vector<glm::vec2> texCoords(count, glm::vec2(0.0f));
            if (const auto it = primitive.attributes.find("TEXCOORD_0"); it != primitive.attributes.end())
            {
                const std::vector<float> uv =
                    Floats(it->second, components, At(At(where, "attributes"), "TEXCOORD_0"));
                if (components != 2 || uv.size() != count * 2)
                    Fail(At(At(where, "attributes"), "TEXCOORD_0"),
                         "expected one 2D texture coordinate per position");
                // glTF counts v down from the image's top row; textures are sampled bottom-up.
                for (std::size_t i = 0; i < count; ++i)
                    texCoords[i] = glm::vec2(uv[2 * i], 1.0f - uv[2 * i + 1]);
            }

            // Has to be read before this primitive's positions are appended: it is the number of
            // vertices already merged. After a first primitive of 24 vertices, index 0 of the
            // second becomes 24.
            const auto first = static_cast<std::uint32_t>(mesh->Positions.size());
            mesh->Positions.insert(mesh->Positions.end(), positions.begin(), positions.end());
            mesh->Normals.insert(mesh->Normals.end(), normals.begin(), normals.end());
            // Colours and texture coordinates are appended for every primitive or for none, which
            // keeps each array either empty or parallel to Positions.
            if (bakeColours) mesh->Colors.insert(mesh->Colors.end(), colours.begin(), colours.end());
            if (anyTexCoords)
                mesh->TexCoords.insert(mesh->TexCoords.end(), texCoords.begin(), texCoords.end());
            for (std::uint32_t i : indices)
                mesh->Indices.push_back(first + i);
        }
        // Done once, when the positions of all primitives are in.
        mesh->RecalculateBounds();
        // Named by index, so two meshes with the same name in the file do not collide. Ownership
        // moves to the database, and from here on the mesh is known by the returned path.
        imported.Path = database.AddSubAsset("Mesh" + std::to_string(index), std::move(mesh));
        return imported;
    }

    // Describes a node and, by recursion, its subtree as template JSON. The meshes list must be
    // parallel to the model's meshes, because node.mesh indexes it directly.
    nlohmann::json NodeJson(int index, const std::vector<ImportedMesh>& meshes) const
    {
        const tinygltf::Node& node = m_Model.nodes[static_cast<std::size_t>(index)];
        const Pose pose = LocalPose(index);
        nlohmann::json json;
        json["name"] = NodeName(index);
        json["position"] = {pose.Translation.x, pose.Translation.y, pose.Translation.z};
        // Leaves out a rotation that is practically none. The w of a unit quaternion is the cosine
        // of half the angle, so turns below roughly 0.05 degrees are dropped; the absolute value
        // is taken because q and -q are the same rotation.
        if (glm::abs(pose.Rotation.w) < 1.0f - 1e-7f)
        {
            const glm::vec3 euler = math::ToEuler(pose.Rotation);
            json["rotation"] = {euler.x, euler.y, euler.z};
        }
        if (pose.Scale != glm::vec3(1.0f)) json["scale"] = {pose.Scale.x, pose.Scale.y, pose.Scale.z};
        if (node.mesh >= 0)
        {
            const ImportedMesh& mesh = meshes[static_cast<std::size_t>(node.mesh)];
            // Calling array() outright makes this a list holding one component; nested braces
            // alone leave it to the JSON library to choose between list and object.
            json["components"] = nlohmann::json::array(
                {{{"type", "MeshRenderer"},
                  {"mesh", {{"asset", mesh.Path}}},
                  {"color", {mesh.Color.x, mesh.Color.y, mesh.Color.z, mesh.Color.w}}}});
        }
        if (!node.children.empty())
        {
            nlohmann::json children = nlohmann::json::array();
            // Keeps the file's order of children, which is also the order in which FindBelow
            // searches them.
            for (int child : node.children)
                children.push_back(NodeJson(child, meshes));
            json["children"] = std::move(children);
        }
        return json;
    }

    // Reads the rest pose of each humanoid bone from the nodes below the root. Unlike
    // Avatar::FromHierarchy, which tolerates gaps, it demands the full set.
    std::unique_ptr<Avatar> ImportAvatar(int root) const
    {
        auto avatar = std::make_unique<Avatar>();
        // Collects the names of all absent bones so that a single fault lists them together
        // instead of one per attempt.
        std::string missing;
        for (std::size_t b = 0; b < HumanBoneCount; ++b)
        {
            const auto bone = static_cast<HumanBodyBones>(b);
            const int node = FindBelow(root, HumanBoneName(bone));
            if (node < 0)
            {
                missing += (missing.empty() ? "" : ", ") + std::string(HumanBoneName(bone));
                continue;
            }
            const Pose pose = LocalPose(node);
            avatar->SetBone(bone, HumanBoneName(bone), pose.Translation, pose.Rotation);
        }
        if (!missing.empty())
            Fail(At("/nodes", static_cast<std::size_t>(root)),
                 "a humanoid model needs a node for every humanoid bone; missing " + missing);
        // Comes after the test for missing bones, so the search for the hips cannot return -1
        // here. The height is measured in the root's own space, without the root's transform.
        avatar->SetHipsHeight(PositionIn(root, FindBelow(root, HumanBoneName(HumanBodyBones::Hips))).y);
        return avatar;
    }

    std::unique_ptr<Asset> ImportModel(AssetDatabase& database) const
    {
        if (!m_Model.animations.empty())
            Log::Warning(m_File.string() +
                         ": the animations of a model file are ignored; clips have files of their own");
        std::vector<ImportedMesh> meshes;
        // Meshes come before nodes because NodeJson needs their paths. Each is imported once, in
        // index order, however many nodes use it.
        for (std::size_t i = 0; i < m_Model.meshes.size(); ++i)
            meshes.push_back(ImportMesh(i, database));

        nlohmann::json root;
        // A single root becomes the root of the template itself. Several need a common parent, so
        // an object named after the file is made for them: "crate.glb" gives "crate". The humanoid
        // flag is read only in the first case, since an avatar needs one root to search below.
        if (m_Roots.size() == 1)
        {
            root = NodeJson(m_Roots.front(), meshes);
            const tinygltf::Value& extras = m_Model.nodes[static_cast<std::size_t>(m_Roots.front())].extras;
            if (extras.IsObject() && extras.Has("humanoid"))
            {
                const tinygltf::Value& humanoid = extras.Get("humanoid");
                if (!humanoid.IsBool())
                    Fail(At(At("/nodes", static_cast<std::size_t>(m_Roots.front())), "extras/humanoid"),
                         "expected true or false");
                // A value of false has the same effect as leaving the flag out.
                if (humanoid.Get<bool>()) database.AddSubAsset("Avatar", ImportAvatar(m_Roots.front()));
            }
        }
        else
        {
            root["name"] = m_File.stem().string();
            root["children"] = nlohmann::json::array();
            for (int r : m_Roots)
                root["children"].push_back(NodeJson(r, meshes));
        }
        return std::make_unique<Template>(std::move(root), database);
    }

    // -----------------------------------------------------------------------------------------
    // Clips

    struct NodeTracks
    {
        // Gathers the keys of one node, because glTF spreads translation, rotation and scale over
        // separate channels that may come in any order.
        KeyTrack<glm::vec3> Position;
        KeyTrack<glm::quat> Rotation;
        KeyTrack<glm::vec3> Scale;
    };

    // Joins the names from below the topmost ancestor down to the node: for Body/Arm/Hand the path
    // is "Arm/Hand". The topmost node is left out, so its own path is empty.
    std::string PathBelowRoot(int node) const
    {
        std::string path;
        for (int k = node; m_Parents[static_cast<std::size_t>(k)] >= 0;
             k = m_Parents[static_cast<std::size_t>(k)])
            path = path.empty() ? NodeName(k) : NodeName(k) + "/" + path;
        return path;
    }

    // Reads the optional "loop" flag and "events" list from the animation's extras. Without "loop"
    // the clip keeps its own default, and the events' times are checked against the length later,
    // in ImportClip.
    void ReadEvents(const tinygltf::Value& extras, AnimationClip& clip, const std::string& base) const
    {
        if (!extras.IsObject()) return;
        if (extras.Has("loop"))
        {
            if (!extras.Get("loop").IsBool()) Fail(At(base, "loop"), "expected true or false");
            clip.SetLooping(extras.Get("loop").Get<bool>());
        }
        if (!extras.Has("events")) return;
        const tinygltf::Value& events = extras.Get("events");
        if (!events.IsArray()) Fail(At(base, "events"), "expected an array of events");
        for (std::size_t i = 0; i < events.ArrayLen(); ++i)
        {
            const std::string where = At(At(base, "events"), i);
            const tinygltf::Value& event = events.Get(static_cast<int>(i));
            if (!event.IsObject())
                Fail(where, "expected {\"time\": seconds, \"function\": name, \"string\": text}");
            // The lower bound is written as a negated >= so that NaN is refused too: every
            // comparison with NaN is false. The upper bound keeps the later cast to float finite.
            if (!event.Has("time") || !event.Get("time").IsNumber() ||
                !(event.Get("time").GetNumberAsDouble() >= 0.0) ||
                event.Get("time").GetNumberAsDouble() > std::numeric_limits<float>::max())
                Fail(At(where, "time"), "expected a time of 0 seconds or more");
            if (!event.Has("function") || !event.Get("function").IsString() ||
                event.Get("function").Get<std::string>().empty())
                Fail(At(where, "function"), "expected the name of the operation to call");
            std::string argument;
            if (event.Has("string"))
            {
                if (!event.Get("string").IsString()) Fail(At(where, "string"), "expected a string");
                argument = event.Get("string").Get<std::string>();
            }
            const std::string& function = event.Get("function").Get<std::string>();
            // Checks the argument while loading, where the fault can name its place in the file.
            // An event without "string" is checked with an empty argument.
            if (!Operations::Accepts(Operations::Id(function), argument))
                Fail(At(where, "string"), function + " takes one of " +
                                              Operations::AcceptedArguments(Operations::Id(function)) +
                                              ", not '" + argument + "'");
            clip.AddEvent(static_cast<float>(event.Get("time").GetNumberAsDouble()), function, argument);
        }
    }

    // Turns the file's single animation into a clip in four steps: find out whether it is
    // humanoid, sort the channels into tracks per node, turn the tracks into curves, then read the
    // events and set the length.
    std::unique_ptr<Asset> ImportClip() const
    {
        if (m_Model.animations.empty())
            Fail("/animations", "the file has neither meshes (a model) nor an animation (a clip)");
        if (m_Model.animations.size() > 1)
            Fail("/animations", "a clip file holds one animation; this one has " +
                                    std::to_string(m_Model.animations.size()));
        const tinygltf::Animation& animation = m_Model.animations.front();
        const std::string base = "/animations/0";
        auto clip = std::make_unique<AnimationClip>();

        // A node with the name of the hips bone makes the clip humanoid. The choice affects the
        // reference height, the hips offsets and whether curves are tied to bones or to paths.
        const int hips = FindAnywhere(HumanBoneName(HumanBodyBones::Hips));
        const bool humanoid = hips >= 0;
        int rootMotion = -1;
        // Root motion needs the hips to sit directly below a node named "Root". That node's keys
        // go to the clip's root tracks instead of an ordinary curve.
        if (humanoid && m_Parents[static_cast<std::size_t>(hips)] >= 0 &&
            m_Model.nodes[static_cast<std::size_t>(m_Parents[static_cast<std::size_t>(hips)])].name == "Root")
            rootMotion = m_Parents[static_cast<std::size_t>(hips)];
        // Subtracted from the hips' translation keys below, so that they become offsets from the
        // rest pose: a rest height of 0.95 and a key at 1.00 store 0.05. The Animator can then
        // scale them to another skin's hips height.
        const glm::vec3 hipsRest = humanoid ? LocalPose(hips).Translation : glm::vec3(0.0f);
        if (humanoid)
        {
            int top = hips;
            while (m_Parents[static_cast<std::size_t>(top)] >= 0)
                top = m_Parents[static_cast<std::size_t>(top)];
            // Picks the space in which the hips height is measured: that of the root motion node,
            // else that of the topmost ancestor. Hips without a parent are measured in the scene,
            // by their own translation alone.
            const int space = rootMotion >= 0 ? rootMotion : (top == hips ? -1 : top);
            clip->SetReferenceHipsHeight(PositionIn(space, hips).y);
        }

        // Ordered by node index, so the curves come out in the same order however the channels are
        // listed.
        std::map<int, NodeTracks> tracks;
        float length = 0.0f;
        bool warnedWeights = false;
        for (std::size_t ci = 0; ci < animation.channels.size(); ++ci)
        {
            const tinygltf::AnimationChannel& channel = animation.channels[ci];
            const std::string where = At(At(base, "channels"), ci);
            // A channel without a target node is skipped, not treated as a fault.
            if (channel.target_node < 0) continue;
            if (channel.target_node >= static_cast<int>(m_Model.nodes.size()))
                Fail(At(where, "target/node"), "no node " + std::to_string(channel.target_node));
            if (channel.sampler < 0 || channel.sampler >= static_cast<int>(animation.samplers.size()))
                Fail(At(where, "sampler"), "no sampler " + std::to_string(channel.sampler));
            if (channel.target_path == "weights")
            {
                // Warns once per file, although every morph channel is skipped.
                if (!warnedWeights) Log::Warning(m_File.string() + ": morph target weights are not animated");
                warnedWeights = true;
                continue;
            }
            const bool isTranslation = channel.target_path == "translation";
            const bool isRotation = channel.target_path == "rotation";
            const bool isScale = channel.target_path == "scale";
            if (!isTranslation && !isRotation && !isScale)
                Fail(At(where, "target/path"), "unknown target path '" + channel.target_path + "'");

            const tinygltf::AnimationSampler& sampler =
                animation.samplers[static_cast<std::size_t>(channel.sampler)];
            const std::string samplerPath =
                At(At(base, "samplers"), static_cast<std::size_t>(channel.sampler));
            int components = 0;
            const std::vector<float> times = Floats(sampler.input, components, At(samplerPath, "input"));
            if (components != 1) Fail(At(samplerPath, "input"), "key times must be scalars");
            // Equal neighbours are allowed. Starting at 1 also covers an empty or single-key list
            // without a special case.
            for (std::size_t i = 1; i < times.size(); ++i)
                if (times[i] < times[i - 1]) Fail(At(samplerPath, "input"), "key times must not decrease");
            const std::vector<float> values = Floats(sampler.output, components, At(samplerPath, "output"));
            const int expected = isRotation ? 4 : 3;
            if (components != expected)
                Fail(At(samplerPath, "output"),
                     isRotation ? "rotations must be quaternions" : "expected 3D vectors");
            const bool cubic = sampler.interpolation == "CUBICSPLINE";
            if (sampler.interpolation != "LINEAR" && sampler.interpolation != "STEP" && !cubic)
                Fail(At(samplerPath, "interpolation"),
                     "unknown interpolation '" + sampler.interpolation + "'");
            // Cubic splines store (in-tangent, value, out-tangent) per key: the values are kept
            // and played linearly, which at baked rates looks the same.
            const std::size_t perKey = cubic ? 3 : 1;
            // Makes the pointer arithmetic in the key loop valid. Ten cubic rotation keys need 10
            // * 3 * 4 = 120 floats, and ten linear ones 40.
            if (values.size() != times.size() * perKey * static_cast<std::size_t>(expected))
                Fail(At(samplerPath, "output"), "expected one value per key time");
            // The clip lasts until the latest key of any channel read here, so a channel that ends
            // earlier does not shorten it.
            if (!times.empty()) length = std::max(length, times.back());

            const int node = channel.target_node;
            const bool isRoot = node == rootMotion;
            // The root motion node gets no entry in the map, because an entry would later become a
            // curve of its own. Neither pointer is set for a scale channel on that node: its keys
            // are not stored, though its times still count towards the length.
            NodeTracks* target = isRoot ? nullptr : &tracks[node];
            KeyTrack<glm::vec3>* vectors = nullptr;
            KeyTrack<glm::quat>* rotations = nullptr;
            if (isRoot)
            {
                vectors = isTranslation ? &clip->RootPosition() : nullptr;
                rotations = isRotation ? &clip->RootRotation() : nullptr;
            }
            else
            {
                vectors = isTranslation ? &target->Position : isScale ? &target->Scale : nullptr;
                rotations = isRotation ? &target->Rotation : nullptr;
            }
            const bool hipsOffset = isTranslation && node == hips;
            for (std::size_t k = 0; k < times.size(); ++k)
            {
                // Points at the first float of the key's value. A cubic key holds three groups and
                // the value is the middle one: for rotation key 2 that is (2 * 3 + 1) * 4 = 28,
                // where linear data would give 2 * 4 = 8.
                const float* v = &values[(k * perKey + (cubic ? 1 : 0)) * static_cast<std::size_t>(expected)];
                if (vectors)
                    vectors->Add(times[k],
                                 glm::vec3(v[0], v[1], v[2]) - (hipsOffset ? hipsRest : glm::vec3(0.0f)));
                else if (rotations)
                    rotations->Add(times[k], glm::normalize(glm::quat(v[3], v[0], v[1], v[2])));
            }
            // The flag belongs to the whole track, so all its keys hold or blend alike.
            // CUBICSPLINE counts as not stepped.
            if (vectors) vectors->Step = sampler.interpolation == "STEP";
            if (rotations) rotations->Step = sampler.interpolation == "STEP";
        }

        for (auto& [node, t] : tracks)
        {
            // In a humanoid clip, nodes named like a bone are tied to that bone and can be fitted
            // to any avatar; other nodes, such as props, are tied to their path below the root. In
            // any other clip all curves go by path.
            const std::optional<HumanBodyBones> bone =
                humanoid ? HumanBoneFromName(m_Model.nodes[static_cast<std::size_t>(node)].name)
                         : std::nullopt;
            AnimationClip::Curve& curve =
                bone ? clip->AddBoneCurve(*bone) : clip->AddCurve(PathBelowRoot(node));
            // The reference from AddBoneCurve or AddCurve is used up before the next curve is
            // added. The tracks are moved from and not read again.
            curve.Position = std::move(t.Position);
            curve.Rotation = std::move(t.Rotation);
            curve.Scale = std::move(t.Scale);
        }
        ReadEvents(animation.extras, *clip, At(base, "extras"));
        // A clip with no channels has no key times to take a length from, so the last event sets
        // it: a lone event at 0.8 s gives a clip of 0.8 s.
        if (animation.channels.empty() && !clip->Events().empty()) length = clip->Events().back().Time;
        // Has to follow the channels and ReadEvents, since it needs both the final length and the
        // events. The small tolerance absorbs rounding: on a 1 s clip an event at 1.00005 passes
        // and one at 1.001 fails.
        for (std::size_t i = 0; i < clip->Events().size(); ++i)
            if (clip->Events()[i].Time > length + 1e-4f)
                Fail(At(At(base, "extras"), "events"),
                     "an event at " + std::to_string(clip->Events()[i].Time) +
                         " s is past the end of the clip (" + std::to_string(length) + " s)");
        clip->SetLength(length);
        return clip;
    }

    const std::filesystem::path& m_File;
    const tinygltf::Model& m_Model;
    // Parent index per node, -1 for none; filled by Check.
    std::vector<int> m_Parents;
    // The top nodes of the chosen scene; filled by Check and never empty after it.
    std::vector<int> m_Roots;
};

} // namespace

namespace
{
// The caller must make sure that four bytes exist at the offset. They are copied as they lie, so
// the value is right on a little-endian machine, the byte order of the .glb container.
std::uint32_t ReadU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

/// The JSON of a .gltf file, or the JSON chunk of a .glb (empty when the container is malformed,
/// which the loader then reports itself).
std::string_view JsonPart(const std::string& bytes, bool binary)
{
    if (!binary) return bytes;
    constexpr std::uint32_t JsonChunk = 0x4E4F534A;
    // The first 20 bytes are the 12-byte file header and the first chunk's length and type, at 12
    // and 16. The size is tested first, so both reads stay inside the data.
    if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0 || ReadU32(bytes, 16) != JsonChunk) return {};
    const std::uint32_t length = ReadU32(bytes, 12);
    // Subtracts from the size, known to be at least 20, instead of adding to the authored length,
    // which could wrap.
    if (length > bytes.size() - 20) return {};
    // The view points into the caller's bytes, which must stay alive while it is used.
    return std::string_view(bytes).substr(20, length);
}
} // namespace

namespace
{
/// A parsed file, with what tinygltf had to say about it (logged when the assets are made, so
/// the log keeps the order of the loads).
struct Parsed
{
    tinygltf::Model Model;
    std::string Warning;
    /// Why tinygltf refused the file, or empty.
    std::string Failure;
};
} // namespace

// Reads and parses without touching the database or the log. What tinygltf reports is carried
// along in the result for Build to pass on.
DecodeAhead::Result GltfImporter::Decode(const std::filesystem::path& file)
{
    const std::string bytes = JsonFile::ReadText(file);
    const bool binary = file.extension() == ".glb";
    // Read with our own reader first: tinygltf turns extras into values recursively, so nesting
    // deep enough would exhaust the stack, and its messages name no JSON path.
    if (const std::string_view json = JsonPart(bytes, binary); !json.empty())
        JsonFile::Parse(json, file.string());
    // tinygltf takes the length as an unsigned int, so a larger file would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max())
        throw ContentError(file.string() + ": /: the file is too large");

    tinygltf::TinyGLTF loader;
    auto parsed = std::make_shared<Parsed>();
    std::string error;
    // Lets tinygltf find buffers and images that the file names by relative path.
    const std::string folder = file.parent_path().string();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned int>(bytes.size());
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&parsed->Model, &error, &parsed->Warning, data, size, folder)
               : loader.LoadASCIIFromString(&parsed->Model, &error, &parsed->Warning, bytes.data(), size,
                                            folder);
    // Stored rather than thrown, so that Build can log the warning first and then report the
    // failure.
    if (!ok)
        parsed->Failure = file.string() + ": /: not a readable glTF 2.0 file: " +
                          (error.empty() ? std::string("unknown fault") : error);
    return parsed;
}

std::unique_ptr<Asset> GltfImporter::Build(const std::filesystem::path& file, DecodeAhead::Result decoded,
                                           AssetDatabase& database)
{
    // The result must come from Decode, because the cast does not check the type. The reference
    // stays valid since decoded keeps the parsed file alive until the function returns, and with
    // it the model that the document refers to.
    const Parsed& parsed = *std::static_pointer_cast<Parsed>(decoded);
    if (!parsed.Warning.empty()) Log::Warning(file.string() + ": " + parsed.Warning);
    if (!parsed.Failure.empty()) throw ContentError(parsed.Failure);
    Document document(file, parsed.Model);
    return document.Import(database);
}

// Does both steps in one call, for a caller that has nothing decoded in advance.
std::unique_ptr<Asset> GltfImporter::Load(const std::filesystem::path& file, AssetDatabase& database)
{
    return Build(file, Decode(file), database);
}

} // namespace engine
