#pragma once
// The renderer's linked GL programs: the shadow map's depth pass, the interface overlay, and
// the scene's variants, each built the first time a material asks for it. Private to
// engine/render.
#include <string>

#include "engine/render/GLApi.h"

namespace engine {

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
    kUStamp,
    kUStampPass,
    kUTexture,
    kUTextureST,
    kUToLight,
    kUViewProjection,
    kUniformCount
};

struct Program {
    GLuint id = 0;
    GLint locations[kUniformCount] = {};
    // Looked up once, when the program is linked.
    void FindUniforms();
    GLint U(Uniform u) const { return locations[u]; }
};

class GLPrograms {
public:
    enum VariantFlag { kTextured = 1, kLit = 2, kShadows = 4, kVariantCount = 8 };

    // Links the depth and overlay programs and the common scene variants, so a shader that
    // does not compile shows at start-up; false (said in the log) when one does not.
    bool Build();
    // The scene program for a set of VariantFlags, linked on first use; null when it fails.
    Program* Variant(int flags);
    void Release();

    Program depth, overlay;
    // Marks the window's back buffer as holding a frame (GLKeptPicture); not built in the browser.
    Program stamp;

private:
    Program _variants[kVariantCount];
    bool _failed[kVariantCount] = {};
};

} // namespace engine
