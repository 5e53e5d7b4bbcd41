#include "engine/render/GLRenderBackend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/GLApi.h"
#include "engine/render/MipChain.h"
#include "engine/render/RenderPreload.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
bool MsaaForced()
{
    const char* v = std::getenv("CRATE_SORT_MSAA");
    return v && std::string(v) == "1";
}

// CRATE_SORT_FULL_REDRAW=1 draws every frame whole, to rule the kept picture out when a
// picture looks wrong.
bool FullRedrawForced()
{
    const char* v = std::getenv("CRATE_SORT_FULL_REDRAW");
    return v && std::string(v) == "1";
}
} // namespace

namespace {

// The scene shader comes in variants chosen per material, so untextured, unlit or unshadowed
// surfaces pay nothing for what they do not use: the software rasterizer runs every line for
// every pixel. For the same reason light is worked out per vertex (the game's meshes are low
// and mostly flat-faced, where that is exact for the diffuse part) and only the shadow lookup
// is done per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in mat4 iModel;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec4 uTextureST;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUV;
#endif
#ifdef LIT
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform float uShininess;
uniform float uSpecular;
out vec3 vAmbient;
out vec3 vDirect;
out vec3 vHighlight;
#endif
#ifdef SHADOWS
uniform mat4 uShadowViewProjection;
uniform float uShadowBias;
out vec3 vShadow;
#endif
void main()
{
    vec4 world = iModel * vec4(aPosition, 1.0);
    vColor = aColor * iColor;
#ifdef TEXTURED
    vUV = aUV * uTextureST.xy + uTextureST.zw;
#endif
#ifdef LIT
    vec3 n = normalize(iNormal * aNormal);
    float ndl = max(dot(n, uToLight), 0.0);
    vAmbient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vDirect = uLightColor * ndl;
    vec3 h = normalize(uToLight + normalize(uCameraPosition - world.xyz));
    // Schlick's cheap stand-in for pow(n.h, shininess).
    float nh = max(dot(n, h), 0.0);
    vHighlight = uLightColor * (uSpecular * ndl * nh / (uShininess - uShininess * nh + nh));
#endif
#ifdef SHADOWS
    vec4 s = uShadowViewProjection * world;
    vShadow = s.xyz / s.w * 0.5 + 0.5;
    // Surfaces at a grazing angle to the light need a larger offset against self-shadowing.
    vShadow.z -= uShadowBias * (1.0 + 3.0 * (1.0 - ndl));
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kLitFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D uTexture;
#endif
#ifdef LIT
in vec3 vAmbient;
in vec3 vDirect;
in vec3 vHighlight;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 fragColor;

#ifdef SHADOWS
float ShadowVisibility()
{
    vec3 p = vShadow;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) {
        return 1.0;
    }
    // One comparison; the map's filtering blends the four nearest results for soft shadows.
    return texture(uShadowMap, p);
}
#endif

void main()
{
    vec4 base = vColor * uColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUV);
#endif
#ifndef LIT
    fragColor = vec4(base.rgb + uEmission, base.a);
#else
#ifdef SHADOWS
    float visibility = mix(1.0, ShadowVisibility(), uShadowStrength);
#else
    float visibility = 1.0;
#endif
    vec3 lit = base.rgb * (vAmbient + vDirect * visibility) + vHighlight * visibility;
    fragColor = vec4(lit + uEmission, base.a);
#endif
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProjection;
void main()
{
    gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main()
{
    fragColor = vColor * texture(uTexture, vUV);
}
)";

struct Vertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct GpuMesh {
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    // The first instance the VAO's per-instance attributes point at now; -1 before any draw.
    int64_t instanceBase = -1;
    struct Range {
        size_t offset; // bytes into the index buffer
        GLsizei count;
    };
    std::vector<Range> subMeshes;
};

struct GpuTexture {
    std::weak_ptr<const Texture2D> owner;
    uint64_t version = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    // The size and levels its storage was made with (0 levels: none made yet, or no storage API).
    int storageWidth = 0, storageHeight = 0, storageLevels = 0;
    // Kept for a texture that changes a rectangle at a time (a glyph atlas), so a change remakes
    // only the mipmap pixels above it.
    MipChain mips;
};

// Every uniform any of the programs has; a program lacking one gets -1, which GL ignores.
enum Uniform {
    kUCameraPosition,
    kUColor,
    kUEmission,
    kUGround,
    kULightColor,
    kUScreen,
    kUShadowBias,
    kUShadowMap,
    kUShadowStrength,
    kUShadowViewProjection,
    kUShininess,
    kUSky,
    kUSpecular,
    kUTexture,
    kUTextureST,
    kUToLight,
    kUViewProjection,
    kUniformCount
};
const char* const kUniformNames[kUniformCount] = {
    "uCameraPosition", "uColor",         "uEmission",  "uGround",         "uLightColor",
    "uScreen",         "uShadowBias",    "uShadowMap", "uShadowStrength", "uShadowViewProjection",
    "uShininess",      "uSky",           "uSpecular",  "uTexture",        "uTextureST",
    "uToLight",        "uViewProjection"};

struct Program {
    GLuint id = 0;
    GLint locations[kUniformCount] = {};
    // Looked up once, when the program is linked.
    void FindUniforms()
    {
        for (int u = 0; u < kUniformCount; ++u) {
            locations[u] = glGetUniformLocation(id, kUniformNames[u]);
        }
    }
    GLint U(Uniform u) const { return locations[u]; }
};

GLuint Compile(GLenum kind, const std::string& prefix, const char* source, const char* what)
{
    GLuint s = glCreateShader(kind);
    const std::string text = gl::ShaderText(prefix + source);
    const char* parts[1] = {text.c_str()};
    glShaderSource(s, 1, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("GL: the ") + what + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, const char* what, const std::string& prefix = "")
{
    GLuint v = Compile(GL_VERTEX_SHADER, prefix, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, prefix, fs, what);
    if (!v || !f) {
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error(std::string("GL: the ") + what + " shaders do not link: " + log);
        return false;
    }
    p.FindUniforms();
    return true;
}

} // namespace

// Time each frame may spend on queued preloads.
constexpr int kPreloadMicroseconds = 6000;

struct GLRenderBackend::Impl {
    enum VariantFlag { kTextured = 1, kLit = 2, kShadows = 4, kVariantCount = 8 };

    bool ready = false;
    bool textureStorage = false;
    std::string renderer;
    bool softwareRasterizer = false;
    Program depth, overlay;
    Program variants[kVariantCount];
    bool variantFailed[kVariantCount] = {};
    int variantFrame[kVariantCount] = {};
    Program* current = nullptr;
    const Material* currentMaterial = nullptr;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::vector<MipChain::Area> mipAreas;
    GLuint whiteTexture = 0;
    GLuint instanceBuffer = 0;
    size_t instanceCapacity = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;

    // The scene's multisampled target and a plain one for reading pixels back.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0, sceneSamples = 0, samples = -1;
    GLint maxSamples = -1;
    GLuint lastTarget = 0;
    // The scene target keeps the last picture, and only what changed is drawn again.
    bool keepPicture = false;
    bool targetRebuilt = false;
    // A software rasterizer draws the scene straight into the window (intoWindow) when that has a
    // depth buffer and nothing is multisampled, and skips the full-screen copy; whether the back
    // buffer still holds the last frame after the swap is checked each frame (WindowKeptPicture).
    bool windowCanHoldScene = false;
    bool intoWindow = false;
    // The last frame's stamp in the depth of the window's corner pixel (0 before any).
    uint32_t stamp = 0;
    // A native overlay drew onto the window after the picture: the frame as shown is there.
    bool nativeDrawn = false;
    // What this frame has handed to GL so far, and what the last one did.
    GLRenderBackend::DrawStats drawing, drawn;
    FrameDamage damage;
    GLuint captureFbo = 0, captureColor = 0;
    int captureWidth = 0, captureHeight = 0;

    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    // The casters the map holds now; a frame with the same key reuses it as it is.
    uint64_t shadowKey = 0;
    bool shadowDrawn = false;

    int lastWidth = 0, lastHeight = 0;
    bool haveFrame = false;
    uint64_t frameCounter = 0;
    // Holds one identity instance for the draws that warm queued meshes up.
    GLuint preloadInstanceBuffer = 0;
    bool reportedError = false;

    ~Impl()
    {
        if (!ready) {
            return;
        }
        for (auto& [id, m] : meshes) {
            DeleteMesh(m);
        }
        for (auto& [id, t] : textures) {
            glDeleteTextures(1, &t.id);
        }
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteBuffers(1, &preloadInstanceBuffer);
        glDeleteVertexArrays(1, &overlayVao);
        glDeleteBuffers(1, &overlayVbo);
        glDeleteBuffers(1, &overlayIbo);
        glDeleteFramebuffers(1, &sceneFbo);
        glDeleteRenderbuffers(1, &sceneColor);
        glDeleteRenderbuffers(1, &sceneDepth);
        glDeleteFramebuffers(1, &captureFbo);
        glDeleteRenderbuffers(1, &captureColor);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        for (Program& p : variants) {
            glDeleteProgram(p.id);
        }
        glDeleteProgram(depth.id);
        glDeleteProgram(overlay.id);
    }

    static void DeleteMesh(GpuMesh& m)
    {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh)
    {
        GpuMesh& g = meshes[mesh->Id()];
        if (g.vao && g.version == mesh->Version()) {
            return &g;
        }
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        g.owner = mesh;
        g.version = mesh->Version();
        const auto& pos = mesh->Vertices();
        const auto& nor = mesh->Normals();
        const auto& col = mesh->Colors();
        const auto& uv = mesh->UV();
        std::vector<Vertex> vertices(pos.size());
        for (size_t i = 0; i < pos.size(); ++i) {
            Vertex& v = vertices[i];
            Vector3 n = i < nor.size() ? nor[i] : Vector3::Up();
            Color c = i < col.size() ? col[i] : Color::White();
            Vector2 t = i < uv.size() ? uv[i] : Vector2{};
            v = {{pos[i].x, pos[i].y, pos[i].z},
                 {n.x, n.y, n.z},
                 {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
                 {t.x, t.y}};
        }
        std::vector<uint32_t> indices;
        g.subMeshes.clear();
        for (int s = 0; s < mesh->SubMeshCount(); ++s) {
            const auto& tri = mesh->GetTriangles(s);
            g.subMeshes.push_back({indices.size() * sizeof(uint32_t), static_cast<GLsizei>(tri.size())});
            indices.insert(indices.end(), tri.begin(), tri.end());
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
        for (GLuint a = 4; a < 12; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return &g;
    }

    GLuint TextureFor(const std::shared_ptr<const Texture2D>& tex)
    {
        if (!tex) {
            return whiteTexture;
        }
        GpuTexture& g = textures[tex->Id()];
        if (g.id && g.version == tex->Version()) {
            return g.id;
        }
        int rx = 0, ry = 0, rw = 0, rh = 0;
        bool partial = g.id && g.width == tex->Width() && g.height == tex->Height() &&
                       tex->ChangedSince(g.version, rx, ry, rw, rh);
        if (!g.id) {
            glGenTextures(1, &g.id);
        }
        g.owner = tex;
        g.version = tex->Version();
        g.width = tex->Width();
        g.height = tex->Height();
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (partial) {
            UploadChange(g, *tex, rx, ry, rw, rh);
        } else {
            UploadWhole(g, *tex);
        }
        return g.id;
    }

    // Only the changed rectangle goes up (new glyphs in an atlas, say), with the part of each
    // smaller level above it.
    void UploadChange(GpuTexture& g, const Texture2D& tex, int rx, int ry, int rw, int rh)
    {
        if (rw <= 0 || rh <= 0) {
            return;
        }
        bool point = tex.filterMode == FilterMode::Point;
        const uint8_t* pixels = tex.Pixels32().data();
        glPixelStorei(GL_UNPACK_ROW_LENGTH, tex.Width());
        const uint8_t* first = pixels + (static_cast<size_t>(ry) * tex.Width() + rx) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, 0, rx, ry, rw, rh, GL_RGBA, GL_UNSIGNED_BYTE, first);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (!point && g.mips.Matches(g.width, g.height)) {
            UploadChangedLevels(g, pixels, {rx, ry, rw, rh});
        } else if (!point) {
            // The first change of a rectangle: from now on the texture keeps its levels.
            g.mips.Build(pixels, g.width, g.height);
            UploadLevels(g.mips);
        }
    }

    // Remakes the kept levels above the changed rectangle and sends up the part of each.
    void UploadChangedLevels(GpuTexture& g, const uint8_t* pixels, MipChain::Area changed)
    {
        g.mips.Update(pixels, g.width, g.height, changed, mipAreas);
        const auto& levels = g.mips.Levels();
        for (size_t i = 0; i < levels.size() && i < mipAreas.size(); ++i) {
            const MipChain::Area& a = mipAreas[i];
            if (a.width <= 0 || a.height <= 0) {
                continue;
            }
            glPixelStorei(GL_UNPACK_ROW_LENGTH, levels[i].width);
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), a.x, a.y, a.width, a.height, GL_RGBA,
                            GL_UNSIGNED_BYTE,
                            levels[i].rgba.data() + (static_cast<size_t>(a.y) * levels[i].width + a.x) * 4);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }

    // The whole picture: its smaller levels made here (a glyph atlas keeps them), then all levels
    // at once into storage of their own.
    void UploadWhole(GpuTexture& g, const Texture2D& tex)
    {
        bool point = tex.filterMode == FilterMode::Point;
        const uint8_t* pixels = tex.Pixels32().data();
        MipChain local;
        MipChain& chain = g.mips.Levels().empty() ? local : g.mips;
        if (!point) {
            chain.Build(pixels, g.width, g.height);
        }
        const int levels = point ? 1 : 1 + static_cast<int>(chain.Levels().size());
        if (textureStorage) {
            MakeStorage(g, levels);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        }
        if (!point) {
            UploadLevels(chain);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Storage is fixed once made: a new size takes a new texture, left bound.
    void MakeStorage(GpuTexture& g, int levels)
    {
        if (g.storageWidth == g.width && g.storageHeight == g.height && g.storageLevels == levels) {
            return;
        }
        if (g.storageLevels > 0) {
            glDeleteTextures(1, &g.id);
            glGenTextures(1, &g.id);
            glBindTexture(GL_TEXTURE_2D, g.id);
        }
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, g.width, g.height);
        g.storageWidth = g.width;
        g.storageHeight = g.height;
        g.storageLevels = levels;
    }

    void UploadLevels(const MipChain& chain) const
    {
        GLint level = 1;
        for (const MipChain::Level& l : chain.Levels()) {
            if (textureStorage) {
                glTexSubImage2D(GL_TEXTURE_2D, level++, 0, 0, l.width, l.height, GL_RGBA, GL_UNSIGNED_BYTE,
                                l.rgba.data());
            } else {
                glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             l.rgba.data());
            }
        }
    }

    // GPU copies of meshes and textures nobody holds any more are let go now and then.
    void ReleaseUnused()
    {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                DeleteMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The framebuffer the scene is drawn into and then copied (or, multisampled, resolved) onto
    // the window's. Always one of ours: it keeps the picture for the next frame's partial redraw,
    // and the window needs no depth buffer of its own.
    GLuint EnsureSceneTarget(int w, int h)
    {
        int wanted = std::max(RenderSettings::antiAliasing, 0);
        if (softwareRasterizer && !RenderSettings::antiAliasingOnSoftware && !MsaaForced()) {
            wanted = 0;
        }
        if (maxSamples < 0) {
            glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        }
        wanted = wanted <= 1 ? 0 : std::min(wanted, static_cast<int>(maxSamples));
        samples = wanted;
        keepPicture = RenderSettings::partialRedraw && !FullRedrawForced();
        // A native overlay draws onto the window after us, over what the next frame would keep.
        bool window = windowCanHoldScene && keepPicture && wanted == 0 && !NativeOverlayShown();
        if (window != intoWindow) {
            intoWindow = window;
            targetRebuilt = true;
        }
        if (intoWindow) {
            ReleaseSceneTarget();
            return 0;
        }
        if (sceneFbo && w == sceneWidth && h == sceneHeight && wanted == sceneSamples) {
            return sceneFbo;
        }
        targetRebuilt = true;
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        // Without multisampling the kept picture is a plain eight-bit colour target.
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, wanted ? gl::kSceneColorFormat : GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("GL: the " + std::to_string(w) + "x" + std::to_string(h) + " scene framebuffer with " +
                       std::to_string(wanted) + " samples is incomplete");
        }
        sceneWidth = w;
        sceneHeight = h;
        sceneSamples = wanted;
        return sceneFbo;
    }

    static bool NativeOverlayShown()
    {
        const std::vector<RenderOverlay*>& all = RenderOverlay::All();
        return std::any_of(all.begin(), all.end(), [](const RenderOverlay* o) { return o->DrawsNative(); });
    }

    void ReleaseSceneTarget()
    {
        if (sceneFbo) {
            glDeleteFramebuffers(1, &sceneFbo);
            glDeleteRenderbuffers(1, &sceneColor);
            glDeleteRenderbuffers(1, &sceneDepth);
            sceneFbo = sceneColor = sceneDepth = 0;
            sceneWidth = sceneHeight = sceneSamples = 0;
        }
    }

    void EnsureShadowMap(int size)
    {
        if (shadowFbo && size == shadowSize) {
            return;
        }
        shadowDrawn = false;
        if (!shadowFbo) {
            glGenFramebuffers(1, &shadowFbo);
            glGenTextures(1, &shadowMap);
        }
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, gl::kDepthTextureType,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        gl::DrawNoColorBuffer();
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("GL: the shadow map framebuffer is incomplete");
        }
        shadowSize = size;
    }

    void UploadInstances(const RenderFrame& frame)
    {
        size_t bytes = frame.instances.size() * sizeof(InstanceData);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        if (bytes > instanceCapacity) {
            instanceCapacity = std::max(bytes, instanceCapacity * 2);
        }
        // Orphaning the old store lets the driver keep drawing from it while we fill a new one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (bytes) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
        }
    }

    void PointInstances(uint32_t first)
    {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        size_t base = first * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 16));
        }
        for (GLuint c = 0; c < 3; ++c) {
            glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + c * 12));
        }
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    }

    // Draws only the batch's instances that may reach into `area` (all without one), in
    // their order, as few draws of neighbouring instances.
    void DrawBatchIn(const DrawBatch& b, const FrameDamage::PixelRect* area)
    {
        if (!area) {
            DrawBatchGeometry(b);
            return;
        }
        DrawBatch run = b;
        uint32_t end = b.firstInstance + b.instanceCount;
        for (uint32_t i = b.firstInstance; i < end;) {
            while (i < end && !damage.InstanceTouches(i, *area)) {
                ++i;
            }
            uint32_t first = i;
            while (i < end && damage.InstanceTouches(i, *area)) {
                ++i;
            }
            if (i > first) {
                run.firstInstance = first;
                run.instanceCount = i - first;
                DrawBatchGeometry(run);
            }
        }
    }

    void DrawBatchGeometry(const DrawBatch& b)
    {
        GpuMesh* g = MeshFor(b.mesh);
        if (b.subMesh < 0 || static_cast<size_t>(b.subMesh) >= g->subMeshes.size()) {
            return;
        }
        const auto& range = g->subMeshes[static_cast<size_t>(b.subMesh)];
        if (range.count == 0 || b.instanceCount == 0) {
            return;
        }
        glFrontFace(b.mirrored ? GL_CW : GL_CCW);
        glBindVertexArray(g->vao);
        // The VAO keeps its pointers into the instance buffer, whose name never changes (it is
        // only orphaned): a batch at the same place as the mesh's last one needs no re-pointing.
        if (g->instanceBase != static_cast<int64_t>(b.firstInstance)) {
            PointInstances(b.firstInstance);
            g->instanceBase = b.firstInstance;
        }
        glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                                static_cast<GLsizei>(b.instanceCount));
        Count(range.count, b.instanceCount);
    }

    void Count(GLsizei indices, uint32_t instances)
    {
        ++drawing.draws;
        drawing.triangles += static_cast<int64_t>(indices / 3) * instances;
    }

    void SetCulling(bool doubleSided)
    {
        if (doubleSided) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
    }

    // True when the map was drawn again (what receives shadows may look different).
    bool ShadowPass(const RenderFrame& frame)
    {
        int size = frame.light.shadowMapSize > 0 ? std::clamp(frame.light.shadowMapSize, 64, 8192)
                                                 : std::clamp(RenderSettings::shadowMapSize, 64, 8192);
        EnsureShadowMap(size);
        // Soft shadows blend the four nearest comparisons; hard ones take the nearest alone.
        GLint filter = frame.light.softShadows ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Nothing that casts moved: the map from before still holds.
        if (shadowDrawn && frame.light.shadowCasterKey != 0 && frame.light.shadowCasterKey == shadowKey) {
            return false;
        }
        shadowKey = frame.light.shadowCasterKey;
        shadowDrawn = true;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.U(kUViewProjection), 1, GL_FALSE, frame.light.shadowViewProjection.m);
        for (const DrawBatch& b : frame.shadowCasters) {
            SetCulling(b.material && b.material->doubleSided);
            DrawBatchGeometry(b);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        return true;
    }

    Program* Variant(int flags)
    {
        Program& p = variants[static_cast<size_t>(flags)];
        if (p.id || variantFailed[static_cast<size_t>(flags)]) {
            return p.id ? &p : nullptr;
        }
        std::string prefix = "#version 330 core\n";
        prefix += flags & kTextured ? "#define TEXTURED\n" : "";
        prefix += flags & kLit ? "#define LIT\n" : "";
        prefix += flags & kShadows ? "#define SHADOWS\n" : "";
        if (!Link(p, kLitVertex, kLitFragment, "scene", prefix)) {
            variantFailed[static_cast<size_t>(flags)] = true;
            return nullptr;
        }
        return &p;
    }

    // Per-frame values go to a variant the first time it is used in the frame.
    void SetFrameUniforms(Program& p, const RenderFrame& frame, bool shadows)
    {
        glUniformMatrix4fv(p.U(kUViewProjection), 1, GL_FALSE, frame.viewProjection.m);
        glUniformMatrix4fv(p.U(kUShadowViewProjection), 1, GL_FALSE, frame.light.shadowViewProjection.m);
        Vector3 toLight = -frame.light.direction;
        glUniform3f(p.U(kUToLight), toLight.x, toLight.y, toLight.z);
        float li = frame.light.enabled ? frame.light.intensity : 0.0f;
        glUniform3f(p.U(kULightColor), frame.light.color.r * li, frame.light.color.g * li, frame.light.color.b * li);
        glUniform3f(p.U(kUSky), frame.ambientSky.r, frame.ambientSky.g, frame.ambientSky.b);
        glUniform3f(p.U(kUGround), frame.ambientGround.r, frame.ambientGround.g, frame.ambientGround.b);
        glUniform3f(p.U(kUCameraPosition), frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
        glUniform1f(p.U(kUShadowStrength), shadows ? frame.light.shadowStrength : 0.0f);
        // The bias is given in world units; the orthographic shadow depth spans far - near.
        float depthPerUnit = std::fabs(frame.light.shadowViewProjection.At(2, 2)) * 0.5f;
        glUniform1f(p.U(kUShadowBias), frame.light.shadowBias * depthPerUnit);
        glUniform1i(p.U(kUTexture), 0);
        glUniform1i(p.U(kUShadowMap), 1);
    }

    // With `area`, only what may reach into it is drawn.
    void ScenePass(const RenderFrame& frame, bool shadows, const FrameDamage::PixelRect* area)
    {
        const Rect& vp = frame.viewport;
        glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
                   static_cast<GLsizei>(vp.height));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap : 0);
        glActiveTexture(GL_TEXTURE0);
        std::fill(std::begin(variantFrame), std::end(variantFrame), 0);
        current = nullptr;
        currentMaterial = nullptr;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        for (const DrawBatch& b : frame.opaque) {
            if (ApplyMaterial(frame, *b.material, b.receiveShadows && shadows, shadows)) {
                DrawBatchIn(b, area);
            }
        }
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const DrawBatch& b : frame.blended) {
            if (b.material->blendMode == BlendMode::Additive) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            if (ApplyMaterial(frame, *b.material, b.receiveShadows && shadows, shadows)) {
                DrawBatchIn(b, area);
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Picks the material's shader variant and sets its values; false when it cannot draw.
    bool ApplyMaterial(const RenderFrame& frame, const Material& m, bool receive, bool shadows)
    {
        int flags = 0;
        flags |= m.mainTexture ? kTextured : 0;
        flags |= m.unlit ? 0 : kLit;
        if (!m.unlit && receive) {
            flags |= kShadows;
        }
        Program* p = Variant(flags);
        if (!p) {
            return false;
        }
        if (p != current) {
            glUseProgram(p->id);
            current = p;
            currentMaterial = nullptr;
            if (variantFrame[static_cast<size_t>(flags)] == 0) {
                SetFrameUniforms(*p, frame, shadows);
                variantFrame[static_cast<size_t>(flags)] = 1;
            }
        }
        SetCulling(m.doubleSided);
        if (currentMaterial == &m) {
            return true;
        }
        currentMaterial = &m;
        glUniform4f(p->U(kUColor), m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(p->U(kUEmission), m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
        if (flags & kTextured) {
            glUniform4f(p->U(kUTextureST), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                        m.mainTextureOffset.y);
            glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
        }
        if (flags & kLit) {
            float smooth = std::clamp(m.smoothness, 0.0f, 1.0f);
            glUniform1f(p->U(kUShininess), std::exp2(8.0f * smooth + 2.0f));
            glUniform1f(p->U(kUSpecular), smooth);
        }
        return true;
    }

    // Takes queued meshes, materials and textures for a few milliseconds: uploads them and
    // draws each mesh once into one pixel of the target (cleared again after), with the scene
    // pass's state, so its shader variant is built now and not when it first shows. The first
    // of a frame also goes through the shadow pass's program.
    void Preload(const RenderFrame& frame, GLuint target)
    {
        if (RenderPreload::Pending() == 0) {
            return;
        }
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::microseconds(kPreloadMicroseconds);
        if (!preloadInstanceBuffer) {
            glGenBuffers(1, &preloadInstanceBuffer);
            InstanceData one{};
            Matrix4x4 identity = Matrix4x4::Identity();
            std::copy(identity.m, identity.m + 16, one.model);
            one.normal[0] = one.normal[4] = one.normal[8] = 1;
            one.color = Color::White();
            glBindBuffer(GL_ARRAY_BUFFER, preloadInstanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STATIC_DRAW);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        current = nullptr;
        currentMaterial = nullptr;
        std::fill(std::begin(variantFrame), std::end(variantFrame), 0);
        bool first = true;
        RenderPreload::Item item;
        while (Clock::now() < deadline && RenderPreload::Take(item)) {
            if (item.texture) {
                TextureFor(item.texture);
                continue;
            }
            if (!item.mesh || !item.material || item.mesh->VertexCount() == 0) {
                continue;
            }
            GpuMesh* g = MeshFor(item.mesh);
            if (first && !item.material->IsBlended()) {
                first = false;
                WarmShadowProgram(frame, *g);
                glBindFramebuffer(GL_FRAMEBUFFER, target);
                glViewport(0, 0, frame.width, frame.height);
                current = nullptr;
            }
            const Material& m = *item.material;
            if (m.IsBlended()) {
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowMap);
            glActiveTexture(GL_TEXTURE0);
            if (ApplyMaterial(frame, m, !m.unlit, shadowMap != 0)) {
                DrawOnce(*g);
            }
        }
        glDisable(GL_BLEND);
        // The pixel goes back to the clear colour and depth the frame began with.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        current = nullptr;
        currentMaterial = nullptr;
    }

    // One copy of every sub-mesh at the origin, from the preload's own instance buffer.
    void DrawOnce(GpuMesh& g)
    {
        glBindVertexArray(g.vao);
        GLuint base = preloadInstanceBuffer;
        std::swap(instanceBuffer, base);
        PointInstances(0);
        std::swap(instanceBuffer, base);
        g.instanceBase = -1; // the next real draw points it into the frame's instances again
        for (const auto& range : g.subMeshes) {
            if (range.count > 0) {
                glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                                        reinterpret_cast<void*>(range.offset), 1);
                Count(range.count, 1);
            }
        }
    }

    void WarmShadowProgram(const RenderFrame& frame, GpuMesh& g)
    {
        // The program only needs some depth target: a light that casts makes the map its full
        // size when it first draws, and a scene whose light casts nothing never pays for it.
        constexpr int kWarmUpMapSize = 64;
        int size = shadowSize > 0 ? shadowSize : kWarmUpMapSize;
        EnsureShadowMap(size);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.U(kUViewProjection), 1, GL_FALSE, frame.viewProjection.m);
        DrawOnce(g);
        shadowDrawn = false; // what is in the map now is nobody's shadow
    }

    // Draws one interface quad into a single pixel of the scene target made at the window's size
    // (cleared again after) with a small texture set up as the interface's are, then copies the
    // target onto the window, so the software rasterizer builds the overlay shader and the copy
    // for those formats and both full-screen buffers are made now, at start-up, and not inside
    // the first frame (tens of milliseconds at 1080 x 1920).
    void WarmOverlayProgram()
    {
        GLint window[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, window); // a new context's viewport is its window's size
        const GLuint target = window[2] > 0 && window[3] > 0 ? EnsureSceneTarget(window[2], window[3]) : 0;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const uint8_t pixels[2 * 2 * 4] = {};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const OverlayVertex quad[4] = {{{0, 0}, {0, 0}, Color::Clear()},
                                       {{1, 0}, {1, 0}, Color::Clear()},
                                       {{1, 1}, {1, 1}, Color::Clear()},
                                       {{0, 1}, {0, 1}, Color::Clear()}};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, 1, 1);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay.id);
        glUniform2f(overlay.U(kUScreen), 1, 1);
        glUniform1i(overlay.U(kUTexture), 0);
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (target != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, window[2], window[3], 0, 0, window[2], window[3], GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        glDeleteTextures(1, &texture);
        glFinish();
    }

    void UploadOverlay(const RenderFrame& frame)
    {
        const OverlayDrawList& list = frame.overlay;
        if (list.Empty()) {
            return;
        }
        glBindVertexArray(overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(OverlayVertex)),
                     list.Vertices().data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size() * sizeof(uint32_t)),
                     list.Indices().data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
    }

    // Draws the uploaded overlay; with `area`, nothing outside it.
    void OverlayPass(const RenderFrame& frame, const FrameDamage::PixelRect* area)
    {
        const OverlayDrawList& list = frame.overlay;
        if (list.Empty()) {
            return;
        }
        glViewport(0, 0, frame.width, frame.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(overlay.id);
        glUniform2f(overlay.U(kUScreen), static_cast<float>(frame.width), static_cast<float>(frame.height));
        glUniform1i(overlay.U(kUTexture), 0);
        glBindVertexArray(overlayVao);
        for (size_t i = 0; i < list.Commands().size(); ++i) {
            const OverlayCommand& c = list.Commands()[i];
            if (area && !damage.CommandTouches(i, *area)) {
                continue;
            }
            if (c.clipped || area) {
                int x0 = c.clipped ? static_cast<int>(c.clip.x) : 0;
                int y0 = c.clipped ? static_cast<int>(c.clip.y) : 0;
                int x1 = c.clipped ? x0 + static_cast<int>(std::max(0.0f, c.clip.width)) : frame.width;
                int y1 = c.clipped ? y0 + static_cast<int>(std::max(0.0f, c.clip.height)) : frame.height;
                if (area) {
                    x0 = std::max(x0, area->x0);
                    y0 = std::max(y0, area->y0);
                    x1 = std::min(x1, area->x1);
                    y1 = std::min(y1, area->y1);
                }
                if (x1 <= x0 || y1 <= y0) {
                    continue;
                }
                glEnable(GL_SCISSOR_TEST);
                glScissor(x0, y0, x1 - x0, y1 - y0);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(c.firstIndex * sizeof(uint32_t)));
            Count(static_cast<GLsizei>(c.indexCount), 1);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // A swap promises nothing about the back buffer's pixels afterwards (a driver may hand out
    // another buffer, or an old one), so each frame drawn into the window leaves a stamp in the
    // depth of its corner pixel, which nobody sees; the next frame finds it there only when the
    // buffer is the one it drew.
    static float StampDepth(uint32_t n) { return static_cast<float>(n % 4096 + 1) / 8192.0f; }

    bool WindowKeptPicture() const
    {
        if (stamp == 0) {
            return false;
        }
        float depthThere = -1;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depthThere);
        return std::fabs(depthThere - StampDepth(stamp)) < 2e-5f;
    }

    void StampWindow()
    {
        ++stamp;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glDepthMask(GL_TRUE);
        gl::ClearDepth(StampDepth(stamp));
        glClear(GL_DEPTH_BUFFER_BIT);
        gl::ClearDepth(1.0f);
        glDisable(GL_SCISSOR_TEST);
    }

    // With a kept picture only what changed since the last frame is cleared and drawn again;
    // a preload draws into the target, so that frame is drawn whole.
    bool DrawsWhole(const RenderFrame& frame, GLuint target, bool shadowRedrawn)
    {
        bool keep = (target != 0 || intoWindow) && keepPicture;
        bool lost = intoWindow && !WindowKeptPicture();
        bool whole = !keep || lost || targetRebuilt || shadowRedrawn || RenderPreload::Pending() > 0;
        targetRebuilt = false;
        if (keep) {
            damage.Update(frame, whole);
            whole = damage.Full();
        } else {
            damage.Invalidate();
        }
        return whole;
    }

    // Clears and draws the whole picture, or only what lies in `area`.
    void DrawPicture(const RenderFrame& frame, GLuint target, bool shadows, const FrameDamage::PixelRect* area)
    {
        if (area) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(area->x0, area->y0, area->x1 - area->x0, area->y1 - area->y0);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glViewport(0, 0, frame.width, frame.height);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!area) {
            Preload(frame, target);
        }
        if (frame.hasCamera) {
            ScenePass(frame, shadows, area);
            glFrontFace(GL_CCW);
        }
        OverlayPass(frame, area); // sets its own scissor per run
    }

    // Resolves onto the window's framebuffer, which the window swaps afterwards, and lets the
    // native overlays draw over it.
    void Present(const RenderFrame& frame, GLuint target)
    {
        if (target != 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        lastTarget = target;

        for (RenderOverlay* o : RenderOverlay::All()) {
            o->DrawNative(frame.width, frame.height);
        }
        nativeDrawn = NativeOverlayShown();
        lastWidth = frame.width;
        lastHeight = frame.height;
        haveFrame = true;
    }

    void ReportFrameError()
    {
        GLenum err = gl::kCheckErrorsEachFrame ? glGetError() : GL_NO_ERROR;
        if (err != GL_NO_ERROR && !reportedError) {
            reportedError = true;
            Log::Error("GL: error " + std::to_string(err) + " while drawing a frame");
        }
    }
};

GLRenderBackend::GLRenderBackend() : _impl(std::make_unique<Impl>())
{
}

GLRenderBackend::~GLRenderBackend() = default;

bool GLRenderBackend::Rebuild()
{
    // The lost context took its objects with it; deleting their names now would only raise errors.
    _impl->ready = false;
    _impl = std::make_unique<Impl>();
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return Init();
}

bool GLRenderBackend::Init()
{
    Impl& s = *_impl;
    if (Result<void> supported = gl::ContextSupported(); !supported) {
        Log::Error("GL: " + supported.Message());
        return false;
    }
    s.renderer = gl::RendererName();
    s.textureStorage = gl::HasTextureStorage();
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SWR", "SwiftShader"}) {
        s.softwareRasterizer |= s.renderer.find(soft) != std::string::npos;
    }
    if (s.softwareRasterizer) {
        Log::Debug("GL: software rasterizer (" + s.renderer + "); multisampling off unless asked for");
    }
    // A GPU copies a full-screen picture for next to nothing and would stall on the check of
    // the window's pixels, so only a software rasterizer draws into the window.
    s.windowCanHoldScene = s.softwareRasterizer && gl::WindowDepthBits() >= 24;
    Log::Debug(s.windowCanHoldScene
                   ? "GL: the scene is drawn into the window, only what changed"
                   : "GL: the scene is drawn into a framebuffer of its own and copied onto the window");
    // The common variants are built now, so a shader that does not compile shows at start-up.
    if (!s.Variant(Impl::kLit) || !s.Variant(Impl::kLit | Impl::kShadows) || !s.Variant(0) ||
        !Link(s.depth, kDepthVertex, kDepthFragment, "shadow") ||
        !Link(s.overlay, kOverlayVertex, kOverlayFragment, "overlay")) {
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &s.instanceBuffer);

    glGenVertexArrays(1, &s.overlayVao);
    glGenBuffers(1, &s.overlayVbo);
    glGenBuffers(1, &s.overlayIbo);
    glBindVertexArray(s.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.overlayVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.overlayIbo);
    auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);
    s.WarmOverlayProgram();
    s.ready = true;
    return true;
}

std::string GLRenderBackend::Name() const
{
    return "GL (" + _impl->renderer + ")";
}

void GLRenderBackend::Upload(const std::shared_ptr<const Texture2D>& texture)
{
    if (_impl->ready && texture) {
        _impl->TextureFor(texture);
    }
}

GLRenderBackend::DrawStats GLRenderBackend::LastDrawStats() const
{
    return _impl->drawn;
}

int GLRenderBackend::Samples() const
{
    return std::max(_impl->samples, 0);
}

void GLRenderBackend::Draw(const RenderFrame& frame)
{
    Impl& s = *_impl;
    if (!s.ready || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    if (++s.frameCounter % 120 == 0) {
        s.ReleaseUnused();
    }
    s.drawing = {};
    GLuint target = s.EnsureSceneTarget(frame.width, frame.height);
    s.UploadInstances(frame);

    bool shadows = frame.hasCamera && frame.light.enabled && frame.light.shadows && !frame.shadowCasters.empty();
    bool shadowRedrawn = shadows && s.ShadowPass(frame);
    s.UploadOverlay(frame);
    bool whole = s.DrawsWhole(frame, target, shadowRedrawn);

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.width, frame.height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    if (whole) {
        s.DrawPicture(frame, target, shadows, nullptr);
    } else {
        for (const FrameDamage::PixelRect& r : s.damage.Rects()) {
            s.DrawPicture(frame, target, shadows, &r);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    if (s.intoWindow) {
        s.StampWindow();
    }

    s.Present(frame, target);
    s.drawn = s.drawing;
    s.ReportFrameError();
}

Result<RgbaImage> GLRenderBackend::ReadPixels()
{
    Impl& s = *_impl;
    if (!s.haveFrame) {
        return Error{"", "no frame has been drawn"};
    }
    int w = s.lastWidth, h = s.lastHeight;
    // The scene target holds the picture as shown, unless a native overlay drew over it on the
    // window; a multisampled target is resolved into a copy of our own first, since its samples
    // cannot be read.
    GLuint source = s.nativeDrawn ? 0 : s.lastTarget;
    if (source != 0 && s.sceneSamples > 0) {
        if (!s.captureFbo || s.captureWidth != w || s.captureHeight != h) {
            if (!s.captureFbo) {
                glGenFramebuffers(1, &s.captureFbo);
                glGenRenderbuffers(1, &s.captureColor);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, s.captureColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, s.captureFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.captureColor);
            s.captureWidth = w;
            s.captureHeight = h;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.lastTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.captureFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = s.captureFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    RgbaImage out(w, h);
    std::vector<uint8_t> rows(out.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; images from the top. The picture is opaque as shown.
    size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(&out.rgba[static_cast<size_t>(y) * rowBytes], &rows[static_cast<size_t>(h - 1 - y) * rowBytes],
                    rowBytes);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;
    }
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        return Error{"", "GL error " + std::to_string(err) + " while reading the frame back"};
    }
    return out;
}

void GLRenderBackend::Finish()
{
    if (_impl->ready) {
        glFinish();
    }
}

void GLRenderBackend::ClearScreen(Color color, int width, int height)
{
    _impl->stamp = 0; // the window may have held the kept picture
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace engine
