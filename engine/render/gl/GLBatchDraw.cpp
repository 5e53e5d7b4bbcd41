#include "engine/render/gl/GLBatchDraw.h"

#include <algorithm>

namespace engine {

void GLBatchDraw::Init()
{
    glGenBuffers(1, &_instanceBuffer);
}

void GLBatchDraw::Release()
{
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_onceInstanceBuffer);
    _instanceBuffer = _onceInstanceBuffer = 0;
}

void GLBatchDraw::UploadInstances(const RenderFrame& frame)
{
    size_t bytes = frame.instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (bytes > _instanceCapacity) {
        _instanceCapacity = std::max(bytes, _instanceCapacity * 2);
    }
    // Orphaning the old store lets the driver keep drawing from it while we fill a new one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity), nullptr, GL_STREAM_DRAW);
    if (bytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.instances.data());
    }
}

void GLBatchDraw::PointInstances(GLuint buffer, uint32_t first)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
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

void GLBatchDraw::DrawIn(const DrawBatch& b, const FrameDamage& damage, const FrameDamage::PixelRect* area)
{
    if (!area) {
        DrawGeometry(b);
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
            DrawGeometry(run);
        }
    }
}

void GLBatchDraw::DrawGeometry(const DrawBatch& b)
{
    GpuMesh* g = _meshes.For(b.mesh);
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
        PointInstances(_instanceBuffer, b.firstInstance);
        g->instanceBase = b.firstInstance;
    }
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                            static_cast<GLsizei>(b.instanceCount));
    Count(range.count, b.instanceCount);
}

void GLBatchDraw::DrawOnce(GpuMesh& g)
{
    if (!_onceInstanceBuffer) {
        glGenBuffers(1, &_onceInstanceBuffer);
        InstanceData one{};
        Matrix4x4 identity = Matrix4x4::Identity();
        std::copy(identity.m, identity.m + 16, one.model);
        one.normal[0] = one.normal[4] = one.normal[8] = 1;
        one.color = Color::White();
        glBindBuffer(GL_ARRAY_BUFFER, _onceInstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof one, &one, GL_STATIC_DRAW);
    }
    glBindVertexArray(g.vao);
    PointInstances(_onceInstanceBuffer, 0);
    g.instanceBase = -1; // the next real draw points it into the frame's instances again
    for (const auto& range : g.subMeshes) {
        if (range.count > 0) {
            glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(range.offset),
                                    1);
            Count(range.count, 1);
        }
    }
}

void GLBatchDraw::SetCulling(bool doubleSided)
{
    if (doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
}

void GLBatchDraw::Count(GLsizei indices, uint32_t instances)
{
    ++_drawing.draws;
    _drawing.triangles += static_cast<int64_t>(indices / 3) * instances;
}

} // namespace engine
