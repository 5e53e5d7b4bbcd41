#pragma once
// Hands batches to GL: the frame's instances go up once into one buffer, and each batch is one
// instanced draw of its mesh (or, inside a damaged rectangle, the runs of its instances that
// reach it). Counts what it hands over. Private to engine/render.
#include <cstddef>
#include <cstdint>

#include "engine/render/FrameDamage.h"
#include "engine/render/GLApi.h"
#include "engine/render/GLRenderBackend.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GLMeshCache.h"

namespace engine {

class GLBatchDraw {
public:
    explicit GLBatchDraw(GLMeshCache& meshes) : _meshes(meshes) {}

    void Init();
    void Release();
    void UploadInstances(const RenderFrame& frame);
    // Draws only the batch's instances that may reach into `area` (all without one), in
    // their order, as few draws of neighbouring instances.
    void DrawIn(const DrawBatch& b, const FrameDamage& damage, const FrameDamage::PixelRect* area);
    void DrawGeometry(const DrawBatch& b);
    // One copy of every sub-mesh at the origin, from an instance buffer of its own.
    void DrawOnce(GpuMesh& g);
    static void SetCulling(bool doubleSided);

    // What has been handed to GL since BeginFrame.
    void BeginFrame() { _drawing = {}; }
    void Count(GLsizei indices, uint32_t instances);
    GLRenderBackend::DrawStats Drawing() const { return _drawing; }

private:
    void PointInstances(GLuint buffer, uint32_t first);

    GLMeshCache& _meshes;
    GLuint _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    // Holds one identity instance for the draws that warm queued meshes up.
    GLuint _onceInstanceBuffer = 0;
    GLRenderBackend::DrawStats _drawing;
};

} // namespace engine
