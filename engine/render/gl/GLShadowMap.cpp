#include "engine/render/gl/GLShadowMap.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void GLShadowMap::Ensure(int size)
{
    if (_fbo && size == _size) {
        return;
    }
    _drawn = false;
    if (!_fbo) {
        glGenFramebuffers(1, &_fbo);
        glGenTextures(1, &_map);
    }
    glBindTexture(GL_TEXTURE_2D, _map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, gl::kDepthTextureType,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _map, 0);
    gl::DrawNoColorBuffer();
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: the shadow map framebuffer is incomplete");
    }
    _size = size;
}

bool GLShadowMap::Draw(const RenderFrame& frame)
{
    int size = frame.light.shadowMapSize > 0 ? std::clamp(frame.light.shadowMapSize, 64, 8192)
                                             : std::clamp(RenderSettings::shadowMapSize, 64, 8192);
    Ensure(size);
    // Soft shadows blend the four nearest comparisons; hard ones take the nearest alone.
    GLint filter = frame.light.softShadows ? GL_LINEAR : GL_NEAREST;
    glBindTexture(GL_TEXTURE_2D, _map);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Nothing that casts moved: the map from before still holds.
    if (_drawn && frame.light.shadowCasterKey != 0 && frame.light.shadowCasterKey == _key) {
        return false;
    }
    _key = frame.light.shadowCasterKey;
    _drawn = true;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(_programs.depth.id);
    glUniformMatrix4fv(_programs.depth.U(kUViewProjection), 1, GL_FALSE, frame.light.shadowViewProjection.m);
    _batches.ForgetState();
    for (const DrawBatch& b : frame.shadowCasters) {
        _batches.SetCulling(b.material && b.material->doubleSided);
        _batches.DrawGeometry(b);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void GLShadowMap::WarmProgram(const RenderFrame& frame, GpuMesh& g)
{
    // The program only needs some depth target: a light that casts makes the map its full
    // size when it first draws, and a scene whose light casts nothing never pays for it.
    constexpr int kWarmUpMapSize = 64;
    int size = _size > 0 ? _size : kWarmUpMapSize;
    Ensure(size);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glViewport(0, 0, size, size);
    glUseProgram(_programs.depth.id);
    glUniformMatrix4fv(_programs.depth.U(kUViewProjection), 1, GL_FALSE, frame.viewProjection.m);
    _batches.DrawOnce(g);
    _drawn = false; // what is in the map now is nobody's shadow
}

void GLShadowMap::Release()
{
    glDeleteFramebuffers(1, &_fbo);
    glDeleteTextures(1, &_map);
    _fbo = _map = 0;
}

} // namespace engine
