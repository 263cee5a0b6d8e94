/*
 * Draws a world with OpenGL or GLES. GlRenderer paces frames with fences and passes the work to
 * State, which owns the GL objects and the CPU lists reused from frame to frame. A frame clears
 * the target, reads the light, draws the ordinary cameras, then the UI, then the cameras that see
 * only the UI layer. Each camera first stores its matrix, position and fog in State, and the mesh,
 * sky and streamed passes read them from there. Meshes and textures are uploaded when first drawn
 * and found again by serial. A GL context must be current throughout, construction and destruction
 * included.
 */
#include "engine/render/gl/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MipChain.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/ui/UiBatcher.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{

namespace
{
/// The vertex of an uploaded mesh.
struct MeshVertex
{
    glm::vec3 Position;
    glm::vec3 Normal;
    glm::u8vec4 Color;
    glm::vec2 TexCoord;
};

/// The vertex of streamed geometry: lines, trails, shadow discs.
struct StreamVertex
{
    glm::vec3 Position;
    glm::u8vec4 Color;
    glm::vec2 TexCoord;
};

// Turns a 0 to 1 colour into bytes, rounding to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp
// comes first because converting a float outside the byte's range is undefined.
glm::u8vec4 ToBytes(const glm::vec4& color)
{
    const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<std::uint8_t>(c.x), static_cast<std::uint8_t>(c.y), static_cast<std::uint8_t>(c.z),
            static_cast<std::uint8_t>(c.w)};
}

// Pastes the shared fog code over the first FOG_FUNCTION in a shader source, so the shaders that
// use it compute fog alike. A source without the marker comes back unchanged.
std::string WithFog(std::string_view source)
{
    std::string text(source);
    const std::string_view marker = "FOG_FUNCTION";
    if (const std::size_t at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), GlShaders::FogFunction);
    return text;
}

// Describes one vertex attribute to the bound vertex array, which also remembers the buffer bound
// to GL_ARRAY_BUFFER at this moment. Both must therefore be bound before the call. `offset` counts
// bytes into the vertex, which GL takes in the form of a pointer.
void Attribute(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride, std::size_t offset)
{
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

/// Uniform locations of a program, looked up once.
struct MeshUniforms
{
    GLint Model, NormalMatrix, ViewProjection, TextureTransform, LightDirection, LightColor, Ambient, Lit,
        Color, Texture, Fog, FogColor, CameraPosition;
};

/// One build of the mesh program and its uniforms.
struct MeshVariant
{
    GlProgram Program;
    MeshUniforms U{};
};

// The locations used by the program that draws streamed geometry and the UI. The constructor fills
// this by position, so the order here must match the list there; the same goes for the mesh and
// sky structs.
struct SimpleUniforms
{
    GLint ViewProjection, Texture, Fog, FogColor, CameraPosition;
};

struct SkyUniforms
{
    GLint InverseViewProjection, CameraPosition, SkyTop, SkyHorizon;
};

/// A streaming vertex buffer that grows to the largest frame seen and then stays.
struct StreamBuffer
{
    GLuint Vao = 0;
    GLuint Vbo = 0;
    GLuint Ibo = 0;
    // Both capacities count bytes, not vertices or indices.
    std::size_t VertexCapacity = 0;
    std::size_t IndexCapacity = 0;

    // Copies this draw's data to the start of the buffers and leaves the vertex array bound, which
    // DrawStreamed relies on when it draws. Earlier draws keep the data they were issued with,
    // since GL behaves as if commands ran in order.
    void Upload(const void* vertices, std::size_t vertexBytes, const void* indices, std::size_t indexBytes)
    {
        glBindVertexArray(Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Vbo);
        if (vertexBytes > VertexCapacity)
        {
            // At least doubling keeps reallocations rare: from 1000 bytes, a need of 1200 gives
            // 2000, and a need of 5000 gives 5000.
            VertexCapacity = std::max(vertexBytes, VertexCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(VertexCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (vertexBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
        // The index buffer needs no bind, as its binding is part of the vertex array bound above.
        // A buffer made without indices has Ibo 0 and skips this.
        if (Ibo && indexBytes)
        {
            if (indexBytes > IndexCapacity)
            {
                IndexCapacity = std::max(indexBytes, IndexCapacity * 2);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(IndexCapacity), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices);
        }
    }
};

/// A frustum as six planes (xyz inward normal, w distance), for culling bounding spheres.
struct Frustum
{
    std::array<glm::vec4, 6> Planes;

    // Takes the planes from a view-projection matrix. A point is inside when its clip x, y and z
    // each lie between -w and w, so w + x >= 0 is one plane, w - x >= 0 the next, and so on. glm
    // stores columns first, hence the indices that gather rows.
    explicit Frustum(const glm::mat4& m)
    {
        const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
        const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
        const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
        const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
        Planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        // Scaling to unit normals turns the plane equation into a true distance, which Sees can
        // compare with a radius.
        for (glm::vec4& p : Planes)
            p /= glm::length(glm::vec3(p));
    }

    // Rejects a sphere only when it lies wholly behind one plane. Near a corner, a sphere outside
    // the frustum may still pass; that costs a needless draw but never drops something visible.
    bool Sees(const glm::vec3& centre, float radius) const
    {
        for (const glm::vec4& p : Planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};
} // namespace

struct GlRenderer::State
{
    struct GpuMesh
    {
        GLuint Vao = 0;
        GLuint Vbo = 0;
        GLuint Ibo = 0;
        GLsizei IndexCount = 0;
        std::uint32_t Version = 0;
    };

    /// What the renderer resolved for a material: the texture named by its path, re-resolved
    /// when the path changes (a skin swapping textures).
    struct MaterialTexture
    {
        std::string Path;
        GLuint Texture = 0;
    };

    // One mesh to draw for the current camera. It holds pointers rather than copies, so the lists
    // are good only for the passes that follow CollectMeshes, while scene and meshes stay
    // unchanged.
    struct Draw
    {
        const MeshRenderer* Renderer;
        const GpuMesh* Gpu;
        const engine::Material* Surface;
        GLuint Texture;
        const glm::mat4* Model;
        float Depth;
        glm::vec4 Color;
    };

    /// A run of streamed vertices drawn with one call.
    struct StreamDraw
    {
        GLenum Mode;
        GLint First;
        GLsizei Count;
        GLuint Texture;
    };

    Target Output;
    bool Gles = false;
    /// Meshes with a main texture, and meshes without one (most of the players' and the stadium's
    /// surfaces), which skip the texture read: a software renderer's costliest step per pixel.
    MeshVariant TexturedMesh;
    MeshVariant PlainMesh;
    GlProgram SimpleProgram;
    GlProgram SkyProgram;
    SimpleUniforms SimpleU{};
    SkyUniforms SkyU{};
    GLuint SkyVao = 0;
    GLuint WhiteTexture = 0;
    GLuint BlobTexture = 0;
    GLuint UiAtlasTexture = 0;
    // The version of the atlas image uploaded last; UiTexture uploads again when the batcher's
    // version differs.
    std::uint64_t UiAtlasVersion = 0;
    /// The atlas widened to white RGBA where textures have no swizzle (WebGL).
    std::vector<std::uint8_t> UiAtlasRgba;
    // Indexed by a batch's TextureId; 0 marks a sprite not resolved yet.
    std::vector<GLuint> UiSpriteTextures;
    StreamBuffer Stream;
    StreamBuffer Ui;
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    GLuint DepthBuffer = 0;
    glm::ivec2 TargetSize{0};
    // The size of the frame drawn last, and zero before the first one, which ReadPixels uses to
    // tell that there is nothing to read.
    glm::ivec2 FrameSize{0};

    std::unordered_map<std::uint64_t, GpuMesh> Meshes;
    std::unordered_map<std::uint64_t, GLuint> Textures;
    std::unordered_map<const Material*, MaterialTexture> MaterialTextures;
    std::vector<MeshVertex> UploadScratch;
    std::vector<Draw> Opaque;
    std::vector<Draw> Transparent;
    std::vector<StreamVertex> StreamVertices;
    std::vector<StreamDraw> StreamDraws;
    std::vector<const Camera*> OverlayCameras;
    UiBatcher Batcher;
    int DrawCalls = 0;

    // Per-camera values.
    glm::mat4 ViewProjection{1.0f};
    /// The fences put after each of the last two frames, oldest at NextFence.
    std::array<GLsync, 2> FrameFences{};
    std::size_t NextFence = 0;

    glm::vec3 CameraPosition{0.0f};
    glm::vec4 Fog{0.0f};
    glm::vec3 FogColor{0.0f};
    glm::vec3 LightDirection{0, -1, 0};
    glm::vec3 LightColor{0.0f};
    glm::vec3 Ambient{1.0f};

    explicit State(Target output) : Output(output)
    {
        // This comes before the programs, since each of them picks its GLSL dialect from it.
        Gles = !IsDesktopGl();
        TexturedMesh = MakeMeshVariant("mesh", WithFog(GlShaders::Mesh));
        // The define is put in front of the same mesh source, and GlProgram then puts its prelude
        // before both, so #version still comes first.
        PlainMesh = MakeMeshVariant("plain mesh", "#define UNTEXTURED\n" + WithFog(GlShaders::Mesh));
        SimpleProgram = GlProgram("simple", WithFog(GlShaders::Simple), Gles);
        SkyProgram = GlProgram("sky", GlShaders::Sky, Gles);
        const GlProgram& s = SimpleProgram;
        SimpleU = {s.Uniform("uViewProjection"), s.Uniform("uTexture"), s.Uniform("uFog"),
                   s.Uniform("uFogColor"), s.Uniform("uCameraPosition")};
        SkyU = {SkyProgram.Uniform("uInverseViewProjection"), SkyProgram.Uniform("uCameraPosition"),
                SkyProgram.Uniform("uSkyTop"), SkyProgram.Uniform("uSkyHorizon")};
        // A sampler uniform keeps its value in the program, so pointing it at texture unit 0 once
        // is enough for the renderer's life.
        glUseProgram(SimpleProgram.Id());
        glUniform1i(SimpleU.Texture, 0);

        // The sky is drawn without vertex buffers, but the core profile still refuses to draw with
        // no vertex array bound, so an empty one is kept for it.
        glGenVertexArrays(1, &SkyVao);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        // Sampling this gives 1 in every channel, so the vertex colour comes through unchanged. It
        // serves untextured ribbons, plain UI batches and images that could not be found, and its
        // id is how DrawMeshes recognises a mesh without a texture.
        WhiteTexture = MakeTexture(1, 1, white, false);
        BlobTexture = MakeBlobTexture();

        glGenVertexArrays(1, &Stream.Vao);
        glGenBuffers(1, &Stream.Vbo);
        glBindVertexArray(Stream.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Stream.Vbo);
        Attribute(GlProgram::Position, 3, GL_FLOAT, false, sizeof(StreamVertex),
                  offsetof(StreamVertex, Position));
        Attribute(GlProgram::Color, 4, GL_UNSIGNED_BYTE, true, sizeof(StreamVertex),
                  offsetof(StreamVertex, Color));
        Attribute(GlProgram::TexCoord, 2, GL_FLOAT, false, sizeof(StreamVertex),
                  offsetof(StreamVertex, TexCoord));

        using UiVertex = UiDrawData::Vertex;
        glGenVertexArrays(1, &Ui.Vao);
        glGenBuffers(1, &Ui.Vbo);
        glGenBuffers(1, &Ui.Ibo);
        glBindVertexArray(Ui.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, Ui.Vbo);
        // Binding the index buffer while Ui.Vao is bound stores it in that vertex array, which is
        // what lets Upload and DrawUi leave it unmentioned.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Ui.Ibo);
        Attribute(GlProgram::Position, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, Position));
        Attribute(GlProgram::Color, 4, GL_UNSIGNED_BYTE, true, sizeof(UiVertex), offsetof(UiVertex, Color));
        Attribute(GlProgram::TexCoord, 2, GL_FLOAT, false, sizeof(UiVertex), offsetof(UiVertex, Uv));
        glBindVertexArray(0);

        glGenTextures(1, &UiAtlasTexture);
        glBindTexture(GL_TEXTURE_2D, UiAtlasTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Coverage lands in alpha, white in colour: one shader serves glyphs and images. WebGL has
        // no swizzle: there the atlas is widened to white RGBA when it is uploaded.
        if constexpr (HasTextureSwizzle)
        {
            // A coverage byte of 128 in the red channel reads in the shader as white with alpha of
            // about 0.5.
            const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
        }

        // Room for an ordinary frame, so the lists seldom grow while drawing; they are cleared,
        // not freed, between passes.
        StreamVertices.reserve(4096);
        StreamDraws.reserve(64);
        Opaque.reserve(512);
        Transparent.reserve(128);
        OverlayCameras.reserve(8);
    }

    // Releases what the handles name, since plain GL ids do not free themselves. The programs are
    // members with their own destructors and go after this body.
    ~State()
    {
        for (GLsync& fence : FrameFences)
            if (fence) glDeleteSync(fence);
        for (auto& [serial, mesh] : Meshes)
        {
            glDeleteVertexArrays(1, &mesh.Vao);
            glDeleteBuffers(1, &mesh.Vbo);
            glDeleteBuffers(1, &mesh.Ibo);
        }
        for (auto& [serial, texture] : Textures)
            glDeleteTextures(1, &texture);
        for (GLuint texture : UiSpriteTextures)
            if (texture) glDeleteTextures(1, &texture);
        const GLuint own[] = {WhiteTexture, BlobTexture, UiAtlasTexture};
        glDeleteTextures(3, own);
        for (StreamBuffer* b : {&Stream, &Ui})
        {
            glDeleteVertexArrays(1, &b->Vao);
            glDeleteBuffers(1, &b->Vbo);
            if (b->Ibo) glDeleteBuffers(1, &b->Ibo);
        }
        glDeleteVertexArrays(1, &SkyVao);
        DeleteTarget();
    }

    // Uploads tightly packed RGBA rows as a repeating, linearly filtered texture, with smaller
    // levels when asked. The new texture stays bound on return, and MakeBlobTexture uses that to
    // change its wrapping.
    static GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps)
    {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (mipmaps)
        {
            const MipChain chain(width, height, rgba);
            // The image itself is level 0, so the chain fills 1 onwards: a 64 x 32 image gets six
            // more, from 32 x 16 down to 1 x 1. The mipmapped filter needs every level down to 1 x
            // 1, or the texture counts as incomplete.
            GLint level = 0;
            for (const MipChain::Level& smaller : chain.Levels())
                glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, smaller.Width, smaller.Height, 0, GL_RGBA,
                             GL_UNSIGNED_BYTE, smaller.Pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        }
        else
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        return id;
    }

    /// A white disc whose alpha falls off smoothly to the rim.
    static GLuint MakeBlobTexture()
    {
        constexpr int Size = 64;
        std::vector<std::uint8_t> pixels(Size * Size * 4);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                // Measures from pixel centres, so the disc is symmetric: columns 31 and 32 land at
                // -1/64 and +1/64 from the middle.
                const glm::vec2 p = (glm::vec2(x, y) + 0.5f) / (Size * 0.5f) - 1.0f;
                const float r = glm::length(p);
                // Full strength within a fifth of the radius, then a smooth fall to nothing at the
                // rim. At r = 0.6, halfway along the fall, alpha is 0.5. The corners beyond r = 1
                // stay clear.
                const float a = r >= 1.0f ? 0.0f : 1.0f - glm::smoothstep(0.2f, 1.0f, r);
                std::uint8_t* px = &pixels[static_cast<std::size_t>(y * Size + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
            }
        const GLuint id = MakeTexture(Size, Size, pixels.data(), false);
        // With repeat wrapping, filtering at one edge would blend in texels from the opposite one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    }

    // Finds or makes the GL copy of a texture. A null or empty one gives the white texture, so
    // callers always get an id they can bind.
    GLuint TextureOf(const Texture* texture)
    {
        if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return WhiteTexture;
        const auto it = Textures.find(texture->Serial());
        if (it != Textures.end()) return it->second;
        const GLuint id = MakeTexture(texture->Width(), texture->Height(), texture->Pixels().data(), true);
        Textures.emplace(texture->Serial(), id);
        return id;
    }

    GLuint TextureOf(const Material* material)
    {
        if (!material || material->MainTexturePath().empty()) return WhiteTexture;
        // A material seen for the first time gets an entry with Texture 0, which forces the lookup
        // below. A path that cannot be loaded resolves to the white texture, which is not 0, so
        // the search is not repeated for each draw.
        MaterialTexture& entry = MaterialTextures[material];
        if (entry.Texture == 0 || entry.Path != material->MainTexturePath())
        {
            entry.Path = material->MainTexturePath();
            entry.Texture = TextureOf(Texture::Find(entry.Path));
        }
        return entry.Texture;
    }

    // Returns the uploaded copy of a mesh, uploading it when it is new or its Version has changed.
    // A changed mesh refills its existing buffers. Null means there is nothing to draw. The
    // pointer stays good while other meshes are added, because an unordered_map does not move its
    // elements when it grows.
    const GpuMesh* MeshOf(const Mesh& mesh)
    {
        const auto it = Meshes.find(mesh.Serial());
        if (it != Meshes.end() && it->second.Version == mesh.Version()) return &it->second;
        if (mesh.Positions.empty() || mesh.Indices.empty()) return nullptr;
        GpuMesh& gpu = Meshes[mesh.Serial()];
        if (!gpu.Vao)
        {
            glGenVertexArrays(1, &gpu.Vao);
            glGenBuffers(1, &gpu.Vbo);
            glGenBuffers(1, &gpu.Ibo);
        }
        UploadScratch.resize(mesh.Positions.size());
        for (std::size_t i = 0; i < mesh.Positions.size(); ++i)
        {
            MeshVertex& v = UploadScratch[i];
            v.Position = mesh.Positions[i];
            // Normals, colours and texture coordinates may be missing or shorter than the
            // positions. The gaps become an upward normal, white and (0, 0), so every vertex in
            // the buffer is complete.
            v.Normal = i < mesh.Normals.size() ? mesh.Normals[i] : glm::vec3(0, 1, 0);
            v.Color = i < mesh.Colors.size() ? ToBytes(mesh.Colors[i]) : glm::u8vec4(255);
            v.TexCoord = i < mesh.TexCoords.size() ? mesh.TexCoords[i] : glm::vec2(0.0f);
        }
        glBindVertexArray(gpu.Vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(UploadScratch.size() * sizeof(MeshVertex)),
                     UploadScratch.data(), GL_STATIC_DRAW);
        // The vertex array must still be bound here, since it records this index buffer for
        // DrawMeshes.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
        Attribute(GlProgram::Position, 3, GL_FLOAT, false, sizeof(MeshVertex),
                  offsetof(MeshVertex, Position));
        Attribute(GlProgram::Normal, 3, GL_FLOAT, false, sizeof(MeshVertex), offsetof(MeshVertex, Normal));
        Attribute(GlProgram::Color, 4, GL_UNSIGNED_BYTE, true, sizeof(MeshVertex),
                  offsetof(MeshVertex, Color));
        Attribute(GlProgram::TexCoord, 2, GL_FLOAT, false, sizeof(MeshVertex),
                  offsetof(MeshVertex, TexCoord));
        glBindVertexArray(0);
        gpu.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
        gpu.Version = mesh.Version();
        // Clearing keeps the memory for the next upload.
        UploadScratch.clear();
        return &gpu;
    }

    void DeleteTarget()
    {
        if (Framebuffer) glDeleteFramebuffers(1, &Framebuffer);
        const GLuint buffers[] = {ColorBuffer, DepthBuffer};
        // The two renderbuffers are made together in BindTarget, so one check covers both.
        if (ColorBuffer) glDeleteRenderbuffers(2, buffers);
        Framebuffer = ColorBuffer = DepthBuffer = 0;
        // The size goes back to zero so that the next BindTarget builds a new target.
        TargetSize = {0, 0};
    }

    // Directs drawing to the window's own framebuffer, or to an offscreen one of exactly `size`.
    // The offscreen target is rebuilt only when the size changes, and its framebuffer is bound
    // again on each call.
    void BindTarget(glm::ivec2 size)
    {
        if (Output == Target::Window)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        if (size != TargetSize)
        {
            DeleteTarget();
            glGenFramebuffers(1, &Framebuffer);
            glGenRenderbuffers(1, &ColorBuffer);
            glGenRenderbuffers(1, &DepthBuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, ColorBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
            glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
            glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColorBuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      DepthBuffer);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                Log::Error("offscreen render target is incomplete");
            // Set even after an incomplete target, so the error is logged once per size and not
            // every frame.
            TargetSize = size;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    }

    // -----------------------------------------------------------------------------------------
    // A frame

    void Render(World& world)
    {
        DrawCalls = 0;
        FrameSize = {Screen::Width(), Screen::Height()};
        BindTarget(FrameSize);
        glViewport(0, 0, FrameSize.x, FrameSize.y);
        // glClear obeys the scissor box and the depth and colour masks, so all three are reset
        // first; otherwise state left from earlier drawing could keep part of the old frame.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const std::vector<Camera*>& cameras = Camera::AllCameras();
        // Pixels no camera covers read black, not last frame's.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // FindExtension may give null for a world without a render list. The cameras still clear
        // and draw their sky in that case.
        const RenderList* list = world.FindExtension<RenderList>();
        ReadLight(list);
        OverlayCameras.clear();
        for (const Camera* camera : cameras)
        {
            if (IsOverlayCamera(*camera))
                OverlayCameras.push_back(camera);
            else
                DrawCamera(*camera, list);
        }
        // The UI falls between the two groups of cameras: over the scene, and under whatever the
        // overlay cameras show.
        if (EventSystem* events = world.FindExtension<EventSystem>()) DrawUi(*events);
        for (const Camera* camera : OverlayCameras)
            DrawCamera(*camera, list);
        glBindVertexArray(0);
    }

    /// A camera that sees the UI layer alone (a shop preview) draws over the canvas.
    static bool IsOverlayCamera(const Camera& camera) { return camera.CullingMask() == (1u << Layers::UI); }

    // Loads ambient light and one directional light for the frame. Only the first light in the
    // list counts. With no list or no lights the light colour stays black, leaving ambient alone.
    void ReadLight(const RenderList* list)
    {
        Ambient = RenderSettings::AmbientLight();
        LightColor = glm::vec3(0.0f);
        LightDirection = {0, -1, 0};
        if (!list) return;
        for (const Light* light : list->Lights)
        {
            LightColor = light->Color() * light->Intensity();
            LightDirection = light->Direction();
            break;
        }
    }

    // Draws one camera's view in a fixed order: clear, opaque meshes, sky, shadow discs,
    // transparent meshes, lines and trails, then overlay lines. Opaque meshes fill the depth
    // buffer first, so the later passes are hidden behind them where they should be. Blending,
    // depth writes and the scissor are put back at the end for whatever draws next.
    void DrawCamera(const Camera& camera, const RenderList* list)
    {
        const glm::vec4 r = camera.PixelRect();
        const GLint x = static_cast<GLint>(std::lround(r.x)), y = static_cast<GLint>(std::lround(r.y));
        // A very small camera rectangle still gets one pixel each way: a width of 0.3 rounds to 0
        // and is raised to 1.
        const GLsizei w = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(r.z)));
        const GLsizei h = std::max<GLsizei>(1, static_cast<GLsizei>(std::lround(r.w)));
        glViewport(x, y, w, h);
        // The viewport does not limit glClear, but the scissor does. Without it, a camera covering
        // part of the screen would wipe the others' pictures when it clears.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        glDepthMask(GL_TRUE);
        switch (camera.ClearFlags())
        {
        case CameraClearFlags::SolidColor:
        {
            const glm::vec4 c = camera.BackgroundColor();
            glClearColor(c.x, c.y, c.z, c.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Skybox:
        {
            // The sky covers every pixel the scene leaves, so the old colour is never seen: clearing
            // it too spares tiled and software renderers a read of the last frame.
            const glm::vec3 horizon = RenderSettings::SkyHorizonColor();
            glClearColor(horizon.x, horizon.y, horizon.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
        }

        // These must be set before the passes below: culling, depth sorting, ribbons and the
        // shader uniforms all read them from State.
        ViewProjection = camera.ViewProjectionMatrix();
        CameraPosition = camera.GetTransform().Position();
        ReadFog();

        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets the sky pass where the buffer still holds the cleared far value; a
        // strict less would reject an equal depth.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind counter-clockwise on screen, as the content is authored.
        glFrontFace(GL_CCW);
        glDisable(GL_BLEND);

        if (list) CollectMeshes(camera, *list);
        DrawMeshes(Opaque);
        // Drawing the sky after the opaque meshes saves shading it where they already cover the
        // screen.
        if (camera.ClearFlags() == CameraClearFlags::Skybox) DrawSky(camera);

        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque. Drawing alpha 0.5 over
        // 1 gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against the depth buffer but do not write to it, so one does
        // not cut away another drawn behind it later.
        glDepthMask(GL_FALSE);
        if (list) DrawStreamed(camera, *list, StreamPass::Shadows);
        // Transparent meshes and ribbons show both sides. Ribbons need this, as their winding
        // depends on the direction they run in.
        glDisable(GL_CULL_FACE);
        DrawMeshes(Transparent);
        if (list)
        {
            DrawStreamed(camera, *list, StreamPass::World);
            // Overlay lines ignore depth, so nothing in the scene hides them.
            glDisable(GL_DEPTH_TEST);
            DrawStreamed(camera, *list, StreamPass::Overlay);
            glEnable(GL_DEPTH_TEST);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }

    // Packs the fog settings into one vector for the shaders: x is the mode (0 none, 1 linear, 2
    // exponential, 3 exponential squared), y the density, z the start and w the end distance.
    void ReadFog()
    {
        FogColor = glm::vec3(RenderSettings::FogColor());
        if (!RenderSettings::Fog())
        {
            Fog = glm::vec4(0.0f);
            return;
        }
        float mode = 1.0f;
        switch (RenderSettings::GetFogMode())
        {
        case FogMode::Linear:
            mode = 1.0f;
            break;
        case FogMode::Exponential:
            mode = 2.0f;
            break;
        case FogMode::ExponentialSquared:
            mode = 3.0f;
            break;
        }
        Fog = {mode, RenderSettings::FogDensity(), RenderSettings::FogStartDistance(),
               RenderSettings::FogEndDistance()};
    }

    // Sorts the meshes this camera can see into the opaque and transparent lists. A renderer is
    // passed over when it has no mesh, sits on a layer the camera does not draw, lies outside the
    // frustum, or has no geometry to upload. Culling comes before MeshOf, so a mesh is not
    // uploaded until it is first in view.
    void CollectMeshes(const Camera& camera, const RenderList& list)
    {
        Opaque.clear();
        Transparent.clear();
        const Frustum frustum(ViewProjection);
        const glm::vec3 forward = camera.GetTransform().Forward();
        for (const MeshRenderer* renderer : list.MeshRenderers)
        {
            const Mesh* mesh = renderer->GetMesh();
            if (!mesh || !camera.DrawsLayer(renderer->GetGameObject().Layer())) continue;
            const glm::mat4& model = renderer->GetTransform().LocalToWorldMatrix();
            const glm::vec3 centre =
                glm::vec3(model * glm::vec4((mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f, 1.0f));
            // The matrix columns are the object's axes in the world, and the longest gives the
            // largest scale. A unit cube scaled by (1, 2, 1) has half a diagonal of about 0.87, so
            // its radius becomes about 1.73, enough to cover it at any rotation.
            const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
            const float radius = glm::length(mesh->BoundsMax() - mesh->BoundsMin()) * 0.5f * scale;
            // Meshes without bounds (edited without RecalculateBounds) are never culled.
            if (radius > 0.0f && !frustum.Sees(centre, radius)) continue;
            const GpuMesh* gpu = MeshOf(*mesh);
            if (!gpu) continue;
            const Material* material = renderer->DrawnMaterial();
            const glm::vec4 color = renderer->Color() * (material ? material->Color() : glm::vec4(1.0f));
            const Draw draw{renderer, gpu,
                            material, TextureOf(material),
                            &model,   glm::dot(centre - CameraPosition, forward),
                            color};
            // Renderer and material colours are multiplied, so an object fading out moves to the
            // blended list as soon as its combined alpha drops below 0.999, even if its material
            // is opaque.
            if ((material && material->Transparent()) || color.w < 0.999f)
                Transparent.push_back(draw);
            else
                Opaque.push_back(draw);
        }
        // Opaque: fewest state changes; transparent: far to near so blending composes.
        std::sort(Opaque.begin(), Opaque.end(),
                  [](const Draw& a, const Draw& b)
                  {
                      // The texture comes first because it also decides the program. The order of
                      // pointers means nothing in itself; it only brings equal materials and equal
                      // meshes together.
                      if (a.Texture != b.Texture) return a.Texture < b.Texture;
                      if (a.Surface != b.Surface) return a.Surface < b.Surface;
                      return a.Gpu < b.Gpu;
                  });
        std::sort(Transparent.begin(), Transparent.end(),
                  [](const Draw& a, const Draw& b) { return a.Depth > b.Depth; });
    }

    MeshVariant MakeMeshVariant(std::string_view name, const std::string& source) const
    {
        MeshVariant variant;
        variant.Program = GlProgram(name, source, Gles);
        const GlProgram& m = variant.Program;
        // Filled by position, so the order must follow the fields of MeshUniforms. A name the
        // build does not use gives -1, and GL ignores values sent there.
        variant.U = {m.Uniform("uModel"),
                     m.Uniform("uNormalMatrix"),
                     m.Uniform("uViewProjection"),
                     m.Uniform("uTextureTransform"),
                     m.Uniform("uLightDirection"),
                     m.Uniform("uLightColor"),
                     m.Uniform("uAmbient"),
                     m.Uniform("uLit"),
                     m.Uniform("uColor"),
                     m.Uniform("uTexture"),
                     m.Uniform("uFog"),
                     m.Uniform("uFogColor"),
                     m.Uniform("uCameraPosition")};
        glUseProgram(m.Id());
        glUniform1i(variant.U.Texture, 0);
        return variant;
    }

    /// The frame's uniforms into `variant`, which becomes the program in use.
    const MeshUniforms& UseMeshProgram(const MeshVariant& variant)
    {
        const MeshUniforms& u = variant.U;
        glUseProgram(variant.Program.Id());
        glUniformMatrix4fv(u.ViewProjection, 1, GL_FALSE, glm::value_ptr(ViewProjection));
        glUniform3fv(u.LightDirection, 1, glm::value_ptr(LightDirection));
        glUniform3fv(u.LightColor, 1, glm::value_ptr(LightColor));
        glUniform3fv(u.Ambient, 1, glm::value_ptr(Ambient));
        glUniform4fv(u.Fog, 1, glm::value_ptr(Fog));
        glUniform3fv(u.FogColor, 1, glm::value_ptr(FogColor));
        glUniform3fv(u.CameraPosition, 1, glm::value_ptr(CameraPosition));
        glActiveTexture(GL_TEXTURE0);
        return u;
    }

    // Draws a list in the order given, changing program, texture and material values only when
    // they differ from the previous draw. The caller sets blending, depth and culling, so both
    // mesh lists can go through here.
    void DrawMeshes(const std::vector<Draw>& draws)
    {
        if (draws.empty()) return;
        const MeshVariant* variant = nullptr;
        const MeshUniforms* u = nullptr;
        // Real textures never have id 0, so the first draw always binds its own.
        GLuint boundTexture = 0;
        const Material* boundMaterial = nullptr;
        // A null material is a valid value, so comparing with boundMaterial cannot tell "not set
        // yet" from "no material". This flag makes the first draw send its values regardless.
        bool first = true;
        for (const Draw& d : draws)
        {
            // The white texture stands for "none": those meshes take the program without a texture
            // read (draws are sorted by texture, so the program changes about once a pass).
            const MeshVariant& wanted = d.Texture == WhiteTexture ? PlainMesh : TexturedMesh;
            if (&wanted != variant)
            {
                variant = &wanted;
                u = &UseMeshProgram(wanted);
                // Uniforms belong to a program, so after a switch the material's values are sent
                // again even if the material is the same. The texture binding is shared by all
                // programs and carries over.
                first = true;
            }
            if (d.Texture != boundTexture)
            {
                glBindTexture(GL_TEXTURE_2D, d.Texture);
                boundTexture = d.Texture;
            }
            if (first || d.Surface != boundMaterial)
            {
                const glm::vec2 scale = d.Surface ? d.Surface->MainTextureScale() : glm::vec2(1.0f);
                const glm::vec2 offset = d.Surface ? d.Surface->MainTextureOffset() : glm::vec2(0.0f);
                glUniform4f(u->TextureTransform, scale.x, scale.y, offset.x, offset.y);
                glUniform1f(u->Lit, d.Surface && d.Surface->Unlit() ? 0.0f : 1.0f);
                boundMaterial = d.Surface;
                first = false;
            }
            // Uneven scale would tilt normals if they were moved like positions. With scale (2, 1,
            // 1), a normal (1, 1, 0) has to become (0.5, 1, 0), which the inverse transpose gives.
            const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(*d.Model));
            glUniformMatrix4fv(u->Model, 1, GL_FALSE, glm::value_ptr(*d.Model));
            glUniformMatrix3fv(u->NormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glUniform4fv(u->Color, 1, glm::value_ptr(d.Color));
            glBindVertexArray(d.Gpu->Vao);
            glDrawElements(GL_TRIANGLES, d.Gpu->IndexCount, GL_UNSIGNED_INT, nullptr);
            ++DrawCalls;
        }
    }

    // Draws three vertices from the empty vertex array, with the inverse matrix and the camera
    // position given so that directions in the world can be found from screen positions. Depth
    // writes and culling are turned off for it and back on afterwards, as the shadow pass expects
    // culling.
    void DrawSky(const Camera& camera)
    {
        glUseProgram(SkyProgram.Id());
        const glm::mat4 inverse = glm::inverse(ViewProjection);
        glUniformMatrix4fv(SkyU.InverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3fv(SkyU.CameraPosition, 1, glm::value_ptr(CameraPosition));
        const glm::vec3 top = RenderSettings::SkyTopColor(), horizon = RenderSettings::SkyHorizonColor();
        glUniform3fv(SkyU.SkyTop, 1, glm::value_ptr(top));
        glUniform3fv(SkyU.SkyHorizon, 1, glm::value_ptr(horizon));
        (void)camera;
        // Behind everything already drawn: only pixels still at the cleared far depth take it.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(SkyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++DrawCalls;
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
    }

    // -----------------------------------------------------------------------------------------
    // Streamed geometry

    enum class StreamPass
    {
        Shadows,
        World,   ///< lines and trails among the scene's objects
        Overlay, ///< lines drawn over the whole scene
    };

    /// Shadow discs, lines and trails in the world, or the lines that go over it.
    void DrawStreamed(const Camera& camera, const RenderList& list, StreamPass pass)
    {
        StreamVertices.clear();
        StreamDraws.clear();
        const bool shadows = pass == StreamPass::Shadows;
        if (shadows)
            BuildShadows(camera, list);
        else
        {
            const bool overlay = pass == StreamPass::Overlay;
            for (const LineRenderer* line : list.LineRenderers)
                if (line->Overlay() == overlay && camera.DrawsLayer(line->GetGameObject().Layer()) &&
                    !OnCanvas(*line))
                    BuildLine(*line);
            if (!overlay)
                for (const TrailRenderer* trail : list.TrailRenderers)
                    if (camera.DrawsLayer(trail->GetGameObject().Layer()) && !OnCanvas(*trail))
                        BuildTrail(*trail);
        }
        // An empty pass returns before any GL state is touched.
        if (StreamDraws.empty()) return;
        Stream.Upload(StreamVertices.data(), StreamVertices.size() * sizeof(StreamVertex), nullptr, 0);
        glUseProgram(SimpleProgram.Id());
        glUniformMatrix4fv(SimpleU.ViewProjection, 1, GL_FALSE, glm::value_ptr(ViewProjection));
        // What goes over the scene is not part of it: no fog either.
        const glm::vec4 fog = pass == StreamPass::Overlay ? glm::vec4(0.0f) : Fog;
        glUniform4fv(SimpleU.Fog, 1, glm::value_ptr(fog));
        glUniform3fv(SimpleU.FogColor, 1, glm::value_ptr(FogColor));
        glUniform3fv(SimpleU.CameraPosition, 1, glm::value_ptr(CameraPosition));
        glActiveTexture(GL_TEXTURE0);
        if (shadows)
        {
            // Shadow discs lie almost in the plane of the ground. The negative offset pulls their
            // depth towards the viewer, so they do not flicker against it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1.0f, -4.0f);
        }
        GLuint bound = 0;
        for (const StreamDraw& d : StreamDraws)
        {
            if (d.Texture != bound)
            {
                glBindTexture(GL_TEXTURE_2D, d.Texture);
                bound = d.Texture;
            }
            glDrawArrays(d.Mode, d.First, d.Count);
            ++DrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    static bool OnCanvas(const Component& component)
    {
        return component.GetGameObject().Layer() == Layers::UI &&
               component.GetGameObject().GetComponentInParent<Canvas>() != nullptr;
    }

    // Adds a flat square of two triangles for each visible shadow, all in one run since they share
    // the disc texture: three shadows make 18 vertices and one draw call. A shadow whose Footprint
    // returns false is skipped.
    void BuildShadows(const Camera& camera, const RenderList& list)
    {
        const GLint first = static_cast<GLint>(StreamVertices.size());
        for (const BlobShadow* shadow : list.BlobShadows)
        {
            if (!camera.DrawsLayer(shadow->GetGameObject().Layer())) continue;
            glm::vec3 centre;
            float radius = 0.0f, opacity = 0.0f;
            if (!shadow->Footprint(centre, radius, opacity)) continue;
            const glm::u8vec4 color = ToBytes({0.0f, 0.0f, 0.0f, opacity});
            // Lifted slightly above the reported centre, in addition to the depth offset, to stay
            // clear of the surface below.
            const glm::vec3 c = centre + glm::vec3(0, 0.01f, 0);
            const StreamVertex a{c + glm::vec3(-radius, 0, -radius), color, {0, 0}};
            const StreamVertex b{c + glm::vec3(radius, 0, -radius), color, {1, 0}};
            const StreamVertex d{c + glm::vec3(radius, 0, radius), color, {1, 1}};
            const StreamVertex e{c + glm::vec3(-radius, 0, radius), color, {0, 1}};
            // This corner order makes the square face up, which matters because back faces are
            // still culled in the shadow pass.
            StreamVertices.insert(StreamVertices.end(), {a, b, d, a, d, e});
        }
        const GLsizei count = static_cast<GLsizei>(StreamVertices.size()) - first;
        if (count > 0) StreamDraws.push_back({GL_TRIANGLES, first, count, BlobTexture});
    }

    /// Appends a camera-facing ribbon through `count` points as a triangle strip.
    template <class PointAt, class StyleAt> void AddRibbon(int count, PointAt point, StyleAt style)
    {
        // One point has no direction, and the divisions by count - 1 here and in BuildLine would
        // be by zero.
        if (count < 2) return;
        const GLint first = static_cast<GLint>(StreamVertices.size());
        for (int i = 0; i < count; ++i)
        {
            const glm::vec3 p = point(i);
            // The direction at a point runs from the one before to the one after, which smooths
            // the corners. The ends use themselves in place of the missing neighbour.
            const glm::vec3 before = point(std::max(i - 1, 0));
            const glm::vec3 after = point(std::min(i + 1, count - 1));
            glm::vec3 along = after - before;
            // Coinciding neighbours give no direction, so a fixed one stands in and avoids a
            // zero-length cross product.
            if (glm::dot(along, along) < 1e-12f) along = glm::vec3(1, 0, 0);
            const glm::vec3 toEye = CameraPosition - p;
            // At right angles to both the ribbon and the line to the eye, so the flat side turns
            // to the camera. When the ribbon points straight at the eye the product vanishes, and
            // up is used instead of dividing by almost zero.
            glm::vec3 side = glm::cross(along, toEye);
            const float length = glm::length(side);
            side = length > 1e-9f ? side / length : glm::vec3(0, 1, 0);
            float width = 0.0f;
            glm::vec4 color{1.0f};
            style(i, width, color);
            const glm::u8vec4 bytes = ToBytes(color);
            const float v = static_cast<float>(i) / static_cast<float>(count - 1);
            StreamVertices.push_back({p - side * (width * 0.5f), bytes, {v, 0.0f}});
            StreamVertices.push_back({p + side * (width * 0.5f), bytes, {v, 1.0f}});
        }
        StreamDraws.push_back({GL_TRIANGLE_STRIP, first, static_cast<GLsizei>(count * 2), WhiteTexture});
    }

    // Width and colour run evenly over the point indices, not over the length: three points with
    // widths 1 to 0 get 1, 0.5 and 0, however far apart they are. Points kept in local space pass
    // through the object's matrix here.
    void BuildLine(const LineRenderer& line)
    {
        const std::vector<glm::vec3>& points = line.Positions();
        const int count = static_cast<int>(points.size());
        const glm::mat4& model = line.GetTransform().LocalToWorldMatrix();
        const bool world = line.UseWorldSpace();
        AddRibbon(
            count,
            [&](int i)
            {
                const glm::vec3& p = points[static_cast<std::size_t>(i)];
                return world ? p : glm::vec3(model * glm::vec4(p, 1.0f));
            },
            [&](int i, float& width, glm::vec4& color)
            {
                const float t = static_cast<float>(i) / static_cast<float>(count - 1);
                width = glm::mix(line.StartWidth(), line.EndWidth(), t);
                color = glm::mix(line.StartColor(), line.EndColor(), t);
            });
    }

    void BuildTrail(const TrailRenderer& trail)
    {
        const std::vector<TrailRenderer::Point>& points = trail.Points();
        // The head follows the object between the points the trail keeps.
        const glm::vec3 head = trail.GetTransform().Position();
        // The extra point is added only while emitting and when the object has left the last kept
        // point. It also lets a trail with a single kept point be drawn, as the count then reaches
        // two.
        const bool withHead =
            trail.Emitting() && !points.empty() && glm::distance(points.back().Position, head) > 1e-4f;
        const int count = static_cast<int>(points.size()) + (withHead ? 1 : 0);
        AddRibbon(
            count,
            [&](int i) {
                // Kept points run from oldest to newest, so the head takes the index after the
                // last of them.
                return i < static_cast<int>(points.size()) ? points[static_cast<std::size_t>(i)].Position
                                                           : head;
            },
            [&](int i, float& width, glm::vec4& color)
            {
                // Age 0 at the head (start values), 1 at the oldest end.
                const float age = i < static_cast<int>(points.size())
                                      ? trail.AgeOf(points[static_cast<std::size_t>(i)])
                                      : 0.0f;
                width = glm::mix(trail.StartWidth(), trail.EndWidth(), age);
                color = glm::mix(trail.StartColor(), trail.EndColor(), age);
            });
    }

    // -----------------------------------------------------------------------------------------
    // UI

    void UploadAtlas(const UiDrawData::AtlasImage& atlas)
    {
        if constexpr (HasTextureSwizzle)
        {
            // Each pixel is one byte, so rows can have any length; the default alignment of 4
            // would misread a width that is not a multiple of four.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width, atlas.Height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         atlas.Pixels);
            return;
        }
        const std::size_t count =
            static_cast<std::size_t>(atlas.Width) * static_cast<std::size_t>(atlas.Height);
        UiAtlasRgba.resize(count * 4);
        for (std::size_t i = 0; i < count; ++i)
        {
            std::uint8_t* pixel = &UiAtlasRgba[i * 4];
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = atlas.Pixels[i];
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width, atlas.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     UiAtlasRgba.data());
    }

    // Gives the GL texture for a batch, uploading the atlas or a sprite when needed. It may change
    // the bound texture on the way, which is why DrawUi binds the result after the call.
    GLuint UiTexture(const UiDrawData::Batch& batch, const UiDrawData& data)
    {
        switch (batch.Kind)
        {
        case UiDrawData::TextureKind::White:
            return WhiteTexture;
        case UiDrawData::TextureKind::Atlas:
            if (data.Atlas.Pixels && data.Atlas.Version != UiAtlasVersion)
            {
                glBindTexture(GL_TEXTURE_2D, UiAtlasTexture);
                UploadAtlas(data.Atlas);
                UiAtlasVersion = data.Atlas.Version;
            }
            return UiAtlasTexture;
        case UiDrawData::TextureKind::Sprite:
            break;
        }
        // Ids may come in any order, so the table grows to reach this one and the new slots start
        // as unresolved.
        if (batch.TextureId >= UiSpriteTextures.size()) UiSpriteTextures.resize(batch.TextureId + 1, 0);
        GLuint& slot = UiSpriteTextures[batch.TextureId];
        if (!slot)
        {
            const Texture* texture = Texture::Find(batch.TexturePath);
            slot = TextureOf(texture);
            // A missing sprite falls back to the shared white texture, whose wrapping is left
            // alone. Its slot is then filled, so the path is not looked up again.
            if (slot != WhiteTexture)
            {
                // Sprites are drawn whole or in regions, never tiled.
                glBindTexture(GL_TEXTURE_2D, slot);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
        }
        return slot;
    }

    // Draws the batched UI over the whole frame, in batch order and without a depth test, so later
    // batches cover earlier ones. The vertices and indices go up once, and each batch draws its
    // own range of them.
    void DrawUi(EventSystem& events)
    {
        const UiDrawData& data = Batcher.Build(events, FrameSize);
        if (data.Batches.empty()) return;
        // The last camera may have left a smaller viewport, so it is set back to the full frame.
        glViewport(0, 0, FrameSize.x, FrameSize.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Ui.Upload(data.Vertices.data(), data.Vertices.size() * sizeof(UiDrawData::Vertex),
                  data.Indices.data(), data.Indices.size() * sizeof(std::uint32_t));
        glUseProgram(SimpleProgram.Id());
        // Maps pixels, counted from the bottom left, to clip space: on a screen 1920 wide, x = 960
        // lands at 0 and x = 1920 at 1.
        const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(data.ScreenWidth), 0.0f,
                                                static_cast<float>(data.ScreenHeight), -1.0f, 1.0f);
        glUniformMatrix4fv(SimpleU.ViewProjection, 1, GL_FALSE, glm::value_ptr(projection));
        // Mode 0 turns fog off, clearing what a world pass may have left in the shared program.
        glUniform4f(SimpleU.Fog, 0.0f, 0.0f, 0.0f, 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(Ui.Vao);
        for (const UiDrawData::Batch& batch : data.Batches)
        {
            if (batch.IndexCount == 0) continue;
            glBindTexture(GL_TEXTURE_2D, UiTexture(batch, data));
            if (batch.Clipped)
            {
                glEnable(GL_SCISSOR_TEST);
                // GL treats a negative scissor size as an error and keeps the old box, so an empty
                // clip becomes zero and hides the batch.
                glScissor(batch.Clip.X, batch.Clip.Y, std::max(batch.Clip.Width, 0),
                          std::max(batch.Clip.Height, 0));
            }
            else
                glDisable(GL_SCISSOR_TEST);
            // With an index buffer bound, the last argument is a byte offset: a first index of 6
            // starts at byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.IndexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(batch.FirstIndex) *
                                                         sizeof(std::uint32_t)));
            ++DrawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
    }
};

// State compiles shaders and creates buffers at once, so the GL context has to be current here.
GlRenderer::GlRenderer(Target target) : m_State(std::make_unique<State>(target)) {}

// Defined here, where State is a complete type, as its deletion requires.
GlRenderer::~GlRenderer() = default;

void GlRenderer::Render(World& world)
{
    // A swap need not block (an offscreen or composited driver returns at once): without a wait
    // the CPU would queue frame after frame, each holding its buffers, faster than the GPU draws
    // them. Before drawing, wait for the frame two back to be done, so at most two are in flight.
    // A browser paces frames itself, and WebGL allows no waiting on a fence: nothing to do there.
#if !defined(__EMSCRIPTEN__)
    GLsync& twoBack = m_State->FrameFences[m_State->NextFence];
    if (twoBack)
    {
        // Tries of 100 ms (the timeout is in nanoseconds), ten at most: a GPU that takes more
        // than a second over one frame is lost, and the game goes on rather than hang in here.
        constexpr GLuint64 Timeout = 100'000'000;
        GLenum status = GL_TIMEOUT_EXPIRED;
        // Any result other than a timeout ends the loop, including a failed wait. The flush bit
        // makes sure the fence has been sent to the GPU, since waiting for one still queued could
        // not succeed.
        for (int tries = 0; tries < 10 && status == GL_TIMEOUT_EXPIRED; ++tries)
            status = glClientWaitSync(twoBack, GL_SYNC_FLUSH_COMMANDS_BIT, Timeout);
        glDeleteSync(twoBack);
        twoBack = nullptr;
    }
    m_State->Render(world);
    // `twoBack` refers to the slot itself, so the new fence replaces the one just waited for. The
    // index then moves on: with two slots, the third frame waits for the first.
    twoBack = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_State->NextFence = (m_State->NextFence + 1) % m_State->FrameFences.size();
#else
    m_State->Render(world);
#endif
}

void GlRenderer::Finish()
{
    glFinish();
}

// Copies the last frame into `out`, resizing it to fit. GL returns the bottom row first, the order
// PixelBuffer keeps. Before the first Render there is no size, and the result is false with `out`
// untouched.
bool GlRenderer::ReadPixels(PixelBuffer& out)
{
    const glm::ivec2 size = m_State->FrameSize;
    if (size.x <= 0 || size.y <= 0) return false;
    // Other code may have bound another framebuffer since, so the one the frame went to is bound
    // again.
    glBindFramebuffer(GL_FRAMEBUFFER, m_State->Output == Target::Offscreen ? m_State->Framebuffer : 0);
    out.Width = size.x;
    out.Height = size.y;
    out.Rgba.resize(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, out.Rgba.data());
    return glGetError() == GL_NO_ERROR;
}

std::string_view GlRenderer::Name() const
{
    return m_State->Gles ? "gles" : "gl";
}

// Counts the last Render alone, over all its cameras and the UI, as the counter restarts with each
// frame.
int GlRenderer::DrawCalls() const
{
    return m_State->DrawCalls;
}

} // namespace engine
