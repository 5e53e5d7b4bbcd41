/*
 * Turns meshes into GPU buffers: one entry per mesh id holds a vertex array, a buffer of
 * interleaved vertices and an index buffer with the sub-meshes end to end. A lookup returns the
 * entry as it is while its version matches the mesh's, and otherwise fills the same buffers anew.
 * Entries hold their mesh weakly, so the two release calls are what frees GL objects. All GL work
 * here needs the context current.
 */
#include "engine/render/gl/GLMeshCache.h"

#include <algorithm>

namespace engine {

namespace {

// SetUpVertexArray describes this layout to GL, so a changed field needs its attribute call
// changed too.
struct Vertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
    float uv[2];
};

// Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Leaves the deleted vertex array and buffer names in the struct, so the caller must drop the
// entry afterwards.
void DeleteMesh(GpuMesh& m)
{
    for (auto& [base, vao] : m.vaoAt) {
        glDeleteVertexArrays(1, &vao);
    }
    m.vaoAt.clear();
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
}

} // namespace

GpuMesh* GLMeshCache::For(const std::shared_ptr<const Mesh>& mesh)
{
    GpuMesh& g = _meshes[mesh->Id()];
    if (g.vao && g.version == mesh->Version()) {
        return &g;
    }
    // Names are made once and kept through later versions, so vertex arrays in vaoAt still refer
    // to the right buffers after new data goes up.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.owner = mesh;
    g.version = mesh->Version();
    const auto& pos = mesh->Vertices();
    const auto& nor = mesh->Normals();
    const auto& col = mesh->Colors();
    const auto& uv = mesh->UV();
    std::vector<Vertex> vertices(pos.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        Vertex& v = vertices[i];
        Vector3 n = i < nor.size() ? nor[i] : Vector3::Up();
        Color c = i < col.size() ? col[i] : Color::White();
        Vector2 t = i < uv.size() ? uv[i] : Vector2{};
        v = {{pos[i].x, pos[i].y, pos[i].z},
             {n.x, n.y, n.z},
             {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
             {t.x, t.y}};
    }
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        const auto& tri = mesh->GetTriangles(s);
        // Offsets are in bytes: after a first sub-mesh of 6 indices, the second starts at 6 * 4 =
        // 24.
        g.subMeshes.push_back({indices.size() * sizeof(uint32_t), static_cast<GLsizei>(tri.size())});
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
    g.bytes = vertices.size() * sizeof(Vertex) + indices.size() * sizeof(uint32_t);
    // Bound before the index buffer, because GL records that binding in whichever vertex array is
    // current.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    SetUpVertexArray(g);
    glBindVertexArray(0);
    return &g;
}

void GLMeshCache::SetUpVertexArray(const GpuMesh& g)
{
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Attributes 4 to 11 advance once per instance, not per vertex; they need a buffer pointed at
    // before a draw.
    for (GLuint a = 4; a < 12; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

size_t GLMeshCache::Bytes() const
{
    size_t bytes = 0;
    for (const auto& [id, m] : _meshes) {
        bytes += m.bytes;
    }
    return bytes;
}

void GLMeshCache::ReleaseUnused()
{
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.owner.expired()) {
            DeleteMesh(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GLMeshCache::Release()
{
    for (auto& [id, m] : _meshes) {
        DeleteMesh(m);
    }
    _meshes.clear();
}

} // namespace engine
