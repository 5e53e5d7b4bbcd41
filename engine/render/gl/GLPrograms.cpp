/*
 * Compiles and links GLSL sources into programs and caches their uniform locations. Build links a
 * first set up front and Variant adds a scene program on first request, both through Link, which
 * compiles the two stages, joins them and calls FindUniforms. A GL context must be current
 * throughout.
 */
#include "engine/render/gl/GLPrograms.h"

#include "engine/core/Log.h"
#include "engine/render/gl/GLShaderSources.h"

namespace engine {

namespace {

// Indexed by Uniform, so the order must match the enum: entry 5, uScreen, is what U(kUScreen)
// finds. A swapped pair would send values to the wrong uniform without an error.
const char* const kUniformNames[kUniformCount] = {
    "uCameraPosition", "uColor",      "uEmission",  "uGround",         "uLightColor",
    "uScreen",         "uShadowBias", "uShadowMap", "uShadowStrength", "uShadowViewProjection",
    "uShininess",      "uSky",        "uSpecular",  "uStamp",          "uStampPass",
    "uTexture",        "uTextureST",  "uToLight",   "uViewProjection"};

// GLSL wants #version ahead of everything but comments and blank space, so the scene's sources
// omit it and get it from the prefix; the others carry their own and pass an empty prefix.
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
    // While attached, a shader is only marked for deletion; it goes when its program does.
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

void Program::FindUniforms()
{
    for (int u = 0; u < kUniformCount; ++u) {
        locations[u] = glGetUniformLocation(id, kUniformNames[u]);
    }
}

bool GLPrograms::Build()
{
    // Evaluation stops at the first failure, leaving the later programs unlinked. Textured
    // variants wait for their first use.
    return Variant(kLit) && Variant(kLit | kShadows) && Variant(0) &&
           Link(depth, glsl::kDepthVertex, glsl::kDepthFragment, "shadow") &&
           Link(overlay, glsl::kOverlayVertex, glsl::kOverlayFragment, "overlay") &&
           (gl::kBrowser || Link(stamp, glsl::kStampVertex, glsl::kStampFragment, "stamp"));
}

Program* GLPrograms::Variant(int flags)
{
    // The flags are the index, 0 to 7, and are not checked. The address returned for a variant
    // stays the same, so GLScenePass can compare programs by pointer.
    Program& p = _variants[static_cast<size_t>(flags)];
    if (p.id || _failed[static_cast<size_t>(flags)]) {
        return p.id ? &p : nullptr;
    }
    std::string prefix = "#version 330 core\n";
    prefix += flags & kTextured ? "#define TEXTURED\n" : "";
    prefix += flags & kLit ? "#define LIT\n" : "";
    prefix += flags & kShadows ? "#define SHADOWS\n" : "";
    if (!Link(p, glsl::kLitVertex, glsl::kLitFragment, "scene", prefix)) {
        // Remembered so that a variant whose shaders do not compile is not compiled and logged
        // again for every batch.
        _failed[static_cast<size_t>(flags)] = true;
        return nullptr;
    }
    return &p;
}

void GLPrograms::Release()
{
    for (Program& p : _variants) {
        glDeleteProgram(p.id);
        p.id = 0;
    }
    glDeleteProgram(depth.id);
    glDeleteProgram(overlay.id);
    glDeleteProgram(stamp.id);
    depth.id = overlay.id = stamp.id = 0;
}

} // namespace engine
