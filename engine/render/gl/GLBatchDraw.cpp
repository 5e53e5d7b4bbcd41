#include "engine/render/gl/GLBatchDraw.h"

#include <algorithm>
#include <cstdint>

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

void GLBatchDraw::DrawIn(const DrawBatch& b, const FrameDamage& damage,
                         const std::vector<FrameDamage::PixelRect>* areas)
{
    if (!areas) {
        DrawGeometry(b);
        return;
    }
    for (const FrameDamage::PixelRect& area : *areas) {
        DrawRuns(b, damage, area);
    }
}

// One range from the first instance that reaches into the area to the last: those in it that
// do not are cut away by the scissor, and it is one draw where runs would be several. Its start
// is rounded down to a step of the batch's instances, so the places a batch is drawn from are
// few and each keeps its vertex array from frame to frame (a start of its own every frame would
// cost an array of its own, or pointing eight attributes anew).
void GLBatchDraw::DrawRuns(const DrawBatch& b, const FrameDamage& damage, const FrameDamage::PixelRect& area)
{
    constexpr uint32_t kStartStep = 16;
    uint32_t first = UINT32_MAX, end = 0;
    for (uint32_t i = b.firstInstance; i < b.firstInstance + b.instanceCount; ++i) {
        if (damage.InstanceTouches(i, area)) {
            first = std::min(first, i);
            end = i + 1;
        }
    }
    if (end == 0) {
        return;
    }
    first = b.firstInstance + (first - b.firstInstance) / kStartStep * kStartStep;
    SetScissor(area);
    DrawBatch run = b;
    run.firstInstance = first;
    run.instanceCount = end - first;
    DrawGeometry(run);
}

// A vertex array keeps its pointers into the instance buffer, whose name never changes (it is
// only orphaned): the mesh's own array serves the first place it is drawn from, and every other
// place gets an array of its own, kept, so a batch drawn from where it was before binds one.
GLuint GLBatchDraw::VaoAt(GpuMesh& g, uint32_t first)
{
    // Places come and go as the scene changes; past this many the kept arrays start over.
    constexpr size_t kMostPlaces = 64;
    if (g.instanceBase < 0) {
        glBindVertexArray(g.vao);
        PointInstances(_instanceBuffer, first);
        g.instanceBase = first;
        return g.vao;
    }
    if (g.instanceBase == static_cast<int64_t>(first)) {
        return g.vao;
    }
    if (auto it = g.vaoAt.find(first); it != g.vaoAt.end()) {
        return it->second;
    }
    if (g.vaoAt.size() >= kMostPlaces) {
        for (auto& [base, vao] : g.vaoAt) {
            glDeleteVertexArrays(1, &vao);
        }
        g.vaoAt.clear();
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLMeshCache::SetUpVertexArray(g);
    PointInstances(_instanceBuffer, first);
    g.vaoAt[first] = vao;
    return vao;
}

void GLBatchDraw::SetScissor(const FrameDamage::PixelRect& r)
{
    if (r.x0 != _scissor.x0 || r.y0 != _scissor.y0 || r.x1 != _scissor.x1 || r.y1 != _scissor.y1) {
        glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        _scissor = r;
    }
}

void GLBatchDraw::ForgetState()
{
    _vao = _frontFace = _cull = -1;
    _scissor = {-1, -1, -1, -1};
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
    const GLint face = b.mirrored ? GL_CW : GL_CCW;
    if (face != _frontFace) {
        glFrontFace(static_cast<GLenum>(face));
        _frontFace = face;
    }
    if (GLuint vao = VaoAt(*g, b.firstInstance); static_cast<GLint>(vao) != _vao) {
        glBindVertexArray(vao);
        _vao = static_cast<GLint>(vao);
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
    _vao = static_cast<GLint>(g.vao);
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
    const GLint cull = doubleSided ? 0 : 1;
    if (cull == _cull) {
        return;
    }
    if (doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    _cull = cull;
}

void GLBatchDraw::Count(GLsizei indices, uint32_t instances)
{
    ++_drawing.draws;
    _drawing.triangles += static_cast<int64_t>(indices / 3) * instances;
}

} // namespace engine
