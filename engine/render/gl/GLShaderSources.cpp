#include "engine/render/gl/GLShaderSources.h"

namespace engine::glsl {

// The scene shader comes in variants chosen per material, so untextured, unlit or unshadowed
// surfaces pay nothing for what they do not use: the software rasterizer runs every line for
// every pixel. For the same reason light is worked out per vertex (the game's meshes are low
// and mostly flat-faced, where that is exact for the diffuse part) and only the shadow lookup
// is done per pixel.
const char* const kLitVertex = R"(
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

const char* const kLitFragment = R"(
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

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProjection;
void main()
{
    gl_Position = uViewProjection * (iModel * vec4(aPosition, 1.0));
}
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kOverlayVertex = R"(#version 330 core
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

const char* const kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main()
{
    fragColor = vColor * texture(uTexture, vUV);
}
)";

// Marks the window's back buffer with a frame's number in the lowest bit of each colour of the
// first pixels of its bottom row: one pass clears those bits (a logical AND), the next sets the
// number's (a logical OR), so the picture there changes by one step at most.
const char* const kStampVertex = R"(#version 330 core
void main()
{
    // One triangle over the whole window; the scissor keeps it to the stamped pixels.
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

const char* const kStampFragment = R"(#version 330 core
uniform uint uStamp;
uniform int uStampPass;
out vec4 fragColor;
void main()
{
    if (uStampPass == 0) {
        fragColor = vec4(254.0 / 255.0);
        return;
    }
    uint bits = (uStamp >> uint(3 * int(gl_FragCoord.x))) & 7u;
    fragColor = vec4(float(bits & 1u), float((bits >> 1) & 1u), float((bits >> 2) & 1u), 0.0) / 255.0;
}
)";

} // namespace engine::glsl
