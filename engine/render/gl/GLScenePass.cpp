/*
 * Draws a frame's scene while repeating as little GL state as it can. Draw sets the viewport and
 * shadow map, then runs the opaque batches with depth writes and the blended ones without;
 * ApplyMaterial picks each batch's program and uploads what the tracked state says is not there
 * yet. Uniform values outlive a pass inside their program, so the per-variant arrays remember what
 * each one holds.
 */
#include "engine/render/gl/GLScenePass.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

void GLScenePass::Begin()
{
    // The picture and shadow records stay, since the programs still hold those values. Clearing
    // the material pointer below makes a material edited between passes go out again.
    std::fill(std::begin(_variantFrame), std::end(_variantFrame), 0);
    _current = nullptr;
    _currentMaterial = nullptr;
}

// The glUniform calls write to the program in use, so p must already be bound.
void GLScenePass::SetFrameUniforms(Program& p, const RenderFrame& frame, bool shadows)
{
    glUniformMatrix4fv(p.U(kUViewProjection), 1, GL_FALSE, frame.viewProjection.m);
    glUniformMatrix4fv(p.U(kUShadowViewProjection), 1, GL_FALSE, frame.light.shadowViewProjection.m);
    // The shader takes the dot product of the normal with this vector without normalizing it, so
    // the light's direction must have unit length.
    Vector3 toLight = -frame.light.direction;
    glUniform3f(p.U(kUToLight), toLight.x, toLight.y, toLight.z);
    // A disabled light becomes black, which leaves ambient and emission without needing another
    // variant.
    float li = frame.light.enabled ? frame.light.intensity : 0.0f;
    glUniform3f(p.U(kULightColor), frame.light.color.r * li, frame.light.color.g * li, frame.light.color.b * li);
    glUniform3f(p.U(kUSky), frame.ambientSky.r, frame.ambientSky.g, frame.ambientSky.b);
    glUniform3f(p.U(kUGround), frame.ambientGround.r, frame.ambientGround.g, frame.ambientGround.b);
    glUniform3f(p.U(kUCameraPosition), frame.cameraPosition.x, frame.cameraPosition.y, frame.cameraPosition.z);
    glUniform1f(p.U(kUShadowStrength), shadows ? frame.light.shadowStrength : 0.0f);
    // The bias is given in world units; the orthographic shadow depth spans far - near.
    float depthPerUnit = std::fabs(frame.light.shadowViewProjection.At(2, 2)) * 0.5f;
    glUniform1f(p.U(kUShadowBias), frame.light.shadowBias * depthPerUnit);
    // These are the texture units Draw binds: 0 for the material's texture, 1 for the shadow map.
    glUniform1i(p.U(kUTexture), 0);
    glUniform1i(p.U(kUShadowMap), 1);
}

bool GLScenePass::Touches(const DrawBatch& b, const FrameDamage& damage,
                          const std::vector<FrameDamage::PixelRect>& areas)
{
    for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
        for (const FrameDamage::PixelRect& area : areas) {
            if (damage.InstanceTouches(i, area)) {
                return true;
            }
        }
    }
    return false;
}

void GLScenePass::Draw(const RenderFrame& frame, bool shadows, GLuint shadowMap, const FrameDamage& damage,
                       const std::vector<FrameDamage::PixelRect>* areas)
{
    const Rect& vp = frame.viewport;
    glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
               static_cast<GLsizei>(vp.height));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowMap : 0);
    // Unit 0 must be the active one from here on, because ApplyMaterial binds textures without
    // choosing a unit.
    glActiveTexture(GL_TEXTURE0);
    Begin();
    _batches.ForgetState();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const DrawBatch& b : frame.opaque) {
        if (areas && !Touches(b, damage, *areas)) {
            continue;
        }
        if (ApplyMaterial(frame, *b.material, b.receiveShadows && shadows, shadows)) {
            _batches.DrawIn(b, damage, areas);
        }
    }
    glEnable(GL_BLEND);
    // Blended surfaces are still hidden by opaque ones in front, but do not hide one another.
    glDepthMask(GL_FALSE);
    for (const DrawBatch& b : frame.blended) {
        if (areas && !Touches(b, damage, *areas)) {
            continue;
        }
        if (b.material->blendMode == BlendMode::Additive) {
            // Adds light to the colour and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            // Alpha takes a factor of one so that coverage adds up: 0.5 over 0.5 gives 0.75, where
            // GL_SRC_ALPHA would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        if (ApplyMaterial(frame, *b.material, b.receiveShadows && shadows, shadows)) {
            _batches.DrawIn(b, damage, areas);
        }
    }
    // Depth clears obey the mask too, so writes are turned back on for whatever follows.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

bool GLScenePass::ApplyMaterial(const RenderFrame& frame, const Material& m, bool receive, bool shadows)
{
    int flags = 0;
    flags |= m.mainTexture ? GLPrograms::kTextured : 0;
    flags |= m.unlit ? 0 : GLPrograms::kLit;
    // Shadows need LIT as well: the vertex shader's bias uses ndl, which is declared only there. A
    // textured, lit, receiving material gets 1 + 2 + 4 = 7.
    if (!m.unlit && receive) {
        flags |= GLPrograms::kShadows;
    }
    Program* p = _programs.Variant(flags);
    if (!p) {
        return false;
    }
    if (p != _current) {
        glUseProgram(p->id);
        _current = p;
        // Material uniforms belong to a program, so the same material must be sent again after a
        // switch.
        _currentMaterial = nullptr;
        const auto v = static_cast<size_t>(flags);
        if (_variantFrame[v] == 0) {
            // Pictures count from 1 and the records start at 0, so a variant's first use uploads.
            // Later passes skip it until NewPicture or a change of shadows.
            if (_variantPicture[v] != _picture || _variantShadows[v] != shadows) {
                SetFrameUniforms(*p, frame, shadows);
                _variantPicture[v] = _picture;
                _variantShadows[v] = shadows;
            }
            _variantFrame[v] = 1;
        }
    }
    _batches.SetCulling(m.doubleSided);
    // Compared by address: a change made to the material between two of its batches in a row would
    // not be seen.
    if (_currentMaterial == &m) {
        return true;
    }
    _currentMaterial = &m;
    glUniform4f(p->U(kUColor), m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform3f(p->U(kUEmission), m.emissionColor.r, m.emissionColor.g, m.emissionColor.b);
    if (flags & GLPrograms::kTextured) {
        glUniform4f(p->U(kUTextureST), m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        glBindTexture(GL_TEXTURE_2D, _textures.For(m.mainTexture));
    }
    if (flags & GLPrograms::kLit) {
        float smooth = std::clamp(m.smoothness, 0.0f, 1.0f);
        // Smoothness 0, 0.5 and 1 give an exponent of 4, 64 and 1024.
        glUniform1f(p->U(kUShininess), std::exp2(8.0f * smooth + 2.0f));
        glUniform1f(p->U(kUSpecular), smooth);
    }
    return true;
}

} // namespace engine
