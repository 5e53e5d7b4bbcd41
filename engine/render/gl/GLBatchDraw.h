#pragma once
// Hands batches to GL: the frame's instances go up once into one buffer, and each batch is one
// instanced draw of its mesh (or, inside a damaged rectangle, the runs of its instances that
// reach it). Counts what it hands over. Private to engine/render.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    size_t Bytes() const { return _instanceCapacity; }
    void UploadInstances(const RenderFrame& frame);
    // Draws the whole batch without `areas`; with them, in each area the batch's instances that
    // may reach into it, as few draws of neighbouring instances, scissored to the area. The
    // areas do not overlap, so drawing area by area keeps each pixel's order of batches.
    void DrawIn(const DrawBatch& b, const FrameDamage& damage, const std::vector<FrameDamage::PixelRect>* areas);
    void DrawGeometry(const DrawBatch& b);
    // One copy of every sub-mesh at the origin, from an instance buffer of its own.
    void DrawOnce(GpuMesh& g);
    void SetCulling(bool doubleSided);
    // The scissor rectangle (the test itself is left as it is).
    void SetScissor(const FrameDamage::PixelRect& r);
    // Someone else changed the vertex array, face order, culling or scissor: the next call sets
    // each again instead of trusting what was set last.
    void ForgetState();

    // What has been handed to GL since BeginFrame.
    void BeginFrame() { _drawing = {}; }
    void Count(GLsizei indices, uint32_t instances);
    GLRenderBackend::DrawStats Drawing() const { return _drawing; }

private:
    void PointInstances(GLuint buffer, uint32_t first);
    // The mesh's vertex array with its instances from `first` on.
    GLuint VaoAt(GpuMesh& g, uint32_t first);
    void DrawRuns(const DrawBatch& b, const FrameDamage& damage, const FrameDamage::PixelRect& area);

    GLMeshCache& _meshes;
    GLuint _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    // Holds one identity instance for the draws that warm queued meshes up.
    GLuint _onceInstanceBuffer = 0;
    GLRenderBackend::DrawStats _drawing;
    // What GL has set now, so a call that would change nothing is not made (-1: unknown).
    GLint _vao = -1, _frontFace = -1, _cull = -1;
    FrameDamage::PixelRect _scissor{-1, -1, -1, -1};
};

} // namespace engine
