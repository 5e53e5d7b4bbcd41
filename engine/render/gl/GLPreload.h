#pragma once
// Takes what a loading screen queued (RenderPreload) for a few milliseconds a frame: uploads
// meshes and textures and draws each mesh once into one pixel of the target (cleared again
// after), with the scene pass's state, so its shader variant is built now and not when it
// first shows. Private to engine/render.
#include "engine/render/GLApi.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLBatchDraw.h"
#include "engine/render/gl/GLMeshCache.h"
#include "engine/render/gl/GLScenePass.h"
#include "engine/render/gl/GLShadowMap.h"
#include "engine/render/gl/GLTextureCache.h"

namespace engine {

class GLPreload {
public:
    GLPreload(GLMeshCache& meshes, GLTextureCache& textures, GLScenePass& scene, GLShadowMap& shadow,
              GLBatchDraw& batches)
        : _meshes(meshes), _textures(textures), _scene(scene), _shadow(shadow), _batches(batches)
    {
    }

    // Into `target` (bound, with the frame's clear colour); the first mesh of a frame also goes
    // through the shadow pass's program.
    void Run(const RenderFrame& frame, GLuint target);

private:
    GLMeshCache& _meshes;
    GLTextureCache& _textures;
    GLScenePass& _scene;
    GLShadowMap& _shadow;
    GLBatchDraw& _batches;
};

} // namespace engine
